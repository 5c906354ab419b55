/*
 * Finds a font file, opens it with FreeType and measures or draws lines of text. Width and Draw
 * both set the size and then go through Walk, so a measured line matches the drawn one. Positions
 * are kept in 1/64 pixel until a glyph is placed. The face has one size and one glyph slot that
 * the calls overwrite, so a Typeface must not be used from two threads at once.
 */
#include "tools/measure/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "tools/common/fail.h"
#include "tools/files/files.h"

namespace pelmor::measure {
namespace {

constexpr size_t kMaxFontBytes = 16u << 20;

// Debian's Liberation Sans 2 (fonts-liberation2), then the older series.
constexpr const char* kRegularFiles[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                         "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
constexpr const char* kBoldFiles[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};

}  // namespace

// Tries the paths in order and returns the first file that can be read. Earlier read errors are
// dropped; only the failure of all paths is reported.
core::Result<std::string> FontFile(Weight w) {
  for (const char* path : w == Weight::Bold ? kBoldFiles : kRegularFiles) {
    core::Result<std::string> bytes = files::ReadFile(path, kMaxFontBytes);
    if (bytes) return bytes;
  }
  return tools::Fail(ErrFont, "no Liberation Sans %s font for the plot (Debian package fonts-liberation2)",
                     w == Weight::Bold ? "Bold" : "Regular");
}

struct Typeface::Impl {
  // FreeType does not copy a memory font, so these bytes must stay unchanged while the face is
  // open.
  std::string bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double size = 0;

  // The face belongs to the library and goes first. The null checks cover an Open that failed
  // halfway.
  ~Impl() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  void SetSize(double px) {
    if (px == size) return;
    size = px;
    // At 72 dpi a point equals a pixel, and sizes are in 1/64: 13.5 px becomes 864. A width of 0
    // means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(px * 64.0 + 0.5), 72, 72);
  }

  // Pen advance and kerning in 1/64 pixels, character by character.
  template <class Fn>
  void Walk(std::string_view text, Fn&& glyph) {
    FT_UInt previous = 0;
    FT_Pos pen = 0;
    for (size_t pos = 0; pos < text.size();) {
      // DecodeUTF8 moves pos forward; the loop has no other step.
      const FT_UInt index = FT_Get_Char_Index(face, core::DecodeUTF8(text, pos));
      if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
        FT_Vector k{};
        if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &k) == 0) pen += k.x;
      }
      // A glyph that fails to load is left out without adding an advance. Each load overwrites
      // face->glyph, so the callback must finish with it before returning.
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
      glyph(pen, face->glyph);
      pen += face->glyph->advance.x;
      previous = index;
    }
  }
};

core::Result<std::unique_ptr<Typeface>> Typeface::Open(std::string bytes) {
  std::unique_ptr<Typeface> t(new Typeface());
  t->impl_ = std::make_unique<Impl>();
  Impl& m = *t->impl_;
  // Move the bytes in before opening the face, which keeps a pointer into them.
  m.bytes = std::move(bytes);
  if (FT_Init_FreeType(&m.library) != 0 ||
      FT_New_Memory_Face(m.library, reinterpret_cast<const FT_Byte*>(m.bytes.data()),
                         static_cast<FT_Long>(m.bytes.size()), 0, &m.face) != 0) {
    return tools::Fail(ErrFont, "the plot's font file cannot be read");
  }
  return t;
}

// Defined here because Impl is incomplete in the header.
Typeface::~Typeface() = default;

double Typeface::Width(std::string_view text, double size) {
  impl_->SetSize(size);
  FT_Pos end = 0;
  impl_->Walk(text, [&](FT_Pos pen, FT_GlyphSlot g) { end = pen + g->advance.x; });
  return static_cast<double>(end) / 64.0;
}

void Typeface::Draw(const raster::Image& img, double x, double y, std::string_view text, double size,
                    raster::Color c) {
  impl_->SetSize(size);
  // px combines origin and pen. x = 10.3 gives 658; with a pen of 100 that is 758, so the glyph
  // starts from pixel 11 (758 >> 6) with its outline shifted by 54/64 (758 & 63).
  const FT_Pos originX = static_cast<FT_Pos>(std::floor(x * 64.0));
  const int baseline = static_cast<int>(std::lround(y));  // whole pixels: crisp horizontal stems
  impl_->Walk(text, [&](FT_Pos pen, FT_GlyphSlot g) {
    if (g->format != FT_GLYPH_FORMAT_OUTLINE) return;
    // Render at the pen's sub-pixel position: shift the outline by the fraction.
    const FT_Pos px = originX + pen;
    FT_Outline_Translate(&g->outline, px & 63, 0);
    if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = g->bitmap;
    const int left = static_cast<int>(px >> 6) + g->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows count downwards.
    const int top = baseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const int yy = top + static_cast<int>(row);
      if (yy < 0 || yy >= img.Height) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int xx = left + static_cast<int>(col);
        if (xx < 0 || xx >= img.Width) continue;
        // Rows are pitch bytes apart, which can be more than the width.
        const int cover = bm.buffer[row * bm.pitch + col];
        if (cover == 0) continue;
        // Glyph coverage scaled by the colour's alpha: 128 at alpha 128 gives 64.
        const int a = cover * c.A / 255;
        uint8_t* p = img.Data.data() + (static_cast<size_t>(yy) * img.Width + xx) * 4;
        // Adding 127 rounds to nearest: 200 under black at a = 64 becomes 150. An opaque pixel
        // keeps alpha 255.
        p[0] = static_cast<uint8_t>((p[0] * (255 - a) + c.R * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * (255 - a) + c.G * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * (255 - a) + c.B * a + 127) / 255);
        p[3] = static_cast<uint8_t>(a + p[3] * (255 - a) / 255);
      }
    }
  });
}

}  // namespace pelmor::measure
