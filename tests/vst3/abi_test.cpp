/*
 * Pins the values a VST3 host and this code must agree on byte for byte. The tests compare
 * interface ids with their expected storage order, check how an id received as raw bytes is
 * matched, and fix a few channel counts and one key code. A changed id would not stop the code
 * from compiling, but hosts would no longer find the interface.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vst3/vst3.h"

namespace pelmor::vst3 {
namespace {

// Prints the bytes in the order they lie in memory, so the result shows the storage order and not
// just the value. 16 bytes give 32 digits, and buf has room for two digits and the terminator.
std::string Hex(const Uid& id) {
  std::string s;
  char buf[4];
  for (uint8 b : id.bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    s += buf;
  }
  return s;
}

// Each id is made of four 32-bit words stored highest byte first. The third word of FUnknown,
// C0000000, must therefore appear as C0 00 00 00. Stored the other way round it would read
// 000000C0, and the id would no longer match.
TEST(InterfaceIds, AreStoredWordByWordBigEndian) {
  struct Case {
    const char* name;
    Uid id;
    const char* bytes;
  };
  const Case cases[] = {
      {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
      {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
      {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
      {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
      {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
      {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
      {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
      {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
      {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
      {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
      {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
      {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
      {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
      {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
      {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
      {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
      {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
      {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F"},
      {"IRunLoop", IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
      {"ITimerHandler", ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
      {"IEventHandler", IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
      {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
      {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
      {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
      {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"},
      {"IAudioPresentationLatency", IAudioPresentationLatency::iid, "309ECE78EB7D4FAE8B2225D909FD08B6"},
  };
  // EXPECT rather than ASSERT, so one run names each interface whose id is wrong.
  for (const Case& c : cases) EXPECT_EQ(Hex(c.id), c.bytes) << c.name;
}

TEST(InterfaceIds, CompareAsRawBytes) {
  // Exactly the 16 bytes of an id, with no terminator: ids are raw memory and may contain zero
  // bytes, so string functions do not suit them.
  char host[16];
  IComponent::iid.CopyTo(host);
  EXPECT_TRUE(SameUid(host, IComponent::iid));
  EXPECT_FALSE(SameUid(host, IAudioProcessor::iid));
  // A null id from the host counts as different and is not read.
  EXPECT_FALSE(SameUid(nullptr, IComponent::iid));
  EXPECT_EQ(Uid::FromBytes(host), IComponent::iid);
  // Flips a single bit in the last byte, which shows that the comparison runs to the end of the
  // id.
  host[15] ^= 1;
  EXPECT_FALSE(SameUid(host, IComponent::iid));
}

TEST(SpeakerArrangements, CountTheirChannels) {
  EXPECT_EQ(ChannelCount(arrangement::kEmpty), 0);
  EXPECT_EQ(ChannelCount(arrangement::kMono), 1);
  EXPECT_EQ(ChannelCount(arrangement::kStereo), 2);
  // 'A' is 65 in ASCII, so the expected key code lies 80 above the character.
  EXPECT_EQ(AsciiKeyCode('A'), 145);
}

}  // namespace
}  // namespace pelmor::vst3
