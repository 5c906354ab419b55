// A minimal LV2 host over the built Auralind.so, loaded with dlopen as hosts
// load it: instances with or without urid:map, their ports as plain buffers,
// and the state interface through an in-memory store.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace auralind::lv2_test {

inline constexpr const char* kModule = PELMOR_LV2_MODULE;

// One stored state property.
struct StoredValue {
  std::vector<uint8_t> bytes;
  uint32_t type = 0;
  uint32_t flags = 0;
};
using StateStore = std::map<uint32_t, StoredValue>;

class Module {
 public:
  Module();
  ~Module();
  const LV2_Descriptor* Descriptor() const { return descriptor_; }
  void* Handle() const { return dl_; }

 private:
  void* dl_ = nullptr;
  const LV2_Descriptor* descriptor_ = nullptr;
};

// A URID map of its own.
class URIDs {
 public:
  uint32_t Map(const std::string& uri);
  const LV2_Feature* Feature() { return &feature_; }

 private:
  std::map<std::string, uint32_t> ids_;
  LV2_URID_Map map_{this, [](void* self, const char* uri) { return static_cast<URIDs*>(self)->Map(uri); }};
  LV2_Feature feature_{"http://lv2plug.in/ns/ext/urid#map", &map_};
};

class Plugin {
 public:
  // No features at all when `features` is false (as lv2apply), else urid:map.
  Plugin(const Module& m, double rate, bool features = true, uint32_t maxFrames = 1 << 16);
  ~Plugin();
  bool Ok() const { return handle_ != nullptr; }

  // Control inputs (ports 4..12), by port index.
  float& Control(uint32_t port) { return controls_[port]; }
  float Latency() const { return controls_[13]; }
  std::vector<float>& In(int c) { return in_[c]; }
  std::vector<float>& Out(int c) { return out_[c]; }
  void ConnectAll();
  void Connect(uint32_t port, void* data) { d_->connect_port(handle_, port, data); }
  void Run(uint32_t n) { d_->run(handle_, n); }
  // Runs the stereo input through in runs of `block` frames; the output.
  std::array<std::vector<float>, 2> Process(const std::array<std::vector<float>, 2>& input, uint32_t block);

  const LV2_State_Interface* State() const;
  LV2_State_Status Save(StateStore& store);
  LV2_State_Status Restore(const StateStore& store);
  URIDs& Map() { return urids_; }

 private:
  const LV2_Descriptor* d_;
  URIDs urids_;
  LV2_Handle handle_ = nullptr;
  std::array<float, 14> controls_{};
  std::array<std::vector<float>, 2> in_, out_;
};

// The default value of every control input port, by port index (0 for the others).
std::array<float, 14> Defaults();

// A deterministic stereo test signal.
std::array<std::vector<float>, 2> Signal(size_t frames, uint32_t seed = 1);

}  // namespace auralind::lv2_test
