// Lines of text for the plot, drawn with FreeType into an RGBA image:
// unhinted outlines at exact sub-pixel pen positions, composited over the
// pixels. The font files come from FontFile().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/result.h"
#include "raster/basics/color.h"
#include "raster/context/image.h"

namespace pelmor::measure {

inline constexpr core::ErrorKind ErrFont{"measure: no font"};

enum class Weight { Regular, Bold };

// The bytes of Liberation Sans in the given weight.
core::Result<std::string> FontFile(Weight w);

class Typeface {
 public:
  // Parses a TrueType/OpenType font file (the bytes are kept).
  static core::Result<std::unique_ptr<Typeface>> Open(std::string bytes);
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // Advance width of `text` in pixels at `size` pixels.
  double Width(std::string_view text, double size);
  // Draws `text` with its baseline starting at (x, y) pixels.
  void Draw(const raster::Image& img, double x, double y, std::string_view text, double size, raster::Color c);

 private:
  Typeface() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelmor::measure
