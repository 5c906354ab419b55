/*
 * Opens a plug-in's editor in a window and either runs it interactively or saves a picture of it.
 * ShowEditor applies the starting program and settings, creates the view, scales and measures it,
 * then attaches it. A failure on the way returns at once and leaves the cleanup to heldView and
 * the owner of the window.
 */
#include "tools/cli/editor.h"

#include "tools/cli/render.h"
#include "tools/common/fail.h"
#include "tools/files/png.h"
#include "tools/pluginhost/editor_window.h"
#include "vst3/view.h"

namespace pelmor::cli {
namespace {

// The host's reference on a view; removed (when attached) and released at the end.
struct heldView {
  vst3::IPlugView* view = nullptr;
  bool attached = false;
  ~heldView() {
    if (view == nullptr) return;
    // removed is the counterpart of a successful attached, so it is skipped otherwise. The frame
    // is cleared before release, after which the view must not be touched.
    if (attached) view->vtbl->removed(view);
    view->vtbl->setFrame(view, nullptr);
    view->vtbl->release(view);
  }
};

}  // namespace

core::Error ShowEditor(pluginhost::Plugin& plugin, const EditorJob& job, std::FILE* out) {
  core::Result<std::vector<Change>> start = ApplyStart(plugin, job.program, job.settings);
  if (!start) return start.Err();
  const std::string& name = plugin.Class().name;
  // The display first: without one there is nothing to show.
  core::Result<std::unique_ptr<pluginhost::EditorWindow>> window = pluginhost::EditorWindow::Open(name, 1, 1);
  if (!window) return window.Err();
  pluginhost::EditorWindow& w = **window;

  // Declared after the window, so it is destroyed first: the view leaves the window before the
  // window goes away.
  heldView v;
  v.view = plugin.CreateView();
  if (v.view == nullptr) return tools::Fail(ErrEditor, "editor: %q has no editor", name);
  vst3::IPlugView* view = v.view;
  // Scaling comes before getSize, so the measured size is the scaled one. Zero or less skips this
  // step.
  if (job.scale > 0) {
    auto* scale = vst3::Query<vst3::IPlugViewContentScaleSupport>(view);
    if (scale == nullptr) return tools::Fail(ErrEditor, "editor: the editor of %q cannot be scaled", name);
    const vst3::tresult r = scale->vtbl->setContentScaleFactor(scale, static_cast<float>(job.scale));
    // Released before the result is checked, so both outcomes give the reference back.
    scale->vtbl->release(scale);
    if (r != vst3::kResultOk) {
      return tools::Fail(ErrEditor, "editor: the editor of %q does not accept the scale %v", name, job.scale);
    }
  }
  vst3::ViewRect rect{};
  if (view->vtbl->getSize(view, &rect) != vst3::kResultOk || rect.right <= rect.left || rect.bottom <= rect.top) {
    return tools::Fail(ErrEditor, "editor: the editor of %q has no size", name);
  }
  // The window was opened at 1 x 1 because the size is known only now; edges at 10 and 810 give a
  // width of 800.
  w.Resize(rect.right - rect.left, rect.bottom - rect.top);
  // The frame is set before attaching, so the view can already ask for a new size while it
  // attaches.
  view->vtbl->setFrame(view, w.Frame());
  w.SetView(view);
  w.Show();
  if (view->vtbl->isPlatformTypeSupported(view, vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultTrue ||
      view->vtbl->attached(view, w.Parent(), vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultTrue) {
    return tools::Fail(ErrEditor, "editor: the editor of %q refused to attach to the window", name);
  }
  v.attached = true;

  // Without a screenshot path the window runs interactively; otherwise it runs for a set number of
  // ticks before the capture.
  if (job.screenshot.empty()) return w.Run();
  if (core::Error err = w.RunTicks(job.ticks)) return err;
  core::Result<pluginhost::Picture> pic = w.Capture();
  if (!pic) return pic.Err();
  if (core::Error err = files::WritePNG(job.screenshot, pic->rgba, pic->width, pic->height)) return err;
  std::fprintf(out, "editor: wrote %s (%d x %d pixels, %s after %d timer ticks)\n", job.screenshot.c_str(),
               pic->width, pic->height, name.c_str(), job.ticks);
  return {};
}

}  // namespace pelmor::cli
