// Fonts and faces: the text path from a font file to pixels. A face is a
// font at one pixel size, used at 72 dots per inch (points are pixels) with
// hinting off, so glyph outlines are drawn exactly as designed, at sub-pixel
// pen positions. Widths and pen positions are in 1/64 pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "panel/panelskin/image.h"
#include "raster/basics/color.h"

namespace pelmor::panelskin {

struct ParsedFont;

// A parsed font file and the height of its capital letters as a fraction
// of the font size. Cheap to copy; the file's bytes are not copied.
class Font {
 public:
  Font() = default;
  double Capitals() const { return capitals_; }
  bool Valid() const { return font_ != nullptr; }

 private:
  friend Font ParseFont(std::span<const uint8_t> data, double capitals);
  friend class Face;
  std::shared_ptr<const ParsedFont> font_;
  double capitals_ = 0;
};

// Parses a TrueType/OpenType file whose bytes outlive the font (embedded
// data does). A file that cannot be parsed is a fatal error.
Font ParseFont(std::span<const uint8_t> data, double capitals);

// A font at a pixel size: the size in 1/64 pixels is size x 64 + 0.5,
// truncated. One thread at a time uses a face.
class Face {
 public:
  Face(const Font& font, double pixels);
  ~Face();
  Face(Face&& other) noexcept;
  Face& operator=(Face&& other) noexcept;

  // The advance width of a line of UTF-8 text: per character the kerning
  // with the previous character plus the character's advance.
  int64_t Measure(std::string_view text);
  // Draws a line of text with its pen starting at x64 (1/64 pixels) on the
  // baseline row `baseline`: each glyph's outline is rasterised with
  // anti-aliasing at the pen's exact position and its coverage composited
  // source-over in `colour` (alpha honoured), clipped to the image.
  void Draw(const Image& dst, raster::Color colour, int64_t x64, int baseline, std::string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelmor::panelskin
