// The IAudioProcessor face.
#include "bridge/faces.h"
#include "runtime/boundary.h"

namespace pelmor::bridge {

using namespace vst3;

namespace {

// The host passes back the interface pointer it was given, so p must point to an
// AudioProcessorInterface; its component link leads to the object behind it.
Component* owner(void* p) { return static_cast<AudioProcessorInterface*>(p)->component; }
runtime::ComponentID id(void* p) { return owner(p)->componentID; }

// Queries and reference counts go to the owning component, so this face has no count or lifetime
// of its own.
tresult queryInterface(void* p, const char* iid, void** obj) { return queryComponent(owner(p), iid, obj); }
uint32 addRef(void* p) { return addRefComponent(owner(p)); }
uint32 release(void* p) { return releaseComponent(owner(p)); }

tresult setBusArrangements(void* p, SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                           int32 numOuts) {
  return runtime::AudioSetBusArrangements(id(p), inputs, numIns, outputs, numOuts);
}
tresult getBusArrangement(void* p, BusDirection dir, int32 index, SpeakerArrangement* arr) {
  return runtime::AudioGetBusArrangement(id(p), dir, index, arr);
}
tresult canProcessSampleSize(void* p, int32 size) { return runtime::AudioCanProcessSampleSize(id(p), size); }
uint32 getLatencySamples(void* p) { return runtime::AudioGetLatencySamples(id(p)); }
tresult setupProcessing(void* p, ProcessSetup* setup) { return runtime::AudioSetupProcessing(id(p), setup); }
// Only the low byte of the flag is passed on.
tresult setProcessing(void* p, TBool state) { return runtime::AudioSetProcessing(id(p), lowByte(state)); }
tresult process(void* p, ProcessData* data) { return runtime::AudioProcess(id(p), data); }
uint32 getTailSamples(void* p) { return runtime::AudioGetTailSamples(id(p)); }

}  // namespace

// Hosts call by position in this table, so the order is part of the binary interface. Swapping two
// entries of the same signature, such as getLatencySamples and getTailSamples, would still compile
// but answer the wrong call.
const IAudioProcessorVtbl audioProcessorVtbl = {
    queryInterface,    addRef,          release,       setBusArrangements, getBusArrangement, canProcessSampleSize,
    getLatencySamples, setupProcessing, setProcessing, process,            getTailSamples,
};

}  // namespace pelmor::bridge
