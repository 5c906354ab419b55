// The host's side of the adapter's tests: the features it offers, and a
// record of every write, touch and resize the UI makes, with the thread that
// made it.
#pragma once

#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdarg>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pelmor::lv2ui::testing {

struct hostCall {
  hostCall(std::string what, uint32_t port = 0, float value = 0, std::thread::id thread = {})
      : what(std::move(what)), port(port), value(value), thread(thread) {}
  std::string what;  // "write", "grab", "release", "resize WxH"
  uint32_t port = 0;
  float value = 0;  // the written value
  std::thread::id thread;
  bool operator==(const hostCall& o) const { return what == o.what && port == o.port && value == o.value; }
};

class fakeHost {
 public:
  // Everything, by default.
  struct offer {
    uintptr_t parent = 1234;
    bool idle = true, touch = true, resize = true, map = true, log = true;
    std::optional<float> scale;
    uint32_t scaleType = 0;  // 0: atom:Float

    offer& withParent(uintptr_t p) { return parent = p, *this; }
    offer& withoutIdle() { return idle = false, *this; }
    offer& withoutTouch() { return touch = false, *this; }
    offer& withoutResize() { return resize = false, *this; }
    offer& withoutMap() { return map = false, *this; }
    offer& scaled(float s, uint32_t type = 0) { return scale = s, scaleType = type, *this; }
  };
  explicit fakeHost(offer o);
  fakeHost(const fakeHost&) = delete;
  fakeHost& operator=(const fakeHost&) = delete;

  const LV2_Feature* const* Features() const { return list_.data(); }
  static void Write(LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);

  // Called from inside write_function (a host that answers with a port_event).
  std::function<void(uint32_t port, float value)> onWrite;

  // The host's urid:map.
  uint32_t Map(const char* uri) { return mapURI(this, uri); }
  // A one-option list setting ui:scaleFactor (a float unless `type` is given).
  std::vector<LV2_Options_Option> ScaleOptions(const float& scale, uint32_t type = 0);

  std::vector<hostCall> Calls();
  std::vector<std::string> Logs();

 private:
  static uint32_t mapURI(LV2_URID_Map_Handle h, const char* uri);
  static int logPrintf(LV2_Log_Handle h, LV2_URID type, const char* fmt, ...);
  static int logVPrintf(LV2_Log_Handle h, LV2_URID type, const char* fmt, va_list ap);
  static void touch(LV2UI_Feature_Handle h, uint32_t port, bool grabbed);
  static int resize(LV2UI_Feature_Handle h, int w, int height);
  void record(hostCall c);

  std::mutex mu_;
  std::vector<hostCall> calls_;
  std::vector<std::string> logs_;
  std::vector<std::string> uris_;
  float scale_ = 1;
  LV2_URID_Map map_{this, mapURI};
  LV2_Log_Log log_{this, logPrintf, logVPrintf};
  LV2UI_Touch touch_{this, touch};
  LV2UI_Resize resize_{this, resize};
  std::vector<LV2_Options_Option> options_;
  std::vector<LV2_Feature> features_;
  std::vector<const LV2_Feature*> list_;
};

}  // namespace pelmor::lv2ui::testing
