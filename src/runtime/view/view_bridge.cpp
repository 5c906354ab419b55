#include "runtime/view/view_bridge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format.h"
#include "runtime/component.h"
#include "runtime/editor_parameters.h"
#include "runtime/guard.h"
#include "runtime/wrapper.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

using namespace vst3;
using plugin::EditorSize;

namespace {

inline constexpr core::ErrorKind ErrNoEditor{"view: the editor provider made no editor"};
inline constexpr core::ErrorKind ErrEmptyEditor{"view: the editor's initial size is empty"};

constexpr int64_t kMaxEdge = std::numeric_limits<int32>::max();

bool fitsInt32(int64_t v) { return v >= std::numeric_limits<int32>::min() && v <= kMaxEdge; }

// Width and height of a host rectangle, when both are representable.
bool extent(const ViewRect& r, EditorSize& out) {
  // Subtracted in 64 bits, since two valid edges can lie further apart than int32 allows: from
  // -2000000000 to 2000000000 is 4000000000, which is refused.
  const int64_t w = int64_t{r.right} - r.left;
  const int64_t h = int64_t{r.bottom} - r.top;
  if (!fitsInt32(w) || !fitsInt32(h)) return false;
  out = {static_cast<int32>(w), static_cast<int32>(h)};
  return true;
}

}  // namespace

uint64_t timerMilliseconds(std::chrono::nanoseconds interval) {
  const int64_t ns = interval.count();
  const int64_t ms = ns / 1000000;
  // 1500000 ns gives 1 ms with a remainder and so becomes 2. A positive interval therefore never
  // becomes 0.
  return static_cast<uint64_t>(ns % 1000000 == 0 ? ms : ms + 1);
}

editorViewBridge::editorViewBridge(componentImpl* component, const nativeViewOps* ops)
    : component_(component), ops_(ops) {}

editorViewBridge::~editorViewBridge() {
  // Only a host that released its view while the view's own call was still
  // running gets here attached: close the editor now.
  GuardedVoid("PlugViewDestroy", [&] {
    if (attachment_ == attachment::attached) removeNow();
    stopAllTimers();
  });
}

plugin::EditorContext editorViewBridge::context(componentWrapper& w) {
  plugin::EditorContext ctx;
  wrapper_ = &w;
  params_ = std::make_shared<const EditorParameters>(&w);
  ctx.Parameters = params_;
  const std::weak_ptr<editorViewBridge> self = weak_from_this();
  ctx.resize = [self](EditorSize size) -> core::Error {
    const std::shared_ptr<editorViewBridge> b = self.lock();
    if (!b) return ErrNotImplemented;
    return b->requestResize(size);
  };
  ctx.startTimer = [self](std::chrono::nanoseconds interval,
                          plugin::TimerTick tick) -> core::Result<plugin::TimerStop> {
    const std::shared_ptr<editorViewBridge> b = self.lock();
    if (!b) return ErrNotImplemented;
    return b->startTimer(interval, std::move(tick));
  };
  componentWrapper* wrapper = &w;
  ctx.markDirty = [wrapper] { return wrapper->markEditorDirty(); };
  return ctx;
}

core::Error editorViewBridge::setView(std::unique_ptr<plugin::EditorView> view) {
  if (!view) return ErrNoEditor;
  const EditorSize size = view->InitialSize();
  if (size.Width < 1 || size.Height < 1) return ErrEmptyEditor;
  rect_ = {0, 0, size.Width, size.Height};
  // The optional interfaces are looked up once. These pointers refer to the object view_ owns and
  // are valid only as long as it is; null means the editor lacks that ability.
  resizable_ = dynamic_cast<plugin::ResizableEditor*>(view.get());
  scalable_ = dynamic_cast<plugin::ScalableEditor*>(view.get());
  input_ = dynamic_cast<plugin::EditorInput*>(view.get());
  view_ = std::move(view);
  return {};
}

