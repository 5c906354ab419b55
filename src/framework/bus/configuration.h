// A processor's buses: audio and event lists, addressed by media type,
// direction and index among the buses of that type and direction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "framework/bus/bus_info.h"

namespace pelmor::bus {

class Builder;

class Configuration {
 public:
  Configuration() = default;

  // 0 for an unknown media type.
  int32_t GetBusCount(int32_t mediaType, int32_t direction) const;
  // A snapshot of the bus, or nothing for a missing one (negative or too large index).
  std::optional<Info> GetBusInfo(int32_t mediaType, int32_t direction, int32_t index) const;
  // "bus not found: mediaType=%d, direction=%d, index=%d" for a missing bus.
  core::Error SetBusActive(int32_t mediaType, int32_t direction, int32_t index, bool active);

  const std::vector<Info>& AudioBuses() const { return audioBuses_; }
  const std::vector<Info>& EventBuses() const { return eventBuses_; }

 private:
  friend class Builder;
  friend Configuration Stereo();
  const Info* Find(int32_t mediaType, int32_t direction, int32_t index) const;

  std::vector<Info> audioBuses_;
  std::vector<Info> eventBuses_;
};

class Builder {
 public:
  Builder& WithAudioInput(std::string name, int32_t channels);
  Builder& WithAudioOutput(std::string name, int32_t channels);
  Builder& WithStereoInput(std::string name) { return WithAudioInput(std::move(name), 2); }
  Builder& WithStereoOutput(std::string name) { return WithAudioOutput(std::move(name), 2); }
  Builder& WithEventInput(std::string name, int32_t channels);
  Builder& WithEventOutput(std::string name, int32_t channels);
  // Any bus, appended to the list of its media type (kAudio or kEvent; other
  // media types are ignored).
  Builder& WithBus(Info bus);

  // Nothing, or the first problem: builder errors, no main output, an audio
  // bus with a channel count outside 1..32.
  core::Error Validate() const;
  // The configuration; a validation error is a fatal programming error.
  Configuration MustBuild() const;

 private:
  Configuration config_;
  std::vector<core::Error> errs_;
};

Builder NewBuilder();
// "Stereo In" and "Stereo Out", two channels each, without validation.
Configuration Stereo();
// The same buses, built and validated through the builder.
Configuration NewEffectStereo();

}  // namespace pelmor::bus
