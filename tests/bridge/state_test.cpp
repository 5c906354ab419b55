/*
 * Saves and loads component state through streams and checks what reaches the parameters and the
 * host. Each test takes the processor behind its instance from a plugin's last pointer, which has
 * to be read before another instance of that class is created. It then sets parameters on the
 * processor directly, moves the state with getState and setState, and compares the values. The
 * latency test also follows the restart requests and the reference count of the host's handler.
 */
#include <gtest/gtest.h>

#include "test_host.h"
#include "vst3/fake_stream.h"
#include "vst3/memory_stream.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

TEST(ComponentState, RoundTripsThroughHostStreams) {
  Instance a(kEffectID);
  TestProcessor* pa = effectPlugin->last.load();
  pa->Parameters().Get(kGain)->SetNormalized(0.125);
  pa->Parameters().Get(kMix)->SetNormalized(0.75);
  MemoryStream* saved = MemoryStream::Create(true);
  ASSERT_EQ(a.component->vtbl->getState(a.component, saved), kResultOk);
  // An 18-byte header and 12 bytes for each of the two parameters make 42 bytes.
  EXPECT_EQ(saved->Size(), 18 + 2 * 12);

  Instance b(kEffectID);
  TestProcessor* pb = effectPlugin->last.load();
  saved->vtbl->seek(saved, 0, kIBSeekSet, nullptr);
  ASSERT_EQ(b.component->vtbl->setState(b.component, saved), kResultOk);
  EXPECT_EQ(pb->Parameters().GetNormalized(kGain).first, 0.125);
  EXPECT_EQ(pb->Parameters().GetNormalized(kMix).first, 0.75);

  // The same through the controller face.
  FakeStream copy(std::vector<uint8_t>(saved->Bytes().begin(), saved->Bytes().end()));
  // Moves the gain off the saved value, so that reading 0.125 again proves the second load took
  // effect.
  pb->Parameters().Get(kGain)->SetNormalized(0.9);
  ASSERT_EQ(b.controller->vtbl->setComponentState(b.controller, &copy), kResultOk);
  EXPECT_EQ(pb->Parameters().GetNormalized(kGain).first, 0.125);
  saved->vtbl->release(saved);
}

TEST(ComponentState, FailingStreamsAndBadBytesChangeNothing) {
  Instance inst(kEffectID);
  TestProcessor* p = inst.component ? effectPlugin->last.load() : nullptr;
  FakeStream good;
  ASSERT_EQ(inst.component->vtbl->getState(inst.component, &good), kResultOk);
  p->Parameters().Get(kGain)->SetNormalized(0.3);

  struct Case {
    const char* what;
    std::function<void(FakeStream&)> spoil;
  };
  // The truncated case keeps 20 bytes, which is past the 18-byte header but inside the first
  // parameter's 12 bytes.
  const Case cases[] = {
      {"read fails", [](FakeStream& s) { s.readResult = kInternalError; }},
      {"truncated", [](FakeStream& s) { s.data.resize(20); }},
      {"wrong magic", [](FakeStream& s) { s.data[0] = 'X'; }},
      {"lying count", [](FakeStream& s) { s.reportExtra = 3; }},
      {"empty", [](FakeStream& s) { s.data.clear(); }},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so one fault does not carry over into the next case.
    FakeStream s(good.data);
    c.spoil(s);
    EXPECT_EQ(inst.component->vtbl->setState(inst.component, &s), kResultFalse) << c.what;
    EXPECT_EQ(p->Parameters().GetNormalized(kGain).first, 0.3) << c.what;
  }

  FakeStream shortWrite;
  shortWrite.writeLimit = 10;
  EXPECT_EQ(inst.component->vtbl->getState(inst.component, &shortWrite), kResultFalse);
  FakeStream failing;
  failing.writeResult = kResultFalse;
  EXPECT_EQ(inst.component->vtbl->getState(inst.component, &failing), kResultFalse);
}

TEST(ComponentState, ALatencyChangeFromALoadedStateIsReportedToTheHost) {
  auto inst = std::make_unique<Instance>(kLatencyID);
  LatencyProcessor* p = latencyPlugin->last.load();
  FakeHandler handler;
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, &handler), kResultOk);
  EXPECT_EQ(handler.refs, 1) << "the handler is retained";

  p->Parameters().Get(kMix)->SetNormalized(0.5);
  FakeStream state;
  ASSERT_EQ(inst->component->vtbl->getState(inst->component, &state), kResultOk);
  // Puts the mix back to 0 so that the load below really changes the latency: the saved mix of 0.5
  // gives 50 samples.
  p->Parameters().Get(kMix)->SetNormalized(0.0);

  state.pos = 0;
  ASSERT_EQ(inst->component->vtbl->setState(inst->component, &state), kResultOk);
  EXPECT_EQ(inst->audio->vtbl->getLatencySamples(inst->audio), 50u);
  ASSERT_EQ(handler.restarts.size(), 1u);
  EXPECT_EQ(handler.restarts[0], kLatencyChanged);

  state.pos = 0;
  ASSERT_EQ(inst->component->vtbl->setState(inst->component, &state), kResultOk);
  EXPECT_EQ(handler.restarts.size(), 1u) << "an unchanged latency is not reported";

  ASSERT_TRUE(p->notifier);
  p->notifier();
  EXPECT_EQ(handler.restarts.size(), 2u) << "the processor's own notifier reaches the host";

  FakeHandler other;
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, &other), kResultOk);
  EXPECT_EQ(handler.refs, 0) << "the previous handler is released";
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, nullptr), kResultOk);
  EXPECT_EQ(other.refs, 0);
  // Installs the handler once more so that the instance still holds a reference when it is
  // destroyed.
  ASSERT_EQ(inst->controller->vtbl->setComponentHandler(inst->controller, &other), kResultOk);
  inst.reset();
  EXPECT_EQ(other.refs, 0) << "the final release lets go of the handler";
}

}  // namespace
}  // namespace pelmor::testing
