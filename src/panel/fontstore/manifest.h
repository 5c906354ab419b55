// The font manifest: one font file a line, as "SHA-256 size store staged",
// blank lines and lines starting with "#" skipped. The store path is
// relative to the font store directory (PELMOR_FONT_DIR); the staged path is
// where the file lies in the source tree, outside version control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace pelmor::fontstore {

struct Entry {
  std::string SHA256;  // 64 hexadecimal digits
  int64_t Size = 0;    // bytes
  std::string Store;
  std::string Staged;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The entries in file order, or the first faulty line's error. The digest is
// not checked to be hexadecimal and no font file is opened.
core::Result<std::vector<Entry>> ParseManifest(std::string_view text);

// The embedded manifest, parsed once on first use (a parse error is fatal).
const std::vector<Entry>& Manifest();

}  // namespace pelmor::fontstore
