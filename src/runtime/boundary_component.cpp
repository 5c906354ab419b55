// IComponent entries.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"
#include "vst3/stream_wrapper.h"

namespace pelmor::runtime {

using namespace vst3;

// Carries the host's component calls to the wrapper found by id: life cycle, buses, activation and
// saved state. Most entries forward to one component method and translate its error. State goes
// through loadComponentState and saveComponentState, which move whole byte buffers between the
// host stream and the component; the edit controller entries call the same two helpers, so a
// change to them affects both faces.
tresult ComponentInitialize(ComponentID id, FUnknown*) {
  return withComponent("ComponentInitialize", id, kResultFalse, kResultOk,
                       [](componentWrapper& w) { return resultOf(w.component().initialize()); });
}

tresult ComponentTerminate(ComponentID id) {
  return withComponent("ComponentTerminate", id, kResultFalse, kResultFalse,
                       [](componentWrapper& w) { return resultOf(w.component().terminate()); });
}

tresult ComponentSetIoMode(ComponentID id, int32 mode) {
  return withComponent("ComponentSetIoMode", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    // The mode is only recorded in the trace; no component setting changes, and a live component
    // answers kResultOk for any mode.
    w.component().trace(plugin::HostCall{"IComponent.setIoMode", {mode, 0, 0}});
    return kResultOk;
  });
}

int32 ComponentGetBusCount(ComponentID id, int32 type, int32 dir) {
  return withComponent("ComponentGetBusCount", id, 0, 0,
                       [&](componentWrapper& w) { return w.component().getBusCount(type, dir); });
}

tresult ComponentGetBusInfo(ComponentID id, int32 type, int32 dir, int32 index, BusInfo* bus) {
  return withComponent("ComponentGetBusInfo", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    return resultOf(w.component().getBusInfo(type, dir, index, bus));
  });
}

tresult ComponentActivateBus(ComponentID id, int32 type, int32 dir, int32 index, bool state) {
  return withComponent("ComponentActivateBus", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    return resultOf(w.component().activateBus(type, dir, index, state));
  });
}

tresult ComponentSetActive(ComponentID id, bool state) {
  return withComponent("ComponentSetActive", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return resultOf(w.component().setActive(state)); });
}

tresult loadComponentState(componentWrapper& w, IBStream* stream) {
  if (stream == nullptr) return kResultFalse;
  // The stream is read to its end before the component is touched, so a failed read leaves the
  // current state in place.
  core::Result<std::vector<uint8_t>> bytes = StreamWrapper(stream).ReadAll();
  if (!bytes) return kResultFalse;
  componentImpl& c = w.component();
  const bool watchLatency = c.isLatencyChangeProcessor();
  // The latency must be sampled before setState, which may change it. The 0 is a filler that is
  // never compared when watchLatency is false.
  const uint32 before = watchLatency ? c.getLatencySamples() : 0;
  if (c.setState(*bytes)) return kResultFalse;
  // Reached only after a successful load. With 64 samples before and 128 after, the host is
  // notified; with 64 both times it is not.
  if (watchLatency && c.getLatencySamples() != before) w.notifyLatencyChanged();
  return kResultOk;
}

tresult ComponentSetState(ComponentID id, IBStream* state) {
  return withComponent("ComponentSetState", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return loadComponentState(w, state); });
}

tresult saveComponentState(componentWrapper& w, IBStream* stream) {
  core::Result<std::vector<uint8_t>> bytes = w.component().getState();
  // The state is taken before the stream is checked, so getState runs even when the stream is
  // null.
  if (!bytes || stream == nullptr) return kResultFalse;
  return resultOf(StreamWrapper(stream).Write(*bytes).err);
}

tresult ComponentGetState(ComponentID id, IBStream* state) {
  return withComponent("ComponentGetState", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return saveComponentState(w, state); });
}

}  // namespace pelmor::runtime
