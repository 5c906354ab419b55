/*
 * Checks how bus configurations are built, queried, switched and validated, without a host or a
 * loaded module. Ready-made configurations and builder chains produce a Configuration, which is
 * then asked for counts and bus snapshots by media type, direction and index. Lookups of a missing
 * bus come back empty, while activation and validation return an error whose kind and exact text
 * are both compared. Changing a message's wording therefore breaks these tests even if the error
 * kind stays the same.
 */
#include "framework/bus/configuration.h"

#include <gtest/gtest.h>

#include "core/fatal.h"
#include "framework/bus/errors.h"

namespace pelmor::bus {
namespace {

TEST(BusConfiguration, EffectStereoHasOneStereoInputAndOutput) {
  Configuration c = NewEffectStereo();
  struct Count {
    int32_t media, dir, n;
  };
  // Unknown media types (7, -1) and an unknown direction (5) must count as zero buses, just like
  // the valid but empty event lists.
  const Count counts[] = {{kAudio, kInput, 1}, {kAudio, kOutput, 1}, {kEvent, kInput, 0},
                          {kEvent, kOutput, 0}, {7, kInput, 0},     {-1, kOutput, 0}, {kAudio, 5, 0}};
  for (const Count& k : counts) EXPECT_EQ(c.GetBusCount(k.media, k.dir), k.n) << k.media << "/" << k.dir;

  auto out = c.GetBusInfo(kAudio, kOutput, 0);
  // The lines below dereference the result, so a missing bus has to end the test here.
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Name, "Stereo Out");
  EXPECT_EQ(out->ChannelCount, 2);
  EXPECT_EQ(out->BusType, kMain);
  EXPECT_TRUE(out->Active());
  EXPECT_EQ(c.GetBusInfo(kAudio, kInput, 0)->Name, "Stereo In");

  Configuration plain = Stereo();
  EXPECT_EQ(plain.GetBusInfo(kAudio, kInput, 0)->Name, "Stereo In");
  EXPECT_EQ(plain.GetBusInfo(kAudio, kOutput, 0)->ChannelCount, 2);
}

TEST(BusConfiguration, ActivationChangesSnapshotsButNotTheDefault) {
  Configuration c = NewEffectStereo();
  // Taken before the switch on purpose: its IsActive must still read true once the bus is off.
  auto before = c.GetBusInfo(kAudio, kOutput, 0);
  // An error converts to true, so a false result means the switch succeeded.
  ASSERT_FALSE(c.SetBusActive(kAudio, kOutput, 0, false));
  auto after = c.GetBusInfo(kAudio, kOutput, 0);
  EXPECT_FALSE(after->Active());
  EXPECT_FALSE(after->IsActive);
  EXPECT_TRUE(after->DefaultActive());
  EXPECT_TRUE(before->IsActive) << "an older snapshot holds the activity it was taken with";
  EXPECT_TRUE(c.GetBusInfo(kAudio, kInput, 0)->Active()) << "other buses are untouched";

  Info loose;  // no shared flag: IsActive is the activity and the default
  loose.IsActive = true;
  loose.SetActive(false);
  EXPECT_FALSE(loose.Active());
  EXPECT_FALSE(loose.DefaultActive());
}

TEST(BusConfiguration, MissingBusesAreNotFound) {
  // Indexes run separately per direction: 1 finds "Side" among the two audio inputs, yet is past
  // the end for the single output.
  Configuration c = NewBuilder().WithStereoInput("In").WithAudioInput("Side", 1).WithStereoOutput("Out").MustBuild();
  EXPECT_EQ(c.GetBusInfo(kAudio, kInput, 1)->Name, "Side");
  struct Case {
    int32_t media, dir, index;
    const char* text;
  };
  const Case cases[] = {
      {kAudio, kOutput, 1, "bus not found: mediaType=0, direction=1, index=1"},
      {kAudio, kInput, -1, "bus not found: mediaType=0, direction=0, index=-1"},
      {kEvent, kInput, 0, "bus not found: mediaType=1, direction=0, index=0"},
      {9, kOutput, 0, "bus not found: mediaType=9, direction=1, index=0"},
      {kAudio, 2, 0, "bus not found: mediaType=0, direction=2, index=0"},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(c.GetBusInfo(k.media, k.dir, k.index)) << k.text;
    // The empty lookup gives no reason; this call with the same three values must name them in its
    // error.
    core::Error err = c.SetBusActive(k.media, k.dir, k.index, true);
    EXPECT_TRUE(err.Is(ErrBusNotFound)) << k.text;
    EXPECT_EQ(err.Text(), k.text);
  }
}

TEST(BusConfiguration, ValidationRequiresAMainOutputAndOneTo32Channels) {
  struct Case {
    const char* what;
    Builder builder;
    const core::ErrorKind* kind;  // null: valid
    const char* text;
  };
  // The channel limits are tested on both sides: 32 passes and 33 fails. "Mute" sits beside a
  // valid stereo output, so only its zero channels can be rejected.
  Case cases[] = {
      {"inputs only", NewBuilder().WithStereoInput("In"), &ErrNoMainOutputBus,
       "configuration must have at least one main output bus (audio or event)"},
      {"empty", NewBuilder(), &ErrNoMainOutputBus,
       "configuration must have at least one main output bus (audio or event)"},
      {"aux output only", NewBuilder().WithBus(Info::Make(kAudio, kOutput, 2, "Aux", kAux)), &ErrNoMainOutputBus,
       "configuration must have at least one main output bus (audio or event)"},
      {"33 channels", NewBuilder().WithAudioOutput("Wide", 33), &ErrChannelCountTooHigh,
       "channel count exceeds maximum: 33 exceeds 32 for bus \"Wide\""},
      {"no channels", NewBuilder().WithStereoOutput("Out").WithAudioInput("Mute", 0), &ErrInvalidChannelCount,
       "invalid channel count 0 for bus \"Mute\""},
      {"negative channels", NewBuilder().WithAudioOutput("Neg", -2), &ErrInvalidChannelCount,
       "invalid channel count -2 for bus \"Neg\""},
      {"32 channels", NewBuilder().WithAudioOutput("Max", 32), nullptr, ""},
      {"event output is a main output", NewBuilder().WithEventOutput("MIDI Out", 16).WithAudioInput("In", 1), nullptr,
       ""},
      {"event buses are not channel-checked", NewBuilder().WithStereoOutput("Out").WithEventInput("MIDI", 0), nullptr,
       ""},
  };
  for (Case& c : cases) {
    core::Error err = c.builder.Validate();
    if (!c.kind) {
      EXPECT_FALSE(err) << c.what << ": " << err.Text();
      EXPECT_NO_THROW(c.builder.MustBuild()) << c.what;
      // Valid cases stop here, since the checks below dereference the null kind.
      continue;
    }
    EXPECT_TRUE(err.Is(*c.kind)) << c.what;
    EXPECT_EQ(err.Text(), c.text) << c.what;
    // MustBuild throws for the same builder whose Validate merely returned the error.
    EXPECT_THROW(c.builder.MustBuild(), core::FatalError) << c.what;
  }
  EXPECT_EQ(NewBuilder().WithEventOutput("E", 1).MustBuild().GetBusCount(kEvent, kOutput), 1);
}

}  // namespace
}  // namespace pelmor::bus
