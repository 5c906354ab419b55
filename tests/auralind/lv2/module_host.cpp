/*
 * Loads the module, takes its descriptor and drives an instance through the LV2 calls in order:
 * instantiate, connect ports, activate, run, deactivate, cleanup. A Plugin keeps the descriptor
 * pointer it got from the Module, so the Module must outlive it. Save and Restore hand the plugin
 * callbacks whose handle is the StateStore itself.
 */
#include "auralind/lv2/module_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "auralind/lv2/ports.h"

namespace auralind::lv2_test {

Module::Module() {
  // RTLD_NOW resolves the functions at load time, so an undefined one fails here with a message
  // and not later in a run.
  dl_ = dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
  if (dl_ == nullptr) {
    ADD_FAILURE() << dlerror();
    return;
  }
  using entry = const LV2_Descriptor* (*)(uint32_t);
  auto get = reinterpret_cast<entry>(dlsym(dl_, "lv2_descriptor"));
  if (get == nullptr) {
    ADD_FAILURE() << "no lv2_descriptor";
    return;
  }
  descriptor_ = get(0);
  // The module must offer one plugin only; a null descriptor ends the list.
  EXPECT_EQ(get(1), nullptr);
}

Module::~Module() {
  if (dl_ != nullptr) dlclose(dl_);
}

uint32_t URIDs::Map(const std::string& uri) {
  // IDs start at 1 because LV2 reserves 0. A known URI is not inserted again and keeps its first
  // ID.
  auto [it, added] = ids_.emplace(uri, static_cast<uint32_t>(ids_.size() + 1));
  return it->second;
}

Plugin::Plugin(const Module& m, double rate, bool features, uint32_t maxFrames) : d_(m.Descriptor()) {
  if (d_ == nullptr) return;
  const LV2_Feature* list[] = {urids_.Feature(), nullptr};
  const LV2_Feature* none[] = {nullptr};
  handle_ = d_->instantiate(d_, rate, "/nowhere/", features ? list : none);
  if (handle_ == nullptr) return;
  controls_ = Defaults();
  // The buffers get their full size before ConnectAll hands out their addresses. Resizing one
  // later needs a new ConnectAll, or the plugin keeps a stale pointer.
  for (auto* side : {&in_, &out_}) {
    for (auto& ch : *side) ch.assign(maxFrames, 0.0f);
  }
  ConnectAll();
  d_->activate(handle_);
}

Plugin::~Plugin() {
  if (handle_ == nullptr) return;
  d_->deactivate(handle_);
  d_->cleanup(handle_);
}

void Plugin::ConnectAll() {
  Connect(0, in_[0].data());
  Connect(1, in_[1].data());
  Connect(2, out_[0].data());
  Connect(3, out_[1].data());
  // Ports 4 to 13 point into this object, so a value written through Control() counts from the
  // next Run.
  for (uint32_t p = 4; p < 14; ++p) Connect(p, &controls_[p]);
}

std::array<std::vector<float>, 2> Plugin::Process(const std::array<std::vector<float>, 2>& input, uint32_t block) {
  std::array<std::vector<float>, 2> result;
  const size_t frames = input[0].size();
  for (size_t done = 0; done < frames; done += block) {
    // The last run is shorter: 150 frames in blocks of 64 run as 64, 64 and 22. A block must be
    // above 0, or the loop never ends, and at most maxFrames.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, frames - done));
    for (int c = 0; c < 2; ++c) std::memcpy(in_[c].data(), input[c].data() + done, n * sizeof(float));
    Run(n);
    for (int c = 0; c < 2; ++c) result[c].insert(result[c].end(), out_[c].begin(), out_[c].begin() + n);
  }
  return result;
}

const LV2_State_Interface* Plugin::State() const {
  return static_cast<const LV2_State_Interface*>(d_->extension_data(LV2_STATE__interface));
}

LV2_State_Status Plugin::Save(StateStore& store) {
  const auto put = [](LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                      uint32_t flags) {
    // The bytes are copied, so the store does not depend on the plugin's memory after the call.
    const auto* bytes = static_cast<const uint8_t*>(value);
    (*static_cast<StateStore*>(h))[key] = {{bytes, bytes + size}, type, flags};
    return LV2_STATE_SUCCESS;
  };
  return State()->save(handle_, put, &store, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

LV2_State_Status Plugin::Restore(const StateStore& store) {
  const auto get = [](LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
    const auto& s = *static_cast<const StateStore*>(h);
    const auto it = s.find(key);
    // Null tells the plugin that the property is not stored.
    if (it == s.end()) return nullptr;
    *size = it->second.bytes.size();
    *type = it->second.type;
    *flags = it->second.flags;
    return it->second.bytes.data();
  };
  return State()->restore(handle_, get, const_cast<StateStore*>(&store), 0, nullptr);
}

std::array<float, 14> Defaults() {
  std::array<float, 14> d{};
  for (uint32_t p = 0; p < lv2::ports.size(); ++p) {
    if (lv2::ports[p].Kind != lv2::PortKind::ControlInput) continue;
    const double plain = factoryValues[0][lv2::ports[p].ParameterID];
    // An inverted port carries the opposite of its parameter, so a factory value of 0 becomes 1.
    d[p] = static_cast<float>(lv2::ports[p].Inverted ? 1 - plain : plain);
  }
  return d;
}

std::array<std::vector<float>, 2> Signal(size_t frames, uint32_t seed) {
  std::array<std::vector<float>, 2> s;
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      x = x * 1664525u + 1013904223u;
      // The upper 24 bits divided by 2^24 give noise from -0.5 to just under 0.5, so a sample
      // stays within about 0.5 in size.
      const float noise = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
      s[c].push_back(0.4f * std::sin(0.01f * float(i) * float(c + 1)) + 0.2f * noise);
    }
  }
  return s;
}

}  // namespace auralind::lv2_test
