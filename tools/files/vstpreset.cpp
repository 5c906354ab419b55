/*
 * Lays out a preset file in one pass: header, the two chunks, then the list that locates them.
 * Offsets count from the start of the file.
 */
#include "tools/files/vstpreset.h"

#include <cstdint>

namespace pelmor::files {
namespace {

template <class T>
void Put(std::string& out, T v) {
  // Shifting sends the lowest byte first whatever the machine's own byte order.
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>(static_cast<uint64_t>(v) >> (8 * i) & 0xFF));
}

}  // namespace

std::string VstPreset(const vst3::Uid& cid, std::string_view component, std::string_view controller) {
  constexpr char kHex[] = "0123456789ABCDEF";
  constexpr int64_t kHeader = 4 + 4 + 32 + 8;
  std::string out = "VST3";
  Put<int32_t>(out, 1);
  for (const uint8_t b : cid.bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  const int64_t comp = kHeader;
  const int64_t cont = comp + static_cast<int64_t>(component.size());
  const int64_t list = cont + static_cast<int64_t>(controller.size());
  // The list's offset precedes the chunks, so it is computed from their sizes: 100 and 20 bytes
  // put them at 48 and 148, and the list at 168.
  Put<int64_t>(out, list);
  out.append(component);
  out.append(controller);
  out += "List";
  Put<int32_t>(out, 2);
  out += "Comp";
  Put<int64_t>(out, comp);
  Put<int64_t>(out, static_cast<int64_t>(component.size()));
  out += "Cont";
  Put<int64_t>(out, cont);
  Put<int64_t>(out, static_cast<int64_t>(controller.size()));
  return out;
}

std::string VstPresetFolder(const std::string& home, const std::string& vendor, const std::string& className) {
  return home + "/.vst3/presets/" + vendor + "/" + className;
}

}  // namespace pelmor::files