tresult editorViewBridge::supportsPlatform(const char* type) {
  if (type == nullptr) return kResultFalse;
  return view_->SupportsPlatform(type) ? kResultTrue : kResultFalse;
}

tresult editorViewBridge::attach(void* parent, const char* type) {
  if (parent == nullptr || type == nullptr) return kInvalidArgument;
  component_->trace(plugin::HostCall{"IPlugView.attached"});
  if (attachment_ != attachment::detached || !view_->SupportsPlatform(type)) return kResultFalse;
  attachment_ = attachment::attaching;
  core::Error err;
  try {
    err = view_->Attach(type, reinterpret_cast<uintptr_t>(parent));
  } catch (...) {
    stopAllTimers();
    attachment_ = attachment::detached;
    // A view that failed half-way may still hold its window: let it close
    // it, so that a later attach can open a new one.
    try {
      view_->Remove();
    } catch (...) {
    }
    closeOpenGestures();
    throw;
  }
  if (err) {
    stopAllTimers();
    attachment_ = attachment::detached;
    closeOpenGestures();
    return kResultFalse;
  }
  attachment_ = attachment::attached;
  return kResultTrue;
}

tresult editorViewBridge::remove() {
  component_->trace(plugin::HostCall{"IPlugView.removed"});
  if (attachment_ != attachment::attached) return kResultFalse;
  removeNow();
  return kResultTrue;
}

void editorViewBridge::removeNow() {
  attachment_ = attachment::removing;
  stopAllTimers();
  // The editor closes its own gestures as it goes; what it leaves open is
  // closed afterwards, so that the host's gesture does not stay open.
  struct detach {
    editorViewBridge& b;
    ~detach() {
      b.attachment_ = attachment::detached;
      b.closeOpenGestures();
    }
  } d{*this};
  view_->Remove();
}

void editorViewBridge::destroy() {
  native_ = nullptr;
  if (attachment_ == attachment::attached) remove();
  stopAllTimers();
  closeOpenGestures();
}

void editorViewBridge::announceToHost() const {
  if (wrapper_ != nullptr) wrapper_->announceToHost();
}

void editorViewBridge::closeOpenGestures() const {
  if (params_) params_->endOpenGestures();
}

tresult editorViewBridge::getSize(ViewRect* rect) const {
  if (rect == nullptr) return kInvalidArgument;
  *rect = rect_;
  return kResultOk;
}

tresult editorViewBridge::onSize(const ViewRect* rect) {
  EditorSize size;
  if (rect == nullptr || !extent(*rect, size)) return kInvalidArgument;
  if (size.Width <= 0 || size.Height <= 0) return kInvalidArgument;
  // A true value here is an error from the editor. rect_ then keeps the last accepted rectangle,
  // which getSize goes on reporting.
  if (view_->Resize(size)) return kResultFalse;
  rect_ = *rect;
  return kResultOk;
}

tresult editorViewBridge::canResize() const { return resizable_ != nullptr ? kResultTrue : kResultFalse; }

tresult editorViewBridge::checkSizeConstraint(ViewRect* rect) {
  EditorSize size;
  if (rect == nullptr || !extent(*rect, size)) return kInvalidArgument;
  if (resizable_ == nullptr) return kResultFalse;
  const EditorSize c = resizable_->ConstrainSize(size);
  if (c.Width < 1 || c.Height < 1) return kResultFalse;
  // Checked before the int32 additions below, which could overflow: left 2147483000 plus width 800
  // passes the limit of 2147483647. The host's rectangle is unchanged on every refusal.
  if (int64_t{rect->left} + c.Width > kMaxEdge || int64_t{rect->top} + c.Height > kMaxEdge) return kResultFalse;
  rect->right = rect->left + c.Width;
  rect->bottom = rect->top + c.Height;
  return kResultOk;
}

tresult editorViewBridge::onWheel(float distance) {
  if (attachment_ != attachment::attached || input_ == nullptr) return kResultFalse;
  announceToHost();
  return input_->OnWheel(distance) ? kResultTrue : kResultFalse;
}

