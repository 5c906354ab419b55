// One bus of a processor: media type, direction, channels, name and activity.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace pelmor::bus {

// VST3 media types, bus directions and bus types.
inline constexpr int32_t kAudio = 0;
inline constexpr int32_t kEvent = 1;
inline constexpr int32_t kInput = 0;
inline constexpr int32_t kOutput = 1;
inline constexpr int32_t kMain = 0;
inline constexpr int32_t kAux = 1;

inline constexpr int32_t kMaxChannels = 32;

struct Info {
  int32_t MediaType = kAudio;
  int32_t Direction = kInput;
  int32_t ChannelCount = 0;
  std::string Name;
  int32_t BusType = kMain;
  bool IsActive = false;  // used only when there is no shared flag

  // An active, default-active bus with a fresh shared activity flag.
  static Info Make(int32_t mediaType, int32_t direction, int32_t channels, std::string name, int32_t busType = kMain);

  // The shared flag if there is one, else IsActive.
  bool Active() const { return active_ ? active_->load() : IsActive; }
  bool DefaultActive() const { return active_ ? defaultActive_ : IsActive; }
  // Stores atomically into the shared flag if there is one, else into IsActive.
  void SetActive(bool active);
  // A copy whose IsActive holds Active().
  Info Snapshot() const;

 private:
  bool defaultActive_ = false;
  std::shared_ptr<std::atomic<bool>> active_;
};

}  // namespace pelmor::bus
