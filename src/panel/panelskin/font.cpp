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
#include <unordered_map>
#include <vector>

#include "core/fatal.h"
#include "core/format.h"
#include "core/text.h"
#include "raster/pixfmt/blender/blender_rgba8_plain.h"

namespace pelmor::panelskin {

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

// The FreeType library, held by every font and face made with it and freed
// with the last of them: the module's fonts and face caches are static
// objects, so at the latest when the module is unloaded. Opening and
// closing faces goes through its lock; a face itself is used by one thread
// at a time.
struct Library {
  FT_MemoryRec_ memory{nullptr, ftAlloc, ftFree, ftRealloc};
  FT_Library lib = nullptr;
  std::mutex mu;

  Library() {
    if (FT_New_Library(&memory, &lib) != 0) core::Fatal("panelskin: FreeType does not start");
    FT_Add_Default_Modules(lib);
  }
  ~Library() { FT_Done_Library(lib); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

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

std::mutex libraryMu;
std::weak_ptr<Library> sharedLibrary;  // guarded by libraryMu

// The library in use, or a new one when no font or face holds one.
std::shared_ptr<Library> library() {
  std::lock_guard lock(libraryMu);
  std::shared_ptr<Library> lib = sharedLibrary.lock();
  if (lib == nullptr) {
    lib = std::make_shared<Library>();
    sharedLibrary = lib;
  }
  return lib;
}

// The coverage of one glyph at one sub-pixel offset: `width` x `height`
// bytes, its top-left pixel `left` right of the pen and `top` rows above the
// baseline.
struct mask {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

void storeSpans(int y, int count, const FT_Span* spans, void* user) {
  mask& m = *static_cast<mask*>(user);
  const int row = m.top - 1 - y;
  if (row < 0 || row >= m.height) return;
  for (int i = 0; i < count; ++i) {
    const int x0 = std::max(0, spans[i].x - m.left);
    const int x1 = std::min(m.width, spans[i].x + int(spans[i].len) - m.left);
    for (int x = x0; x < x1; ++x) m.coverage[size_t(row) * size_t(m.width) + size_t(x)] = spans[i].coverage;
  }
}

}  // namespace

struct ParsedFont {
  std::span<const uint8_t> data;
  std::shared_ptr<Library> lib;
};

Font ParseFont(std::span<const uint8_t> data, double capitals) {
  std::shared_ptr<Library> lib = library();
  FT_Face face = lib->open(data);
  if (face == nullptr) core::Fatal("panelskin: the font cannot be parsed");
  const bool scalable = FT_IS_SCALABLE(face);
  lib->close(face);
  if (!scalable) core::Fatal("panelskin: the font has no outlines");
  Font f;
  f.font_ = std::make_shared<ParsedFont>(ParsedFont{data, std::move(lib)});
  f.capitals_ = capitals;
  return f;
}

struct Face::Impl {
  // Rendered glyphs by glyph index and sub-pixel offset; dropped whole when
  // it grows past its bound.
  static constexpr size_t maxMasks = 8192;

  std::shared_ptr<Library> lib;
  FT_Face face = nullptr;
  bool kerning = false;
  std::unordered_map<uint64_t, mask> masks;

  ~Impl() {
    if (face != nullptr) lib->close(face);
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

  // The glyph's outline rasterised with its origin `frac` 1/64 pixels right
  // of a whole pixel.
  const mask& maskFor(FT_UInt g, int frac) {
    const uint64_t key = uint64_t(g) << 6 | uint64_t(frac);
    auto it = masks.find(key);
    if (it != masks.end()) return it->second;
    if (masks.size() >= maxMasks) masks.clear();
    mask& m = masks[key];
    if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      return m;
    }
    FT_Outline* outline = &face->glyph->outline;
    FT_Outline_Translate(outline, frac, 0);
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    m.left = int(box.xMin >> 6);
    m.top = int((box.yMax + 63) >> 6);
    m.width = int((box.xMax + 63) >> 6) - m.left;
    m.height = m.top - int(box.yMin >> 6);
    if (m.width <= 0 || m.height <= 0) {
      m.width = m.height = 0;
      return m;
    }
    m.coverage.assign(size_t(m.width) * size_t(m.height), 0);
    FT_Raster_Params params{};
    params.source = outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = storeSpans;
    params.user = &m;
    params.clip_box = FT_BBox{m.left, m.top - m.height, m.left + m.width, m.top};
    FT_Outline_Render(lib->lib, outline, &params);
    return m;
  }
};

Face::Face(const Font& font, double pixels) : impl_(std::make_unique<Impl>()) {
  if (!font.Valid()) core::Fatal("panelskin: a face of no font");
  impl_->lib = font.font_->lib;
  impl_->face = impl_->lib->open(font.font_->data);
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
  if (dst.Empty() || colour.A == 0) return;
  const core::Rect& b = dst.Bounds();
  int64_t pen = x64;
  FT_UInt prev = 0;
  for (size_t pos = 0; pos < text.size();) {
    const FT_UInt g = impl_->glyph(core::DecodeUTF8(text, pos));
    pen += impl_->kern(prev, g);
    prev = g;
    const int64_t whole = pen >> 6;  // floor
    if (whole > INT32_MIN / 2 && whole < INT32_MAX / 2) {
      const mask& m = impl_->maskFor(g, int(pen & 63));
      const core::Rect at{int(whole) + m.left, baseline - m.top, int(whole) + m.left + m.width,
                          baseline - m.top + m.height};
      const core::Rect r = at.Intersect(b);
      for (int y = r.Y0; y < r.Y1; ++y) {
        const uint8_t* cover = &m.coverage[size_t(y - at.Y0) * size_t(m.width) + size_t(r.X0 - at.X0)];
        uint8_t* p = dst.At(r.X0, y);
        for (int x = r.X0; x < r.X1; ++x, p += 4, ++cover) {
          if (*cover != 0) raster::BlenderRGBA8Plain<>::BlendPix(p, colour.R, colour.G, colour.B, colour.A, *cover);
        }
      }
    }
    pen += impl_->advance(g);
  }
}

}  // namespace pelmor::panelskin
