/*
 * Drives the component and audio interfaces through their C function tables, and the runtime
 * functions behind them directly by component id. Tests that look inside read the plug-in's `last`
 * pointer once the object has been created, then compare the calls or counters kept by that
 * processor. Together they pin identity, reference counting, the order of traced calls, and the
 * answers to bad arguments or ids that name no component.
 */
#include <gtest/gtest.h>

#include "bridge/component.h"
#include "bridge/view.h"
#include "runtime/boundary.h"
#include "test_host.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

TEST(ComponentFaces, AllAnswerWithTheSameObject) {
  Instance inst(kEffectID);
  void* obj = nullptr;
  // The query goes through the controller face, yet must give the component pointer, also for
  // FUnknown: a host compares FUnknown pointers to tell whether two interfaces belong to one
  // object. Each successful query adds a reference, which is given back straight away.
  for (const Uid* iid : {&FUnknown::iid, &IPluginBase::iid, &IComponent::iid}) {
    ASSERT_EQ(QueryInterface(inst.controller, *iid, &obj), kResultOk);
    EXPECT_EQ(obj, inst.component);
    Release(static_cast<IComponent*>(obj));
  }
  ASSERT_EQ(QueryInterface(inst.audio, IEditController::iid, &obj), kResultOk);
  EXPECT_EQ(obj, inst.controller);
  Release(static_cast<IEditController*>(obj));
  for (const Uid* iid : {&IUnitInfo::iid, &IMidiMapping::iid, &IPlugView::iid, &IConnectionPoint::iid}) {
    // Preset to a non-null pointer, so that the null seen afterwards proves that a failed query
    // clears the result.
    obj = inst.component;
    EXPECT_EQ(QueryInterface(inst.component, *iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  // A null argument is told apart from an unsupported interface: it answers kInvalidArgument, not
  // kNoInterface.
  EXPECT_EQ(inst.component->vtbl->queryInterface(inst.component, IComponent::iid.data(), nullptr), kInvalidArgument);
  EXPECT_EQ(inst.component->vtbl->queryInterface(inst.component, nullptr, &obj), kInvalidArgument);
}

TEST(ComponentFaces, TheLastReleaseDestroysAndTerminatesOnce) {
  IPluginFactory* f = GetPluginFactory();
  void* obj = nullptr;
  ASSERT_EQ(f->vtbl->createInstance(f, ClassID(kEffectID).data(), IComponent::iid.data(), &obj), kResultOk);
  // The test gives up its factory reference here, and the component has to go on working without
  // it.
  Release(f);
  auto* c = static_cast<IComponent*>(obj);
  TestProcessor* p = effectPlugin->last.load();
  const int alive = TestProcessor::alive.load();
  auto* audio = Query<IAudioProcessor>(c);
  // Both faces share one count, so this release leaves the reference held through c and must not
  // terminate the processor yet.
  EXPECT_EQ(Release(audio), 1u);
  EXPECT_EQ(p->terminations, 0);
  // The processor is destroyed by the next release and p then dangles, so the checks after it read
  // static totals: terminations up by one, live processors down by one.
  const int terminated = TestProcessor::terminatedTotal.load();
  EXPECT_EQ(Release(c), 0u);
  EXPECT_EQ(TestProcessor::terminatedTotal.load(), terminated + 1);
  EXPECT_EQ(TestProcessor::alive.load(), alive - 1);
}

// Component and controller are one object, so a host that initializes both faces must not set the
// processor up twice. The controller calls succeed but leave no trace in the processor.
TEST(ComponentFaces, ControllerInitializeIsANoOp) {
  Instance inst(kObservedID);
  ObservedProcessor* p = observedPlugin->last.load();
  EXPECT_EQ(inst.controller->vtbl->initialize(inst.controller, nullptr), kResultOk);
  EXPECT_EQ(inst.controller->vtbl->terminate(inst.controller), kResultOk);
  EXPECT_TRUE(p->initializedWith.empty());
  EXPECT_TRUE(p->calls.empty());
  char cid[16];
  EXPECT_EQ(inst.component->vtbl->getControllerClassId(inst.component, cid), kNotImplemented);
  RoutingInfo a{}, b{};
  EXPECT_EQ(inst.component->vtbl->getRoutingInfo(inst.component, &a, &b), kNotImplemented);
}

TEST(ComponentRegistry, IdsGrowAndAreNeverReused) {
  // The cast holds only while the IComponent pointer and the bridge::Component object have the
  // same address.
  auto id = [](const Instance& i) { return reinterpret_cast<bridge::Component*>(i.component)->componentID; };
  auto first = std::make_unique<Instance>(kEffectID);
  Instance second(kEffectID);
  const runtime::ComponentID a = id(*first), b = id(second);
  EXPECT_EQ(b, a + 1);
  // Frees the lower id while the second is still alive. With ids 5 and 6 handed out, the third
  // instance must get 7, not the freed 5, so that a stale id can't reach a newer component.
  first.reset();
  Instance third(kEffectID);
  EXPECT_EQ(id(third), b + 1);
  EXPECT_EQ(runtime::ComponentGetBusCount(a, kAudio, kInput), 0) << "a destroyed id answers as absent";
  EXPECT_EQ(runtime::ComponentGetBusCount(b, kAudio, kInput), 1);
}

TEST(ComponentLifecycle, TracesHostCallsInOrderWithTheirArguments) {
  Instance inst(kObservedID);
  ObservedProcessor* p = observedPlugin->last.load();
  inst.Start(256, 44100);
  Block block(64);
  // One point at offset 3 with value 0.25, which must come back as the last row of the trace.
  block.changes.Add(kGain, {{3, 0.25}});
  ASSERT_EQ(inst.Process(block.data), kResultOk);

  struct Want {
    std::string_view method;
    int64_t i0, i1, i2;
    double f;
  };
  // The integer slots mean something different for each method, and unused ones stay zero. Set-up
  // carries block size, mode and sample format with the rate as the float. The process row starts
  // with the block length and is followed by a row for the parameter change: id, offset 3, and
  // 0.25 as the float.
  const Want want[] = {
      {"IComponent.initialize", 0, 0, 0, 0},
      {"IAudioProcessor.setupProcessing", 256, kRealtime, kSample32, 44100},
      {"IComponent.setActive", 1, 0, 0, 0},
      {"IAudioProcessor.setProcessing", 1, 0, 0, 0},
      {"IAudioProcessor.process", 64, 1, 1, 0},
      {"IAudioProcessor.process.parameter", kGain, 3, 0, 0.25},
  };
  ASSERT_EQ(p->calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const plugin::HostCall& c = p->calls[i];
    EXPECT_EQ(c.Method, want[i].method) << i;
    EXPECT_EQ(c.Int[0], want[i].i0) << want[i].method;
    EXPECT_EQ(c.Int[1], want[i].i1) << want[i].method;
    EXPECT_EQ(c.Int[2], want[i].i2) << want[i].method;
    EXPECT_EQ(c.Float, want[i].f) << want[i].method;
  }
}

TEST(ComponentLifecycle, HostArgumentsAreCheckedBeforeUse) {
  Instance inst(kEffectID);
  inst.Start();
  IComponent* c = inst.component;
  IAudioProcessor* a = inst.audio;
  SpeakerArrangement stereo = arrangement::kStereo, mono = arrangement::kMono, arr = 0;
  struct Case {
    const char* what;
    tresult got, want;
  };
  // The calls run while this array is being initialized, from top to bottom and on one started
  // instance; the loop below only compares stored results. A case that changes state therefore
  // affects those listed after it.
  const Case cases[] = {
      {"bus info into null", c->vtbl->getBusInfo(c, kAudio, kInput, 0, nullptr), kResultFalse},
      {"unknown bus", c->vtbl->getBusInfo(c, kAudio, kInput, 7, nullptr), kResultFalse},
      {"negative bus index", c->vtbl->activateBus(c, kAudio, kInput, -1, 1), kResultFalse},
      {"arrangement into null", a->vtbl->getBusArrangement(a, kOutput, 0, nullptr), kResultFalse},
      {"arrangement of a missing bus", a->vtbl->getBusArrangement(a, kOutput, 9, &arr), kResultFalse},
      {"negative arrangement count", a->vtbl->setBusArrangements(a, &stereo, -1, &stereo, 1), kResultFalse},
      {"null arrangements", a->vtbl->setBusArrangements(a, nullptr, 1, nullptr, 1), kResultFalse},
      {"mono for stereo", a->vtbl->setBusArrangements(a, &mono, 1, &stereo, 1), kResultFalse},
      {"own arrangement", a->vtbl->setBusArrangements(a, &stereo, 1, &stereo, 1), kResultOk},
      {"null setup", a->vtbl->setupProcessing(a, nullptr), kResultFalse},
      {"null process data", a->vtbl->process(a, nullptr), kResultFalse},
      {"64-bit samples", a->vtbl->canProcessSampleSize(a, kSample64), kResultFalse},
      {"32-bit samples", a->vtbl->canProcessSampleSize(a, kSample32), kResultOk},
      {"null state in", c->vtbl->setState(c, nullptr), kResultFalse},
      {"null state out", c->vtbl->getState(c, nullptr), kResultFalse},
      {"io mode", c->vtbl->setIoMode(c, kAdvanced), kResultOk},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
  // A media type or direction that doesn't exist counts as having no buses, since this call has no
  // error code to return.
  EXPECT_EQ(c->vtbl->getBusCount(c, 2, kInput), 0);
  EXPECT_EQ(c->vtbl->getBusCount(c, kAudio, 5), 0);
}

TEST(ComponentLifecycle, BooleansArriveFromTheirLowByte) {
  Instance inst(kObservedID);
  ObservedProcessor* p = observedPlugin->last.load();
  // Any non-zero byte means true, and the trace must show it normalized: 2 goes in, 1 comes out.
  inst.component->vtbl->setActive(inst.component, static_cast<TBool>(0x02));
  ASSERT_FALSE(p->calls.empty());
  EXPECT_EQ(p->calls.back().Int[0], 1);
}

TEST(Boundary, EveryEntryAnswersForAMissingComponent) {
  using namespace runtime;
  // Ids are handed out one after another, so 2^40 is far above any that this process reaches; 0
  // must name no component either.
  for (ComponentID id : {ComponentID{0}, ComponentID{1} << 40}) {
    EXPECT_EQ(ComponentInitialize(id, nullptr), kResultFalse);
    EXPECT_EQ(ComponentTerminate(id), kResultFalse);
    EXPECT_EQ(ComponentSetIoMode(id, 0), kResultFalse);
    EXPECT_EQ(ComponentGetBusCount(id, kAudio, kInput), 0);
    EXPECT_EQ(ComponentSetActive(id, true), kResultFalse);
    EXPECT_EQ(AudioGetLatencySamples(id), 0u);
    EXPECT_EQ(AudioGetTailSamples(id), 0u);
    EXPECT_EQ(AudioProcess(id, nullptr), kResultFalse);
    EXPECT_EQ(AudioSetProcessing(id, true), kResultFalse);
    EXPECT_EQ(EditControllerGetParameterCount(id), 0);
    // With no parameter to convert by, both conversions return their input, while the getter has
    // no input to return and answers 0.
    EXPECT_EQ(EditControllerNormalizedParamToPlain(id, 1, 0.25), 0.25);
    EXPECT_EQ(EditControllerPlainParamToNormalized(id, 1, 7.5), 7.5);
    EXPECT_EQ(EditControllerGetParamNormalized(id, 1), 0.0);
    EXPECT_EQ(EditControllerSetComponentHandler(id, nullptr), kResultFalse);
    TBool scalable = 0;
    EXPECT_EQ(EditControllerCreateView(id, nullptr, &scalable, &bridge::viewOps), 0u);
    EXPECT_FALSE(HasMIDIControllerMapping(id));
    EXPECT_EQ(FactoryProgramListCount(id), 0);
    ParameterInfo info{};
    ProgramListInfo list{};
    String128 text{};
    double value = 0;
    ParamID param = 0;
    // The info, text and value outputs are valid here, so for those calls a null argument can't be
    // the cause of the refusal.
    for (tresult r : {EditControllerSetState(id, nullptr), EditControllerGetState(id, nullptr),
                      EditControllerGetParameterInfo(id, 0, &info), EditControllerGetParamStringByValue(id, 1, 0, text),
                      EditControllerGetParamValueByString(id, 1, text, &value),
                      EditControllerSetParamNormalized(id, 1, 0.5), EditControllerSetComponentState(id, nullptr),
                      GetMIDIControllerAssignment(id, 0, 0, 7, &param), FactoryProgramListInfo(id, &list),
                      FactoryProgramName(id, 0, 0, text)}) {
      EXPECT_EQ(r, kResultFalse);
    }
    ReleaseComponent(id);  // nothing to do
  }
}

}  // namespace
}  // namespace pelmor::testing
