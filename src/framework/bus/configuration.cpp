/*
 * Stores buses in an audio and an event list and looks them up by direction and running index.
 * Find does the lookup behind both GetBusInfo and SetBusActive, and GetBusCount gives the
 * exclusive upper bound of valid indexes. The builder appends buses in call order, which fixes
 * their indexes, and MustBuild validates before handing out a copy.
 */
#include "framework/bus/configuration.h"

#include "core/fatal.h"
#include "core/format.h"
#include "framework/bus/errors.h"

namespace pelmor::bus {

const Info* Configuration::Find(int32_t mediaType, int32_t direction, int32_t index) const {
  if (index < 0) return nullptr;
  const std::vector<Info>* list = mediaType == kAudio ? &audioBuses_ : mediaType == kEvent ? &eventBuses_ : nullptr;
  if (!list) return nullptr;
  int32_t seen = 0;
  for (const Info& b : *list) {
    // The index counts just the buses of the wanted direction: with input, output, input in the
    // list, kInput and index 1 skip the output and return the third entry.
    if (b.Direction != direction) continue;
    if (seen == index) return &b;
    ++seen;
  }
  return nullptr;
}

int32_t Configuration::GetBusCount(int32_t mediaType, int32_t direction) const {
  const std::vector<Info>* list = mediaType == kAudio ? &audioBuses_ : mediaType == kEvent ? &eventBuses_ : nullptr;
  if (!list) return 0;
  int32_t n = 0;
  for (const Info& b : *list) n += b.Direction == direction ? 1 : 0;
  return n;
}

std::optional<Info> Configuration::GetBusInfo(int32_t mediaType, int32_t direction, int32_t index) const {
  const Info* b = Find(mediaType, direction, index);
  if (!b) return std::nullopt;
  return b->Snapshot();
}

core::Error Configuration::SetBusActive(int32_t mediaType, int32_t direction, int32_t index, bool active) {
  // Find is const so that GetBusInfo can use it; the cast is valid because this method is
  // non-const and the bus lives in its own list.
  Info* b = const_cast<Info*>(Find(mediaType, direction, index));
  if (!b) {
    return core::Errorf("%w: mediaType=%d, direction=%d, index=%d", core::Error(ErrBusNotFound), mediaType, direction, index);
  }
  b->SetActive(active);
  return {};
}

Builder& Builder::WithAudioInput(std::string name, int32_t channels) {
  return WithBus(Info::Make(kAudio, kInput, channels, std::move(name)));
}

Builder& Builder::WithAudioOutput(std::string name, int32_t channels) {
  return WithBus(Info::Make(kAudio, kOutput, channels, std::move(name)));
}

Builder& Builder::WithEventInput(std::string name, int32_t channels) {
  return WithBus(Info::Make(kEvent, kInput, channels, std::move(name)));
}

Builder& Builder::WithEventOutput(std::string name, int32_t channels) {
  return WithBus(Info::Make(kEvent, kOutput, channels, std::move(name)));
}

Builder& Builder::WithBus(Info bus) {
  if (bus.MediaType == kAudio) {
    config_.audioBuses_.push_back(std::move(bus));
  } else if (bus.MediaType == kEvent) {
    config_.eventBuses_.push_back(std::move(bus));
  }
  return *this;
}

core::Error Builder::Validate() const {
  core::Error joined = core::Error::Join(errs_);
  if (joined) return core::Errorf("builder errors: %w", joined);
  bool mainOut = false;
  // Either list can supply the main output, so a processor with event buses alone can pass; an aux
  // output does not count.
  for (const Info& b : config_.audioBuses_) mainOut |= b.Direction == kOutput && b.BusType == kMain;
  for (const Info& b : config_.eventBuses_) mainOut |= b.Direction == kOutput && b.BusType == kMain;
  if (!mainOut) return ErrNoMainOutputBus;
  // Event buses are left out, so their channel count may be 0 or above 32.
  for (const Info& b : config_.audioBuses_) {
    if (b.ChannelCount <= 0) return core::Errorf("%w %d for bus %q", core::Error(ErrInvalidChannelCount), b.ChannelCount, b.Name);
    if (b.ChannelCount > kMaxChannels) {
      return core::Errorf("%w: %d exceeds %d for bus %q", core::Error(ErrChannelCountTooHigh), b.ChannelCount, kMaxChannels, b.Name);
    }
  }
  return {};
}

Configuration Builder::MustBuild() const {
  if (core::Error err = Validate()) core::Fatal(core::Format("bus: invalid configuration: %v", err));
  // Copying an Info made by Make shares its activity flag, so configurations built from one
  // builder switch those buses on and off together.
  return config_;
}

Builder NewBuilder() { return Builder(); }

Configuration Stereo() {
  Configuration c;
  c.audioBuses_.push_back(Info::Make(kAudio, kInput, 2, "Stereo In"));
  c.audioBuses_.push_back(Info::Make(kAudio, kOutput, 2, "Stereo Out"));
  return c;
}

// The main output and the channel count of 2 satisfy Validate, so MustBuild does not reach Fatal
// here.
Configuration NewEffectStereo() { return NewBuilder().WithStereoInput("Stereo In").WithStereoOutput("Stereo Out").MustBuild(); }

}  // namespace pelmor::bus
