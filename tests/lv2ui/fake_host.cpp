/*
 * Builds the feature array an LV2 host hands to a UI and records what the UI calls back with. The
 * constructor fills the options, then the features, then a null-terminated list of pointers to
 * them, each stage holding addresses into the one before. Callbacks recover the host from their
 * handle; calls and log lines are stored under one mutex, and Calls and Logs return copies.
 */
#include "lv2ui/fake_host.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace pelmor::lv2ui::testing {

fakeHost::fakeHost(offer o) {
  if (o.scale) {
    scale_ = *o.scale;
    const uint32_t type = o.scaleType != 0 ? o.scaleType : mapURI(this, LV2_ATOM__Float);
    options_.push_back({LV2_OPTIONS_INSTANCE, 0, mapURI(this, LV2_UI__scaleFactor), sizeof(float), type, &scale_});
  }
  options_.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
  features_.reserve(8);
  if (o.parent != 0) features_.push_back({LV2_UI__parent, reinterpret_cast<void*>(o.parent)});
  if (o.idle) features_.push_back({LV2_UI__idleInterface, nullptr});
  if (o.touch) features_.push_back({LV2_UI__touch, &touch_});
  if (o.resize) features_.push_back({LV2_UI__resize, &resize_});
  if (o.map) features_.push_back({LV2_URID__map, &map_});
  if (o.log) features_.push_back({LV2_LOG__log, &log_});
  features_.push_back({LV2_OPTIONS__options, options_.data()});
  // Pointers are taken only now that features_ is complete; a later push_back could move its
  // elements and leave them dangling.
  for (const LV2_Feature& f : features_) list_.push_back(&f);
  list_.push_back(nullptr);
}

uint32_t fakeHost::mapURI(LV2_URID_Map_Handle h, const char* uri) {
  auto* self = static_cast<fakeHost*>(h);
  auto it = std::find(self->uris_.begin(), self->uris_.end(), uri);
  if (it == self->uris_.end()) it = self->uris_.insert(self->uris_.end(), uri);
  // Index plus one, since URID 0 means unmapped: the first URI gets 1, and asking for it again
  // gives 1 again.
  return uint32_t(it - self->uris_.begin()) + 1;
}

int fakeHost::logPrintf(LV2_Log_Handle h, LV2_URID type, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = logVPrintf(h, type, fmt, ap);
  va_end(ap);
  return n;
}

int fakeHost::logVPrintf(LV2_Log_Handle h, LV2_URID type, const char* fmt, va_list ap) {
  auto* self = static_cast<fakeHost*>(h);
  char line[1024];
  // Text over 1023 characters is cut, yet n is still the full length.
  const int n = std::vsnprintf(line, sizeof line, fmt, ap);
  std::lock_guard lock(self->mu_);
  // mapURI must not lock mu_, which is already held here and is not recursive.
  const bool error = type == mapURI(self, LV2_LOG__Error);
  self->logs_.push_back(std::string(error ? "error: " : "other: ") + line);
  return n;
}

void fakeHost::Write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
  auto* self = static_cast<fakeHost*>(c);
  float v = 0;
  if (size == sizeof v && protocol == 0) std::memcpy(&v, buffer, sizeof v);
  self->record({size == sizeof v && protocol == 0 ? "write" : "bad write", port, v, std::this_thread::get_id()});
  // Runs after record has released mu_, so the handler may itself call Calls or cause another
  // write.
  if (self->onWrite) self->onWrite(port, v);
}

void fakeHost::touch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
  static_cast<fakeHost*>(h)->record({grabbed ? "grab" : "release", port, 0, std::this_thread::get_id()});
}

int fakeHost::resize(LV2UI_Feature_Handle h, int w, int height) {
  static_cast<fakeHost*>(h)->record(
      {"resize " + std::to_string(w) + "x" + std::to_string(height), 0, 0, std::this_thread::get_id()});
  return 0;
}

void fakeHost::record(hostCall c) {
  std::lock_guard lock(mu_);
  calls_.push_back(std::move(c));
}

// The option points at the caller's float, which must outlive the returned list.
std::vector<LV2_Options_Option> fakeHost::ScaleOptions(const float& scale, uint32_t type) {
  return {{LV2_OPTIONS_INSTANCE, 0, Map(LV2_UI__scaleFactor), sizeof(float), type != 0 ? type : Map(LV2_ATOM__Float),
           &scale},
          {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
}

std::vector<hostCall> fakeHost::Calls() {
  std::lock_guard lock(mu_);
  return calls_;
}

std::vector<std::string> fakeHost::Logs() {
  std::lock_guard lock(mu_);
  return logs_;
}

}  // namespace pelmor::lv2ui::testing
