/*
 * Covers the per-block context that carries audio channels, parameter changes and scratch buffers
 * to the processing code. Its buffers are sized once from ContextSizes at construction, so a full
 * change array merges or drops entries instead of growing. Changes are added in arrival order,
 * sorted by sample offset, and applied one at a time to the registry, which may be null.
 */
#include "framework/process/context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/param/builder.h"
#include "framework/param/registry.h"

namespace pelmor::process {
namespace {

TEST(Context, NumSamplesPrefersTheAuthoritativeLength) {
  Context ctx(ContextSizes{}, nullptr);
  EXPECT_EQ(ctx.NumSamples(), 0);
  float in[8] = {}, out[4] = {};
  // Without an explicit length, the first source found counts: input channels come before output
  // channels, so adding the 8-sample input overrides the 4-sample output.
  ctx.Output.push_back(Channel(out, 4));
  EXPECT_EQ(ctx.NumSamples(), 4);
  ctx.Input.push_back(Channel(in, 8));
  EXPECT_EQ(ctx.NumSamples(), 8);
  ctx.SetNumSamples(3);
  EXPECT_EQ(ctx.NumSamples(), 3);
  // A negative length becomes 0; it does not fall back to the channel lengths.
  ctx.SetNumSamples(-5);
  EXPECT_EQ(ctx.NumSamples(), 0);
}

TEST(Context, AFullChangeArrayCoalescesTheLatestEntryOrDrops) {
  ContextSizes sizes;
  sizes.ChangeCapacity = 3;
  Context ctx(sizes, nullptr);
  ctx.AddParameterChange(1, 0.1, 0);
  ctx.AddParameterChange(2, 0.2, 5);
  ctx.AddParameterChange(1, 0.3, 9);
  ctx.AddParameterChange(1, 0.4, 12);  // merges into the entry at index 2
  ctx.AddParameterChange(3, 0.5, 1);   // no entry for 3: dropped
  ASSERT_EQ(ctx.ChangeCount(), 3);
  // The newest entry for the ID takes both the new value and the new offset. The older entry at
  // index 0 keeps 0.1, so the earlier part of the automation is not lost.
  EXPECT_EQ(ctx.ParameterChanges()[2].Value, 0.4);
  EXPECT_EQ(ctx.ParameterChanges()[2].SampleOffset, 12);
  EXPECT_EQ(ctx.ParameterChanges()[0].Value, 0.1);
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 1);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 1);
  // The reset clears the two counters along with the changes.
  ctx.ResetParameterChanges();
  EXPECT_EQ(ctx.ChangeCount() + ctx.CoalescedParameterChanges() + ctx.DroppedParameterChanges(), 0);
}

TEST(Context, SortsChangesStablyByOffset) {
  for (int n : {2, 5, 33, 200, 1000}) {
    ContextSizes sizes;
    sizes.ChangeCapacity = n;
    Context ctx(sizes, nullptr);
    // The offsets are scrambled and repeat every 17 entries, starting 0, 14, 11, 8, so the larger
    // sizes contain many ties. IDs grow in arrival order, which lets the check below see whether
    // tied entries were swapped.
    for (int i = 0; i < n; ++i) ctx.AddParameterChange(static_cast<uint32_t>(i), 0, (i * 7919) % 17);
    ctx.SortParameterChanges();
    const auto c = ctx.ParameterChanges();
    for (size_t i = 1; i < c.size(); ++i) {
      ASSERT_LE(c[i - 1].SampleOffset, c[i].SampleOffset) << n;
      if (c[i - 1].SampleOffset == c[i].SampleOffset) {
        ASSERT_LT(c[i - 1].ParamID, c[i].ParamID) << n << ": equal offsets keep arrival order";
      }
    }
  }
}

TEST(Context, AppliesChangesToKnownParametersOnly) {
  param::Registry reg;
  std::vector<std::unique_ptr<param::Parameter>> params;
  params.push_back(param::New(4, "A").MustBuild());
  ASSERT_TRUE(reg.Add(std::move(params)).Ok());
  Context ctx(ContextSizes{}, &reg);
  EXPECT_EQ(ctx.ApplyParameterChange({4, 0.25, 0}), reg.Get(4)) << "the parameter set";
  EXPECT_EQ(reg.GetNormalized(4).first, 0.25);
  // Applying goes through the parameter's own rules: 3.0 is clamped to 1, and the NaN that follows
  // is ignored.
  ctx.ApplyParameterChange({4, 3.0, 0});
  EXPECT_EQ(reg.GetNormalized(4).first, 1.0);
  ctx.ApplyParameterChange({4, std::nan(""), 0});
  EXPECT_EQ(reg.GetNormalized(4).first, 1.0);
  EXPECT_EQ(ctx.ApplyParameterChange({9, 0.5, 0}), nullptr);  // unknown: nothing happens
  Context none(ContextSizes{}, nullptr);
  EXPECT_EQ(none.ApplyParameterChange({4, 0.5, 0}), nullptr);
}

TEST(Context, IsSizedWhenBuilt) {
  ContextSizes sizes;
  sizes.BlockSize = 256;
  sizes.ChangeCapacity = 128;
  Context ctx(sizes, nullptr);
  EXPECT_EQ(ctx.WorkBuffer().size(), 256u);
  EXPECT_EQ(ctx.TempBuffer().size(), 256u);
  // Work buffers must have exactly the block size, whereas reserved lists only need enough
  // capacity, hence the weaker comparison.
  EXPECT_GE(ctx.SampleIn().capacity(), 32u);
  EXPECT_GE(ctx.EventScratch().capacity(), 64u);
  EXPECT_GE(ctx.InputEvents().Capacity(), 128u);
  EXPECT_EQ(ctx.ChangeCapacity(), 128);
  EXPECT_EQ(ctx.Buses, nullptr);
}

}  // namespace
}  // namespace pelmor::process
