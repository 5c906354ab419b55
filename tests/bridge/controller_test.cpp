// The IEditController face driven the way a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/text.h"
#include "framework/param/registry.h"
#include "test_host.h"
#include "vst3/fake_stream.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

// Host texts are UTF-16 buffers; converting them lets the expectations compare with plain
// literals.
std::string text(const char16* units) { return core::TakeUTF16(units); }

TEST(EditController, ServesParameterInfosTextsAndValues) {
  Instance inst(kEffectID);
  IEditController* ec = inst.controller;
  ASSERT_EQ(ec->vtbl->getParameterCount(ec), 2);
  ParameterInfo info{};
  // This call takes an index, not an id. With two parameters, 0 and 1 are valid and 2 is the first
  // to be refused, whereas the calls further down take ids, of which 42 is unknown.
  ASSERT_EQ(ec->vtbl->getParameterInfo(ec, 0, &info), kResultOk);
  EXPECT_EQ(info.id, kGain);
  EXPECT_EQ(text(info.title), "Gain");
  EXPECT_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
  EXPECT_EQ(ec->vtbl->getParameterInfo(ec, 2, &info), kResultFalse);
  EXPECT_EQ(ec->vtbl->getParameterInfo(ec, 0, nullptr), kResultFalse);

  String128 s{};
  ASSERT_EQ(ec->vtbl->getParamStringByValue(ec, kMix, 0.25, s), kResultOk);
  EXPECT_EQ(text(s), "0.25");
  // A null text buffer is tolerated for a known parameter, while an unknown id is refused even
  // with a valid buffer.
  EXPECT_EQ(ec->vtbl->getParamStringByValue(ec, kMix, 0.125, nullptr), kResultOk);
  EXPECT_EQ(ec->vtbl->getParamStringByValue(ec, 42, 0.125, s), kResultFalse);
  double v = 0;
  core::PutUTF16("0.625", s);
  ASSERT_EQ(ec->vtbl->getParamValueByString(ec, kMix, s, &v), kResultOk);
  EXPECT_EQ(v, 0.625);
  // Text that isn't a number is reported as a failure rather than read as zero.
  core::PutUTF16("much", s);
  EXPECT_EQ(ec->vtbl->getParamValueByString(ec, kMix, s, &v), kResultFalse);

  // Values above the range are clamped, so 1.5 is stored as 1.0. NaN is accepted too but changes
  // nothing: the host gets kResultOk and the parameter still reads 1.0.
  EXPECT_EQ(ec->vtbl->setParamNormalized(ec, kMix, 1.5), kResultOk);
  EXPECT_EQ(ec->vtbl->getParamNormalized(ec, kMix), 1.0);
  EXPECT_EQ(ec->vtbl->setParamNormalized(ec, kMix, std::nan("")), kResultOk);
  EXPECT_EQ(ec->vtbl->getParamNormalized(ec, kMix), 1.0);
  // For an unknown id only the setter reports failure. The getter answers 0 and the conversion
  // hands its input back, because their return values are plain numbers with no room for an error.
  EXPECT_EQ(ec->vtbl->setParamNormalized(ec, 42, 0.5), kResultFalse);
  EXPECT_EQ(ec->vtbl->getParamNormalized(ec, 42), 0.0);
  EXPECT_EQ(ec->vtbl->normalizedParamToPlain(ec, 42, 0.3), 0.3);
  EXPECT_EQ(ec->vtbl->plainParamToNormalized(ec, kGain, 0.3), 0.3);
  EXPECT_EQ(ec->vtbl->createView(ec, "editor"), nullptr) << "a processor without an editor";
}

