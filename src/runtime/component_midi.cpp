// componentImpl's MIDI controller mapping, for processors that map
// controllers of their event input buses to parameters.
#include "framework/param/registry.h"
#include "runtime/component.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {

core::Result<uint32_t> componentImpl::midiControllerAssignment(int32_t busIndex, int16_t channel,
                                                               int16_t controller) {
  plugin::MIDIControllerMapper* mapper = capabilities_.midiControllerMapper;
  if (mapper == nullptr) return vst3::ErrNotImplemented;
  bus::Configuration* config = buses();
  if (config == nullptr || busIndex < 0 || busIndex >= config->GetBusCount(bus::kEvent, bus::kInput)) {
    return vst3::ErrInvalidArgument;
  }
  // Negative numbers fail as large unsigned ones; 128 and 129 are the
  // aftertouch and pitch-bend pseudo-controllers.
  if (static_cast<uint16_t>(channel) > 15 || static_cast<uint16_t>(controller) >= vst3::kCountCtrlNumber) {
    return vst3::ErrInvalidArgument;
  }
  const auto [id, found] = mapper->MIDIControllerAssignment(busIndex, channel, controller);
  param::Registry* params = parameters();
  if (!found || params == nullptr || id == vst3::kNoParamId || params->Get(id) == nullptr) {
    return vst3::ErrInvalidArgument;
  }
  return id;
}

}  // namespace pelmor::runtime