tresult editorViewBridge::onKey(char16 key, int16 code, int16 modifiers, bool down) {
  if (attachment_ != attachment::attached || input_ == nullptr) return kResultFalse;
  announceToHost();
  return input_->OnKey({static_cast<uint16_t>(key), code, modifiers}, down) ? kResultTrue : kResultFalse;
}

tresult editorViewBridge::onFocus(bool state) {
  if (attachment_ != attachment::attached || input_ == nullptr) return kResultFalse;
  input_->OnFocus(state);
  return kResultOk;
}

tresult editorViewBridge::setContentScaleFactor(float factor) {
  if (!std::isfinite(factor) || factor <= 0) return kInvalidArgument;
  if (scalable_ == nullptr || scalable_->SetScaleFactor(factor)) return kResultFalse;
  return kResultOk;
}

core::Error editorViewBridge::requestResize(EditorSize size) {
  if (native_ == nullptr) return ErrNotImplemented;
  const int64_t right = int64_t{rect_.left} + size.Width;
  const int64_t bottom = int64_t{rect_.top} + size.Height;
  if (size.Width <= 0 || size.Height <= 0 || right > kMaxEdge || bottom > kMaxEdge) return ErrInvalidArgument;
  ViewRect r{rect_.left, rect_.top, static_cast<int32>(right), static_cast<int32>(bottom)};
  // rect_ is not updated here, even on success; the new rectangle is stored when the host calls
  // onSize.
  const tresult result = ops_->resizeView(native_, &r);
  if (result != kResultOk) return core::Errorf("host resizeView returned %d", result);
  return {};
}

core::Result<plugin::TimerStop> editorViewBridge::startTimer(std::chrono::nanoseconds interval,
                                                             plugin::TimerTick tick) {
  if (!tick || interval <= std::chrono::nanoseconds::zero()) return ErrInvalidArgument;
  if (native_ == nullptr || (attachment_ != attachment::attaching && attachment_ != attachment::attached)) {
    return ErrNotImplemented;
  }
  // A running tick keeps the bridge (and so the editor) alive, whatever the
  // host releases meanwhile.
  auto fn = std::make_shared<const tickFunction>([keep = shared_from_this(), tick = std::move(tick)] {
    keep->announceToHost();
    tick();
  });
  const ViewHandle handle = newTickHandle(std::move(fn));
  void* timer = ops_->startTimer(native_, handle, timerMilliseconds(interval));
  if (timer == nullptr) {
    deleteHandle(handle);
    return ErrNotImplemented;
  }
  auto t = std::make_shared<editorTimer>();
  const nativeViewOps* ops = ops_;
  t->stop = [ops, timer, handle] {
    ops->stopTimer(timer);
    deleteHandle(handle);
  };
  timers_.push_back(t);
  const std::weak_ptr<editorViewBridge> self = weak_from_this();
  const std::weak_ptr<editorTimer> weak = t;
  return plugin::TimerStop([self, weak] {
    const std::shared_ptr<editorViewBridge> b = self.lock();
    const std::shared_ptr<editorTimer> running = weak.lock();
    if (b && running) b->stopTimer(running);
  });
}

void editorViewBridge::stopTimer(const std::shared_ptr<editorTimer>& timer) {
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it == timers_.end()) return;
  // Taken off the list before stopping, so a nested call finds nothing to stop twice. The caller's
  // shared_ptr keeps the timer alive meanwhile.
  timers_.erase(it);
  timer->stop();
}

void editorViewBridge::stopAllTimers() {
  // The loop runs over a local list, so changes to timers_ made during a stop can't disturb it.
  std::vector<std::shared_ptr<editorTimer>> all = std::move(timers_);
  timers_.clear();
  for (const std::shared_ptr<editorTimer>& t : all) t->stop();
}

}  // namespace pelmor::runtime
