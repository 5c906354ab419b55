/*
 * Runs one editor from opening to removal. New checks the host's offer and calls open, which makes
 * the parameters, binds them to ports, makes the view and attaches it to the parent window. After
 * that Idle or the fallback thread ticks the timers, PortEvent brings values in, and edits leave
 * through ports_ and host_. Resizing takes two steps: the editor's request is recorded in
 * resized_, and applyResize confirms it once the editor's call has returned. All of this state is
 * guarded by mu_.
 */
#include "lv2ui/instance.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/atom.h>

#include "core/format.h"

namespace pelmor::lv2ui {

inline constexpr core::ErrorKind ErrNotScalable{"lv2ui: the editor cannot be scaled"};

core::Result<std::unique_ptr<uiInstance>> uiInstance::New(const Definition& def, std::string_view pluginURI,
                                                          LV2UI_Write_Function write, LV2UI_Controller controller,
                                                          const hostFeatures& host) {
  if (pluginURI != def.PluginURI) return ErrOtherPlugin;
  if (host.parent == 0) return ErrNoParent;
  auto inst = std::make_unique<uiInstance>(host, write, controller);
  core::Error err;
  {
    // Held through open, so a fallback thread started there waits until opening is finished. The
    // scope ends before a failed instance is destroyed, as the mutex must not be held when it
    // goes.
    std::lock_guard lock(inst->mu_);
    err = inst->open(def);
  }
  if (err) return err;  // the instance goes, and everything it opened
  return inst;
}

uiInstance::uiInstance(const hostFeatures& host, LV2UI_Write_Function write, LV2UI_Controller controller)
    : features_(host), host_(write, controller, host.touch, host.resize) {}

uiInstance::~uiInstance() {
  {
    std::lock_guard lock(mu_);
    // Set under the lock, so that the fallback thread cannot miss the wake-up between testing the
    // flag and going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined without the lock, which the thread has to take again before it can leave its wait.
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mu_);
  // What the last fallback tick left unsent still reaches the host, which
  // keeps its functions valid until cleanup returns.
  host_.Defer(false);
  host_.Send(host_.Take(), [] { return false; });
  // The view goes while the parameters, ports and timers it uses still exist; a TimerStop it calls
  // on the way out erases from timers_. Gestures it left open are released afterwards.
  view_.reset();
  if (ports_) ports_->EndOpenGestures();
  timers_.clear();
}

core::Error uiInstance::open(const Definition& def) {
  if (def.NewParameters) params_ = def.NewParameters();
  core::Result<std::shared_ptr<portParameters>> ports = portParameters::New(def.Ports, params_, host_);
  if (!ports) return ports.Err();
  ports_ = *ports;
  if (def.NewView) view_ = def.NewView(context(), params_);
  if (!view_) return ErrNoEditor;
  // Not owned: another interface of the object view_ holds, valid as long as view_ is.
  native_ = dynamic_cast<plugin::NativeEditor*>(view_.get());
  if (native_ == nullptr) return ErrNoNativeWindow;
  if (features_.scale && *features_.scale != 1) {
    // Scaled before the window opens, so that it opens at its scaled size.
    auto* scalable = dynamic_cast<plugin::ScalableEditor*>(view_.get());
    // A scale that fails is not fatal: it is logged, scale_ stays 1 and opening goes on.
    core::Error err = scalable != nullptr ? scalable->SetScaleFactor(*features_.scale) : ErrNotScalable;
    if (!err) err = view_->Resize(view_->InitialSize());
    if (err) {
      logLine(features_, core::Format("%s: scale factor %g ignored: %v", def.URI, *features_.scale, err));
    } else {
      scale_ = *features_.scale;
    }
  }
  if (core::Error err = view_->Attach(plugin::kX11EmbedPlatform, features_.parent)) return err;
  // Confirms a size the editor may have asked for while scaling or attaching.
  applyResize();
  widget_ = native_->NativeWindow();
  if (widget_ == 0) return ErrNoNativeWindow;
  // Tells the host the editor's size; a host without ui:resize sizes its
  // window from the editor's window.
  host_.Resize(view_->InitialSize());
  // Started last, so no earlier error return leaves a thread running.
  if (!features_.idle) thread_ = std::thread([this] { runFallback(); });
  return {};
}

// The callbacks capture this, so they must not be called after the instance is gone; the
// destructor removes the view first.
plugin::EditorContext uiInstance::context() {
  plugin::EditorContext ctx;
  ctx.Parameters = ports_;
  ctx.resize = [this](plugin::EditorSize size) { return requestResize(size); };
  ctx.startTimer = [this](std::chrono::nanoseconds interval, plugin::TimerTick tick) {
    return startTimer(interval, std::move(tick));
  };
  return ctx;  // LV2 has no dirty flag: markDirty stays "not implemented"
}

core::Result<plugin::TimerStop> uiInstance::startTimer(std::chrono::nanoseconds interval, plugin::TimerTick tick) {
  if (!tick || interval <= std::chrono::nanoseconds::zero()) return ErrBadTimer;
  const uint64_t id = nextTimer_++;
  // Stopping goes by id because positions in timers_ shift as timers come and go. Ids are not
  // reused, so stopping twice does nothing the second time.
  timers_.push_back({id, interval, std::move(tick)});
  // Runs inside the editor, which holds the lock already.
  return plugin::TimerStop([this, id] {
    std::erase_if(timers_, [id](const timer& t) { return t.id == id; });
  });
}

core::Error uiInstance::requestResize(plugin::EditorSize size) {
  core::Error err = host_.Resize(size);
  // A host without ui:resize counts as agreeing: the size is recorded all the same and the editor
  // gets its confirmation. Any other error is a refusal and leaves resized_ alone.
  if (err && !err.Is(ErrNoResize)) return err;
  resized_ = size;
  return {};
}

void uiInstance::applyResize() {
  if (!resized_ || !view_) return;
  const plugin::EditorSize size = *resized_;
  // Cleared before the call, so that a new request made from inside Resize is kept for the next
  // round.
  resized_.reset();
  view_->Resize(size);  // the editor refuses a size it did not ask for itself
}

// Walks a snapshot of ids, since a tick may start or stop timers and so invalidate iterators. With
// timers 1, 2 and 3, if the tick of 1 stops 2 and starts 4, this round runs 1 and 3, and 4 waits
// for the next. Intervals play no part here: each call ticks every timer once.
void uiInstance::tickAll() {
  std::vector<uint64_t> ids;
  for (const timer& t : timers_) ids.push_back(t.id);
  for (uint64_t id : ids) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [id](const timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;  // stopped by an earlier tick
    const plugin::TimerTick tick = it->tick;  // the tick may stop its own timer
    tick();
  }
}

bool uiInstance::closed() { return native_ == nullptr || native_->NativeWindow() == 0; }

void uiInstance::PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  // Format 0 is the float protocol.
  if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
  float value = 0;
  std::memcpy(&value, buffer, sizeof value);
  std::lock_guard lock(mu_);
  ports_->PortValue(port, value);
}

