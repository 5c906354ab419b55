/*
 * Decodes and resizes pictures with the stb libraries, compiled into this unit as static
 * functions. Picture yields tightly packed RGBA that Scaled can resample into a separate image; a
 * failure in either ends in core::Fatal, so callers get no error to check.
 */
#include "panel/panelskin/picture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/fatal.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace pelmor::panelskin {

Image Picture(std::span<const uint8_t> data) {
  int w = 0, h = 0, channels = 0;
  // stb takes the length as an int, so larger data is refused before the cast. The final 4 asks
  // for RGBA whatever channels the file has.
  stbi_uc* pixels = data.size() > size_t(INT32_MAX)
                        ? nullptr
                        : stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* why = stbi_failure_reason();
    core::Fatal(std::string("panelskin: decode picture: ") + (why ? why : "unknown format"));
  }
  Image img(w, h);
  // Both buffers have rows of w * 4 bytes without padding, so one copy is enough.
  std::memcpy(img.Pixels(), pixels, size_t(w) * size_t(h) * 4);
  stbi_image_free(pixels);
  return img;
}

Image Scaled(const Image& picture, int width, int height) {
  Image out(std::max(width, 1), std::max(height, 1));
  if (picture.Empty()) return out;
  // Of the 4 channels, number 3 is alpha; flags 0 mark the colours as not premultiplied.
  const int ok = stbir_resize_uint8_generic(picture.Pixels(), picture.Width(), picture.Height(), picture.Stride(),
                                            out.Pixels(), out.Width(), out.Height(), out.Stride(), 4, 3, 0,
                                            STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR,
                                            nullptr);
  if (!ok) core::Fatal("panelskin: scale picture failed");
  return out;
}

}  // namespace pelmor::panelskin