TEST(EditController, TracesEachCallWithItsArguments) {
  Instance inst(kObservedID);
  ObservedProcessor* p = observedPlugin->last.load();
  IEditController* ec = inst.controller;
  String128 s{};
  double v = 0;
  FakeHandler handler;
  ec->vtbl->getParameterCount(ec);
  // Results are ignored in this test, since only the trace matters. The call is expected in the
  // trace even with a null info pointer.
  ec->vtbl->getParameterInfo(ec, 1, nullptr);
  ec->vtbl->getParamStringByValue(ec, kMix, 0.25, s);
  ec->vtbl->getParamValueByString(ec, kGain, s, &v);
  ec->vtbl->normalizedParamToPlain(ec, kGain, 0.5);
  ec->vtbl->plainParamToNormalized(ec, kGain, 0.75);
  // Set directly on the processor's parameters, which leaves no row in the trace. The value has to
  // differ from the others so that the getter's row can be seen to carry what it returned.
  p->Parameters().Get(kMix)->SetNormalized(0.375);
  ec->vtbl->getParamNormalized(ec, kMix);
  ec->vtbl->setParamNormalized(ec, kGain, 1.5);
  ec->vtbl->setComponentHandler(ec, &handler);
  ec->vtbl->setComponentHandler(ec, nullptr);
  ec->vtbl->createView(ec, "editor");
  FakeStream state;
  ec->vtbl->getState(ec, &state);
  // Saving leaves the position at the end of the stream, so it is rewound before each load;
  // otherwise there would be nothing left to read.
  state.pos = 0;
  ec->vtbl->setState(ec, &state);
  state.pos = 0;
  ec->vtbl->setComponentState(ec, &state);

  struct Want {
    std::string_view method;
    int64_t i0;
    double f;
  };
  // Values appear as the host sent them: setParamNormalized shows 1.5, not the clamped 1.0. The
  // handler rows show 1 for a handler and 0 for null. Saving or loading controller state adds a
  // second row for the component state it passes through, and for loads that row carries the
  // number of bytes in the stream.
  const Want want[] = {
      {"IEditController.getParameterCount", 0, 0},
      {"IEditController.getParameterInfo", 1, 0},
      {"IEditController.getParamStringByValue", kMix, 0.25},
      {"IEditController.getParamValueByString", kGain, 0},
      {"IEditController.normalizedParamToPlain", kGain, 0.5},
      {"IEditController.plainParamToNormalized", kGain, 0.75},
      {"IEditController.getParamNormalized", kMix, 0.375},
      {"IEditController.setParamNormalized", kGain, 1.5},
      {"IEditController.setComponentHandler", 1, 0},
      {"IEditController.setComponentHandler", 0, 0},
      {"IEditController.createView", 0, 0},
      {"IEditController.getState", 0, 0},
      {"IComponent.getState", 0, 0},
      {"IEditController.setState", 0, 0},
      {"IComponent.setState", static_cast<int64_t>(state.data.size()), 0},
      {"IEditController.setComponentState", 0, 0},
      {"IComponent.setState", static_cast<int64_t>(state.data.size()), 0},
  };
  ASSERT_EQ(p->calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(p->calls[i].Method, want[i].method) << i;
    EXPECT_EQ(p->calls[i].Int[0], want[i].i0) << want[i].method;
    EXPECT_EQ(p->calls[i].Int[1], 0) << want[i].method;
    EXPECT_EQ(p->calls[i].Float, want[i].f) << want[i].method;
  }
}

TEST(EditController, ControllerStateIsTheComponentStateWithoutAnEditorStateOfItsOwn) {
  Instance inst(kEffectID);
  TestProcessor* p = effectPlugin->last.load();
  p->Parameters().Get(kGain)->SetNormalized(0.125);
  FakeStream component, controller;
  ASSERT_EQ(inst.component->vtbl->getState(inst.component, &component), kResultOk);
  ASSERT_EQ(inst.controller->vtbl->getState(inst.controller, &controller), kResultOk);
  EXPECT_EQ(controller.data, component.data);
  // Moved away from the saved 0.125, so that reading 0.125 again can only come from the load.
  p->Parameters().Get(kGain)->SetNormalized(0.9);
  controller.pos = 0;
  ASSERT_EQ(inst.controller->vtbl->setState(inst.controller, &controller), kResultOk);
  EXPECT_EQ(p->Parameters().GetNormalized(kGain).first, 0.125);
  // Three bytes that are no valid state must be refused as a whole, with the parameter still at
  // the value loaded before.
  FakeStream bad(std::vector<uint8_t>{1, 2, 3});
  EXPECT_EQ(inst.controller->vtbl->setState(inst.controller, &bad), kResultFalse);
  EXPECT_EQ(p->Parameters().GetNormalized(kGain).first, 0.125);
  EXPECT_EQ(inst.controller->vtbl->setState(inst.controller, nullptr), kResultFalse);
  EXPECT_EQ(inst.controller->vtbl->getState(inst.controller, nullptr), kResultFalse);
}

