/*
 * Checks an RGBA buffer against its dimensions, has stb encode it into a string in memory and
 * passes that on to the atomic file writer. The encoder is compiled in here as static functions,
 * so its names do not clash with another copy.
 */
#include "tools/files/png.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "tools/common/fail.h"
#include "tools/files/files.h"

namespace pelmor::files {

std::optional<std::string> EncodePNG(std::span<const uint8_t> rgba, int width, int height) {
  // A 2 × 3 picture needs 24 bytes; surplus bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return std::nullopt;
  std::string bytes;
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
  };
  if (stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4) == 0) return std::nullopt;
  return bytes;
}

core::Error WritePNG(const std::string& path, std::span<const uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    return tools::Fail(ErrUnwritable, "cannot write %q: no picture", path);
  }
  // Encoding ends before a file is touched, so a failure here leaves an existing file as it was.
  std::optional<std::string> bytes = EncodePNG(rgba, width, height);
  if (!bytes) return tools::Fail(ErrUnwritable, "cannot write %q: PNG encoding failed", path);
  return WriteFileAtomic(path, *bytes);
}

}  // namespace pelmor::files
