/*
 * Creates bus descriptions and switches their activity, which copies share through one atomic
 * flag.
 */
#include "framework/bus/bus_info.h"

namespace pelmor::bus {

Info Info::Make(int32_t mediaType, int32_t direction, int32_t channels, std::string name, int32_t busType) {
  Info b;
  b.MediaType = mediaType;
  b.Direction = direction;
  b.ChannelCount = channels;
  b.Name = std::move(name);
  b.BusType = busType;
  b.IsActive = true;
  b.defaultActive_ = true;
  b.active_ = std::make_shared<std::atomic<bool>>(true);
  return b;
}

void Info::SetActive(bool active) {
  if (active_) {
    active_->store(active);
  } else {
    IsActive = active;
  }
}

Info Info::Snapshot() const {
  // The copied pointer still refers to the same flag, so a later SetActive changes the copy's
  // Active() but not its IsActive.
  Info copy = *this;
  copy.IsActive = Active();
  return copy;
}

}  // namespace pelmor::bus
