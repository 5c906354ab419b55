#include "panel/panelskin/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "core/fatal.h"
#include "core/format.h"
#include "core/text.h"
#include "raster/pixfmt/blender/blender_rgba8_plain.h"

namespace pelmor::panelskin {

struct ParsedFont {
  std::span<const uint8_t> data;
};

namespace {

// FreeType allocates through operator new, like the rest of the program.
void* ftAlloc(FT_Memory, long size) { return ::operator new(size_t(size), std::nothrow); }
void ftFree(FT_Memory, void* block) { ::operator delete(block); }
void* ftRealloc(FT_Memory, long current, long size, void* block) {
  void* p = ::operator new(size_t(size), std::nothrow);
  if (p == nullptr) return nullptr;
  if (block != nullptr) {
    std::memcpy(p, block, size_t(std::min(current, size)));
    ::operator delete(block);
  }
  return p;
}

// The process's one FreeType library. Opening and closing faces goes
// through its lock; a face itself is used by one thread at a time.
struct Library {
  FT_MemoryRec_ memory{nullptr, ftAlloc, ftFree, ftRealloc};
  FT_Library lib = nullptr;
  std::mutex mu;

  Library() {
    if (FT_New_Library(&memory, &lib) != 0) core::Fatal("panelskin: FreeType does not start");
    FT_Add_Default_Modules(lib);
  }

  FT_Face open(std::span<const uint8_t> data) {
    std::lock_guard lock(mu);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, data.data(), FT_Long(data.size()), 0, &face) != 0) return nullptr;
    return face;
  }
  void close(FT_Face face) {
    std::lock_guard lock(mu);
    FT_Done_Face(face);
  }
};

Library& library() {
  static Library* lib = new Library;  // lives as long as the process
  return *lib;
}

struct SpanTarget {
  const Image* dst;
  int originX;
  int baseline;
  raster::Color colour;
};

void blendSpans(int y, int count, const FT_Span* spans, void* user) {
  const SpanTarget& t = *static_cast<const SpanTarget*>(user);
  const Rect& b = t.dst->Bounds();
  const int row = t.baseline - 1 - y;
  if (row < b.Y0 || row >= b.Y1) return;
  for (int i = 0; i < count; ++i) {
    const int x0 = std::max(b.X0, t.originX + spans[i].x);
    const int x1 = std::min(b.X1, t.originX + spans[i].x + int(spans[i].len));
    if (x0 >= x1) continue;
    uint8_t* p = t.dst->At(x0, row);
    for (int x = x0; x < x1; ++x, p += 4) {
      raster::BlenderRGBA8Plain<>::BlendPix(p, t.colour.R, t.colour.G, t.colour.B, t.colour.A, spans[i].coverage);
    }
  }
}

}  // namespace

Font ParseFont(std::span<const uint8_t> data, double capitals) {
  FT_Face face = library().open(data);
  if (face == nullptr) core::Fatal("panelskin: the font cannot be parsed");
  const bool scalable = FT_IS_SCALABLE(face);
  library().close(face);
  if (!scalable) core::Fatal("panelskin: the font has no outlines");
  Font f;
  f.font_ = std::make_shared<ParsedFont>(ParsedFont{data});
  f.capitals_ = capitals;
  return f;
}

struct Face::Impl {
  FT_Face face = nullptr;
  bool kerning = false;

  ~Impl() {
    if (face != nullptr) library().close(face);
  }

  FT_UInt glyph(char32_t c) const { return FT_Get_Char_Index(face, c); }

  int64_t advance(FT_UInt g) const {
    FT_Fixed a = 0;
    if (FT_Get_Advance(face, g, FT_LOAD_NO_HINTING, &a) != 0) return 0;
    return (int64_t(a) + 512) >> 10;  // 16.16 to 26.6
  }

  int64_t kern(FT_UInt prev, FT_UInt g) const {
    if (!kerning || prev == 0) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, prev, g, FT_KERNING_UNFITTED, &k) != 0) return 0;
    return k.x;
  }
};

Face::Face(const Font& font, double pixels) : impl_(std::make_unique<Impl>()) {
  if (!font.Valid()) core::Fatal("panelskin: a face of no font");
  impl_->face = library().open(font.font_->data);
  if (impl_->face == nullptr) core::Fatal("panelskin: the font cannot be parsed");
  const double size64 = pixels * 64 + 0.5;
  const FT_F26Dot6 size = FT_F26Dot6(std::clamp(size64, 1.0, 1e7));
  if (FT_Set_Char_Size(impl_->face, 0, size, 72, 72) != 0) core::Fatal(core::Format("panelskin: no face at %g pixels", pixels));
  impl_->kerning = FT_HAS_KERNING(impl_->face);
}

Face::~Face() = default;
Face::Face(Face&& other) noexcept = default;
Face& Face::operator=(Face&& other) noexcept = default;

int64_t Face::Measure(std::string_view text) {
  int64_t w = 0;
  FT_UInt prev = 0;
  for (size_t pos = 0; pos < text.size();) {
    const FT_UInt g = impl_->glyph(core::DecodeUTF8(text, pos));
    w += impl_->kern(prev, g) + impl_->advance(g);
    prev = g;
  }
  return w;
}

void Face::Draw(const Image& dst, raster::Color colour, int64_t x64, int baseline, std::string_view text) {
  if (dst.Empty()) return;
  const Rect& b = dst.Bounds();
  int64_t pen = x64;
  FT_UInt prev = 0;
  for (size_t pos = 0; pos < text.size();) {
    const FT_UInt g = impl_->glyph(core::DecodeUTF8(text, pos));
    pen += impl_->kern(prev, g);
    prev = g;
    const int64_t step = impl_->advance(g);
    const int64_t whole = pen >> 6;  // floor
    const bool reachable = whole > INT32_MIN / 2 && whole < INT32_MAX / 2;
    if (reachable && FT_Load_Glyph(impl_->face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        impl_->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline* outline = &impl_->face->glyph->outline;
      FT_Outline_Translate(outline, FT_Pos(pen & 63), 0);
      SpanTarget target{&dst, int(whole), baseline, colour};
      FT_Raster_Params params{};
      params.source = outline;
      params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
      params.gray_spans = blendSpans;
      params.user = &target;
      params.clip_box = FT_BBox{FT_Pos(b.X0 - whole), FT_Pos(int64_t(baseline) - b.Y1), FT_Pos(b.X1 - whole),
                                FT_Pos(int64_t(baseline) - b.Y0)};
      FT_Outline_Render(library().lib, outline, &params);
    }
    pen += step;
  }
}

}  // namespace pelmor::panelskin
