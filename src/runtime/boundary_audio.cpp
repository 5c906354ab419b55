// IAudioProcessor entries.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"

namespace pelmor::runtime {

using namespace vst3;

// Passes the host's audio-processing calls on to the component behind an id. Each entry goes
// through withComponent, so its lambda runs only after start-up has succeeded and the id has been
// found. Status entries turn the component's error into kResultFalse or kResultOk with resultOf,
// while the latency and tail queries return the component's number as it is. Pointers are handed
// over as received, so null handling rests with the component.
tresult AudioSetBusArrangements(ComponentID id, SpeakerArrangement* inputs, int32 numIns,
                                SpeakerArrangement* outputs, int32 numOuts) {
  return withComponent("AudioSetBusArrangements", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    return resultOf(w.component().setBusArrangements(inputs, numIns, outputs, numOuts));
  });
}

tresult AudioGetBusArrangement(ComponentID id, int32 dir, int32 index, SpeakerArrangement* arr) {
  return withComponent("AudioGetBusArrangement", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    return resultOf(w.component().getBusArrangement(dir, index, arr));
  });
}

tresult AudioCanProcessSampleSize(ComponentID id, int32 size) {
  return withComponent("AudioCanProcessSampleSize", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return resultOf(w.component().canProcessSampleSize(size)); });
}

uint32 AudioGetLatencySamples(ComponentID id) {
  // Zero answers a failed start-up, a missing component and a caught fatal error alike, so it does
  // not prove that a live component reported no latency.
  return withComponent("AudioGetLatencySamples", id, uint32{0}, uint32{0},
                       [](componentWrapper& w) { return w.component().getLatencySamples(); });
}

tresult AudioSetupProcessing(ComponentID id, ProcessSetup* setup) {
  return withComponent("AudioSetupProcessing", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return resultOf(w.component().setupProcessing(setup)); });
}

tresult AudioSetProcessing(ComponentID id, bool state) {
  return withComponent("AudioSetProcessing", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) { return resultOf(w.component().setProcessing(state)); });
}

tresult AudioProcess(ComponentID id, ProcessData* data) {
  // A caught fatal error answers kResultOk here, unlike in the other status entries of this file,
  // so the host sees no failure for that block.
  return withComponent("AudioProcess", id, kResultFalse, kResultOk,
                       [&](componentWrapper& w) { return resultOf(w.component().process(data)); });
}

uint32 AudioGetTailSamples(ComponentID id) {
  return withComponent("AudioGetTailSamples", id, uint32{0}, uint32{0},
                       [](componentWrapper& w) { return w.component().getTailSamples(); });
}

}  // namespace pelmor::runtime