TEST(EditController, AProcessorsOwnEditorStateTravelsInOneWrite) {
  Instance inst(kEditorStateID);
  EditorStateProcessor* p = editorStatePlugin->last.load();
  IEditController* ec = inst.controller;
  FakeStream out;
  ASSERT_EQ(ec->vtbl->getState(ec, &out), kResultOk);
  // These bytes come from the processor itself; the component state isn't mixed in.
  EXPECT_EQ(out.data, (std::vector<uint8_t>{'e', 'd'}));
  EXPECT_EQ(out.writes, 1);
  FakeStream in(std::vector<uint8_t>{'a', 'b', 'c'});
  ASSERT_EQ(ec->vtbl->setState(ec, &in), kResultOk);
  EXPECT_EQ(p->editorState, (std::vector<uint8_t>{'a', 'b', 'c'}));

  struct Case {
    const char* what;
    std::function<void(FakeStream&)> spoil;
  };
  // Each case begins with a fresh stream holding 'o', 'k' and spoils it in one way. In the second
  // the bytes stay as they were, so the refusal comes from the read error alone. Either way the
  // state loaded before, 'a', 'b', 'c', has to survive.
  const Case loads[] = {
      {"refused bytes", [](FakeStream& s) { s.data = {'X', 'y'}; }},
      {"failing read", [](FakeStream& s) { s.readResult = kInternalError; }},
  };
  for (const Case& c : loads) {
    FakeStream s(std::vector<uint8_t>{'o', 'k'});
    c.spoil(s);
    EXPECT_EQ(ec->vtbl->setState(ec, &s), kResultFalse) << c.what;
    EXPECT_EQ(p->editorState, (std::vector<uint8_t>{'a', 'b', 'c'})) << c.what;
  }
  FakeStream shortWrite;
  // One byte less than the two-byte state, so the stream takes only part of it. A cut-off state
  // must be reported as a failure, or the host would keep it as a complete one.
  shortWrite.writeLimit = 1;
  EXPECT_EQ(ec->vtbl->getState(ec, &shortWrite), kResultFalse);
  // Left until the end because the flag stays set and affects later saves by this processor.
  p->failSave = true;
  FakeStream failed;
  EXPECT_EQ(ec->vtbl->getState(ec, &failed), kResultFalse);
  EXPECT_EQ(ec->vtbl->setState(ec, nullptr), kResultFalse);
  EXPECT_EQ(ec->vtbl->getState(ec, nullptr), kResultFalse);
}

// Both handlers are declared outside the inner block so that they outlive the instance and their
// counts can still be read after it is gone. Replacing a with b takes a from 1 to 0 and b to 1;
// the end of the instance then brings b back to 0.
TEST(EditController, TheHandlerIsRetainedUntilReplacedOrTheLastRelease) {
  FakeHandler a, b;
  {
    Instance inst(kEffectID);
    IEditController* ec = inst.controller;
    ASSERT_EQ(ec->vtbl->setComponentHandler(ec, &a), kResultOk);
    EXPECT_EQ(a.refs, 1);
    ASSERT_EQ(ec->vtbl->setComponentHandler(ec, &b), kResultOk);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 1);
  }
  EXPECT_EQ(b.refs, 0) << "the final release lets go of the handler";
}

TEST(MidiMapping, IsOfferedOnlyByAMappingProcessor) {
  Instance plain(kEffectID);
  EXPECT_EQ(plain.Face<IMidiMapping>(), nullptr);

  Instance inst(kMappingID);
  // The pointer comes with a reference of its own, which is why the test ends with a Release.
  IMidiMapping* m = inst.Face<IMidiMapping>();
  ASSERT_NE(m, nullptr);
  ParamID id = 0;
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 3, 7, &id), kResultOk);
  EXPECT_EQ(id, kGain);
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 3, kPitchBend, &id), kResultOk);
  EXPECT_EQ(id, kMix);
  // Each of these calls breaks one limit: the first controller number past the end, channel 16
  // where 0 to 15 exist, and a second bus where there is only bus 0.
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 3, kCountCtrlNumber, &id), kResultFalse);
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 16, 7, &id), kResultFalse);
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 1, 0, 7, &id), kResultFalse);
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 0, 1, &id), kResultFalse) << "kNoParamId";
  EXPECT_EQ(m->vtbl->getMidiControllerAssignment(m, 0, 0, 7, nullptr), kInvalidArgument);
  // The three that arrive are controller 7, pitch bend, and controller 1, which is a valid
  // question that the processor answers with no parameter.
  EXPECT_EQ(mappingPlugin->last.load()->asked.size(), 3u) << "only valid queries and no null pointer reach the processor";
  Release(m);
}

}  // namespace
}  // namespace pelmor::testing
