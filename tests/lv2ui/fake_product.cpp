/*
 * Supplies the single UI definition that ProductUIs returns and the view its factory makes. The
 * view logs attach, resize, scale and remove calls as text and runs a 5 ms timer from a successful
 * Attach until Remove. Tests reach it through lastView and steer it with failAttach and onTick.
 */
#include "lv2ui/fake_product.h"

#include <memory>

#include "core/format.h"
#include "framework/param/builder.h"
#include "lv2ui/definition.h"

namespace pelmor::lv2ui::testing {

fakeView* lastView = nullptr;
bool failAttach = false;

inline constexpr core::ErrorKind ErrFakeAttach{"fake: attach refused"};

core::Error fakeView::Attach(plugin::EditorPlatform, uintptr_t p) {
  // Logged before the refusal, so a failed attach still shows in calls.
  calls.push_back(core::Format("attach %d", p));
  if (failAttach) return ErrFakeAttach;
  core::Result<plugin::TimerStop> started = ctx.StartTimer(std::chrono::milliseconds(5), [this] {
    ++ticks;
    tickThread = std::this_thread::get_id();
    // Emptied before it runs, so a callback may set onTick again for the following tick.
    if (onTick) std::exchange(onTick, nullptr)();
  });
  if (!started) return started.Err();
  stop = *started;
  open = true;
  return {};
}

void fakeView::Remove() {
  // The destructor calls this too; after an explicit Remove, or without an attach, it logs
  // nothing.
  if (!open) return;
  open = false;
  calls.push_back("remove");
  if (stop) std::exchange(stop, nullptr)();
}

core::Error fakeView::Resize(plugin::EditorSize s) {
  calls.push_back(core::Format("resize %dx%d", s.Width, s.Height));
  size = s;
  return {};
}

core::Error fakeView::SetScaleFactor(float f) {
  calls.push_back(core::Format("scale %g", f));
  // Always from the 20x10 base, so repeated calls don't compound; fractions are cut: 1.25 gives
  // 25x12.
  target = {int32_t(20 * f), int32_t(10 * f)};
  // Open, it asks the host for the new size, as the editor kit's view does.
  if (open) return ctx.RequestResize(target);
  return {};
}

namespace {

Parameters parameters() {
  Parameters out;
  out.push_back(param::New(0, "Distance").Range(1, 500).Default(100).TryBuild().first);
  out.push_back(param::New(2, "Steps").Range(1, 16).Steps(15).Default(8).TryBuild().first);
  out.push_back(param::New(8, "Bypass").Bypass().TryBuild().first);
  return out;
}

const Definition& definition() {
  static const Definition def{kUI,
                              kPlugin,
                              {{kDistancePort, 0}, {kStepsPort, 2}, {kEnabledPort, 8, true}},
                              parameters,
                              [](const plugin::EditorContext& ctx, const Parameters&) {
                                auto v = std::make_unique<fakeView>(ctx);
                                // Not an owner: valid only while the caller keeps the returned
                                // view.
                                lastView = v.get();
                                return v;
                              }};
  return def;
}

}  // namespace
}  // namespace pelmor::lv2ui::testing

std::span<const pelmor::lv2ui::Definition> pelmor::lv2ui::ProductUIs() { return {&testing::definition(), 1}; }
