/*
 * Checks the crosstalk effect's class object directly, with no host or module in between: the
 * identity it reports, the class ID derived from that identity, and the processors it creates.
 * GetInfo supplies the ID string that the class ID test feeds to the generator. Extensions are
 * probed with dynamic_cast, so what a processor inherits decides what it offers.
 */
#include "auralind/product.h"

#include <gtest/gtest.h>

#include <memory>

#include "auralind/processor.h"
#include "framework/plugin/contract.h"
#include "runtime/class_id.h"

namespace auralind {
namespace {

namespace plugin = pelmor::plugin;

TEST(Product, TheClassDescribesTheEffect) {
  const plugin::Info info = crosstalkCancellation{}.GetInfo();
  EXPECT_EQ(info.ID, "com.tarnwick.auralind.crosstalk");
  EXPECT_EQ(info.Name, "Crosstalk Cancellation");
  EXPECT_EQ(info.Version, "1.0.0");
  EXPECT_EQ(info.Vendor, "Tarnwick");
  EXPECT_EQ(info.Category, "Fx|Spatial");
  EXPECT_TRUE(plugin::ValidateUID(info).Ok());
}

// Saved host projects look the plug-in up by these bytes: they never change.
TEST(Product, TheClassIdIsPinned) {
  // The class ID is computed from the ID string alone, so editing that string changes the bytes
  // even when nothing else moves.
  const pelmor::vst3::Uid cid = pelmor::runtime::GenerateDeterministicUID(crosstalkCancellation{}.GetInfo().ID);
  const uint8_t want[16] = {0x79, 0xa9, 0x51, 0xde, 0x0b, 0x14, 0x45, 0x32,
                            0x8f, 0xb6, 0x6f, 0x1d, 0x97, 0xee, 0xce, 0xdd};
  EXPECT_TRUE(pelmor::vst3::SameUid(want, cid));
}

TEST(Product, EveryInstanceGetsItsOwnProcessor) {
  const crosstalkCancellation cls;
  std::unique_ptr<plugin::Processor> a = cls.CreateProcessor(), b = cls.CreateProcessor();
  ASSERT_NE(dynamic_cast<processor*>(a.get()), nullptr);
  ASSERT_NE(dynamic_cast<processor*>(b.get()), nullptr);
  EXPECT_NE(a->GetParameters(), b->GetParameters());
  // Moving one instance's gain to 1 must leave the other at its default; a parameter set shared by
  // both would carry the change across.
  a->GetParameters()->Get(kOutputGain)->SetNormalized(1);
  EXPECT_EQ(b->GetParameters()->Get(kOutputGain)->GetNormalized(),
            b->GetParameters()->Get(kOutputGain)->DefaultValue);
}

TEST(Product, TheProcessorOffersExactlyItsExtensions) {
  std::unique_ptr<plugin::Processor> p = crosstalkCancellation{}.CreateProcessor();
  EXPECT_NE(dynamic_cast<plugin::FactoryProgramProvider*>(p.get()), nullptr);
  EXPECT_NE(dynamic_cast<plugin::AutomationParameterProcessor*>(p.get()), nullptr);
  EXPECT_NE(dynamic_cast<plugin::ControllerParameterProcessor*>(p.get()), nullptr);
  EXPECT_NE(dynamic_cast<plugin::StatefulProcessor*>(p.get()), nullptr);
  // A null p would pass each check from here on; the four casts above rule that out.
  EXPECT_EQ(dynamic_cast<plugin::HostCallObserver*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::TerminatingProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::OutputEventCapacityProvider*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::ProcessingStateProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::LatencyChangeProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::MIDIControllerMapper*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<plugin::EditorStateProvider*>(p.get()), nullptr);
}

}  // namespace
}  // namespace auralind
