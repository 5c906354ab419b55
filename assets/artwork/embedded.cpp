/*
 * Builds the artwork's encoded bytes into the binary and hands them out as spans, with no file
 * access or copy at run time. The assembler defines two labels per picture, the extern
 * declarations make them visible to C++, and the functions at the end turn each pair into a span.
 * The spans point at static data, so callers never free them.
 */
#include "artwork/embedded.h"

// Each picture is assembled into read-only data between a start and an end
// label; AURALIND_PICTURES_DIR is the build folder the generator wrote into.
#define AURALIND_EMBED(name, file)                                  \
  asm(".pushsection .rodata.auralind_artwork_" #name ",\"a\"\n"     \
      ".balign 16\n"                                                \
      ".globl auralind_artwork_" #name "\n"                         \
      ".hidden auralind_artwork_" #name "\n"                        \
      "auralind_artwork_" #name ":\n"                               \
      ".incbin \"" AURALIND_PICTURES_DIR "/" file "\"\n"            \
      ".globl auralind_artwork_" #name "_end\n"                     \
      ".hidden auralind_artwork_" #name "_end\n"                    \
      "auralind_artwork_" #name "_end:\n"                           \
      ".popsection\n");                                             \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t auralind_artwork_##name[]; \
  extern "C" __attribute__((visibility("hidden"))) const std::uint8_t auralind_artwork_##name##_end[];

// The name must be unique, as a second use would define the same labels twice. C linkage keeps the
// C++ name equal to the label.
AURALIND_EMBED(plate, "plate.jpg")
AURALIND_EMBED(knob, "knob.png")
AURALIND_EMBED(master, "master.png")
AURALIND_EMBED(switch_off, "switch_off.png")
AURALIND_EMBED(switch_on, "switch_on.png")

namespace auralind::pictures {

namespace {
std::span<const std::uint8_t> between(const std::uint8_t* begin, const std::uint8_t* end) {
  // Alignment precedes the start label and nothing separates the bytes from the end label, so the
  // difference is the exact file size.
  return {begin, static_cast<size_t>(end - begin)};
}
}  // namespace

std::span<const std::uint8_t> Plate() { return between(auralind_artwork_plate, auralind_artwork_plate_end); }
std::span<const std::uint8_t> Knob() { return between(auralind_artwork_knob, auralind_artwork_knob_end); }
std::span<const std::uint8_t> Master() { return between(auralind_artwork_master, auralind_artwork_master_end); }
std::span<const std::uint8_t> SwitchOff() {
  return between(auralind_artwork_switch_off, auralind_artwork_switch_off_end);
}
std::span<const std::uint8_t> SwitchOn() { return between(auralind_artwork_switch_on, auralind_artwork_switch_on_end); }

}  // namespace auralind::pictures
