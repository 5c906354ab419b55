/*
 * Turns manifest text into entries line by line and stops at the first faulty line. Blank and
 * comment lines are counted too, so the number in an error is the line's place in the text. The
 * embedded manifest goes through the same parser, and its entries then last for the rest of the
 * process.
 */
#include "panel/fontstore/manifest.h"

#include <charconv>

#include "core/format.h"
#include "core/text.h"
#include "panel/fontstore/embedded.h"

namespace pelmor::fontstore {
namespace {

// A decimal signed 64-bit integer with an optional sign, nothing else.
core::Result<int64_t> readInt(std::string_view text) {
  std::string_view digits = text;
  // from_chars accepts a minus sign but no plus, so a plus is stripped first. "+-5" would then
  // read as -5, which the last check below rejects.
  const bool plus = !digits.empty() && digits[0] == '+';
  if (plus) digits.remove_prefix(1);
  int64_t v = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, ec] = std::from_chars(digits.data(), end, v);
  if (ec == std::errc::result_out_of_range) return core::Errorf("parsing %q: value out of range", text);
  if (ec != std::errc() || stop != end || (plus && digits[0] == '-')) {
    return core::Errorf("parsing %q: invalid syntax", text);
  }
  return v;
}

}  // namespace

core::Result<std::vector<Entry>> ParseManifest(std::string_view text) {
  std::vector<Entry> entries;
  int number = 0;
  size_t pos = 0;
  // Text that ends in a newline gives one more, empty line, which is skipped; after the last line
  // pos exceeds the size and the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    const std::string_view trimmed = core::TrimSpace(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::vector<std::string_view> fields = core::Fields(trimmed);
    if (fields.size() != 4 || fields[0].size() != 64) {
      return core::Errorf("fontstore: manifest line %d: want SHA-256, size, store path and staged path", number);
    }
    core::Result<int64_t> size = readInt(fields[1]);
    if (!size) return core::Errorf("fontstore: manifest line %d: %v", number, size.Err());
    entries.push_back(Entry{std::string(fields[0]), *size, std::string(fields[2]), std::string(fields[3])});
  }
  return entries;
}

const std::vector<Entry>& Manifest() {
  // Initialising a local static is thread-safe, so concurrent first calls still parse once.
  static const std::vector<Entry> entries = [] {
    const std::span<const uint8_t> bytes = Embedded(pelmor_font_manifest, pelmor_font_manifest_end);
    core::Result<std::vector<Entry>> parsed =
        ParseManifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed) core::Fatal("fontstore: embedded manifest: " + parsed.Err().String());
    return std::move(parsed).Value();
  }();
  return entries;
}

}  // namespace pelmor::fontstore
