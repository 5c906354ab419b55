/*
 * Takes apart the bytes that VstPreset writes: a 48-byte header, the component and controller
 * chunks, then a list that locates them. A last test checks the user's preset folder.
 */
#include "tools/files/vstpreset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pelmor::files {
namespace {

// Starts at the highest byte and shifts it up, so the result does not depend on the machine's byte
// order.
uint64_t Little(const std::string& s, size_t at, size_t bytes) {
  uint64_t v = 0;
  for (size_t i = bytes; i-- > 0;) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(VstPreset, HeaderChunksAndListLittleEndian) {
  const vst3::Uid cid = vst3::Uid::FromWords(0x79A951DE, 0x0B144532, 0x8FB66F1D, 0x97EECEDD);
  const std::string comp = "component state", cont = "ctl";
  const std::string p = VstPreset(cid, comp, cont);
  // With chunks of 15 and 3 bytes the list starts at 48 + 18 = 66 and the file ends at 66 + 8 + 40
  // = 114.
  ASSERT_EQ(p.size(), 48 + comp.size() + cont.size() + 8 + 2 * 20);
  EXPECT_EQ(p.substr(0, 4), "VST3");
  EXPECT_EQ(Little(p, 4, 4), 1u);
  EXPECT_EQ(p.substr(8, 32), "79A951DE0B1445328FB66F1D97EECEDD");
  const size_t list = Little(p, 40, 8);
  EXPECT_EQ(list, 48 + comp.size() + cont.size());
  EXPECT_EQ(p.substr(list, 4), "List");
  EXPECT_EQ(Little(p, list + 4, 4), 2u);
  const struct {
    const char* id;
    const std::string* bytes;
  } chunks[] = {{"Comp", &comp}, {"Cont", &cont}};
  for (size_t e = 0; e < 2; ++e) {
    // An entry is 20 bytes: a 4-byte id, an 8-byte offset and an 8-byte size.
    const size_t at = list + 8 + 20 * e;
    EXPECT_EQ(p.substr(at, 4), chunks[e].id);
    EXPECT_EQ(p.substr(Little(p, at + 4, 8), Little(p, at + 12, 8)), *chunks[e].bytes) << chunks[e].id;
  }
}

TEST(VstPreset, TheUserFolderIsUnderHomeByVendorAndClass) {
  EXPECT_EQ(VstPresetFolder("/home/u", "Tarnwick", "Crosstalk Cancellation"),
            "/home/u/.vst3/presets/Tarnwick/Crosstalk Cancellation");
}

}  // namespace
}  // namespace pelmor::files