int uiInstance::Idle() {
  std::lock_guard lock(mu_);
  tickAll();
  applyResize();
  return closed() ? 1 : 0;
}

// One bad option does not stop the rest: its error bit is added to the status and the loop goes
// on.
uint32_t uiInstance::SetOptions(const LV2_Options_Option* options) {
  if (options == nullptr) return LV2_OPTIONS_SUCCESS;
  if (features_.map == nullptr) return LV2_OPTIONS_ERR_UNKNOWN;
  std::lock_guard lock(mu_);
  uint32_t status = LV2_OPTIONS_SUCCESS;
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (!isScaleOption(*o, *features_.map)) {
      status |= LV2_OPTIONS_ERR_BAD_KEY;
      continue;
    }
    const std::optional<float> scale = scaleOf(*o, *features_.map);
    auto* scalable = dynamic_cast<plugin::ScalableEditor*>(view_.get());
    // An Error is true when it holds a failure, so the last test both applies the scale and
    // detects its refusal.
    if (!scale || scalable == nullptr || scalable->SetScaleFactor(*scale)) {
      status |= LV2_OPTIONS_ERR_BAD_VALUE;
      continue;
    }
    scale_ = *scale;
    applyResize();  // the size the editor asked the host for
  }
  return status;
}

uint32_t uiInstance::GetOptions(LV2_Options_Option* options) {
  if (options == nullptr) return LV2_OPTIONS_SUCCESS;
  if (features_.map == nullptr) return LV2_OPTIONS_ERR_UNKNOWN;
  std::lock_guard lock(mu_);
  uint32_t status = LV2_OPTIONS_SUCCESS;
  for (LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (!isScaleOption(*o, *features_.map)) {
      status |= LV2_OPTIONS_ERR_BAD_KEY;
      continue;
    }
    o->size = sizeof scale_;
    o->type = features_.map->map(features_.map->handle, LV2_ATOM__Float);
    // Points at the member, not at a copy: the host may read it while the instance lives, and sees
    // later changes of the scale.
    o->value = &scale_;
  }
  return status;
}

// The wait is the shortest timer interval, at most kFallbackTick: timers of 10 and 33 ms give 10
// ms, one of 40 ms gives 16 ms. The recursive mutex must be held exactly once here, because the
// wait releases only one level.
void uiInstance::runFallback() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    std::chrono::nanoseconds interval = kFallbackTick;
    for (const timer& t : timers_) interval = std::min(interval, t.interval);
    wake_.wait_for(lock, interval, [this] { return stopping_.load(); });
    if (stopping_) break;
    // Deferring begins and ends under the lock, so calls made by the host's own entries in between
    // rounds still go out at once.
    host_.Defer(true);
    tickAll();
    applyResize();
    host_.Defer(false);
    const std::vector<hostLink::call> calls = host_.Take();
    if (calls.empty()) continue;
    // Sending with the lock held could deadlock with a host whose UI thread is waiting for it in
    // port_event.
    lock.unlock();
    host_.Send(calls, [this] { return stopping_.load(); });
    lock.lock();
  }
}

}  // namespace pelmor::lv2ui
