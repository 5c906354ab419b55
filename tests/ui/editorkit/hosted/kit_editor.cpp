/*
 * Draws a one-bar editor into a pixel buffer and turns horizontal mouse drags on the bar into
 * edits of a single parameter. A press inside the bar opens a gesture and captures the pointer,
 * motion sets values, and release sets the last one and closes both. Each change invalidates the
 * kit, and the next paint reads the value back from the parameters, so the content keeps no copy
 * of it. Geometry is in logical units and scaled only when filled.
 */
#include "ui/editorkit/hosted/kit_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pelmor::testing {

const char* const kKitEditorID = "dev.pelmor.test.kiteditor";

namespace {

// The field order is the byte order of a pixel in the frame, since fill copies the four bytes as
// they lie.
struct rgba {
  uint8_t r, g, b, a;
};
constexpr rgba kPlate{0x2B, 0x2F, 0x36, 0xFF};
constexpr rgba kTrack{0x14, 0x16, 0x1A, 0xFF};
constexpr rgba kFill{0xF0, 0x8C, 0x28, 0xFF};
constexpr rgba kTick{0xC8, 0xCC, 0xD2, 0xFF};

// Fills the logical rectangle (x, y, w, h) scaled into the frame.
void fill(editorkit::Frame& f, double x, double y, double w, double h, rgba c) {
  // Both edges are rounded, not the width, so rectangles that share an edge leave no gap or
  // overlap. At scale 1.5 the bar's 30 to 330 becomes columns 45 to 495. Clamping keeps the writes
  // inside the buffer and turns a rectangle outside it into an empty loop.
  const int x0 = std::clamp(int(std::lround(x * f.ScaleX)), 0, f.RGBA.Width);
  const int x1 = std::clamp(int(std::lround((x + w) * f.ScaleX)), 0, f.RGBA.Width);
  const int y0 = std::clamp(int(std::lround(y * f.ScaleY)), 0, f.RGBA.Height);
  const int y1 = std::clamp(int(std::lround((y + h) * f.ScaleY)), 0, f.RGBA.Height);
  for (int row = y0; row < y1; ++row) {
    uint8_t* p = f.RGBA.Pix.data() + size_t(row) * size_t(f.RGBA.Stride) + size_t(x0) * 4;
    for (int col = x0; col < x1; ++col, p += 4) std::memcpy(p, &c, 4);
  }
}

// Half-open on both axes: x = 30 is inside and x = 330 is not.
bool inBar(double x, double y) {
  return x >= kBarLeft && x < kBarLeft + kBarWidth && y >= kBarTop && y < kBarTop + kBarHeight;
}

}  // namespace

GainContent::GainContent(std::shared_ptr<const editorkit::Params> params) {
  drag_.Params = std::move(params);
  drag_.Horizontal = true;
}

// Tracking lets the kit end an open gesture when focus is lost or the view is removed, so the host
// is not left with an unfinished edit.
void GainContent::Attached(editorkit::Kit& kit) { kit.Track(&drag_); }

bool GainContent::Event(editorkit::Kit& kit, const editorkit::Event& e) {
  // X = 180 gives 0.5. The value is not limited here: X = 345 gives 1.05 during a captured drag.
  const double v = (e.X - kBarLeft) / kBarWidth;
  switch (e.Kind) {
    case editorkit::EventButtonDown:
      if (e.Button != editorkit::ButtonLeft || !inBar(e.X, e.Y)) return false;
      // Begin returns an error when the edit is refused; the pointer is then not captured and the
      // press counts as unhandled.
      if (drag_.Begin(kGain, e.X, e.Y)) return false;
      kit.Capture();
      drag_.Set(v);
      kit.Invalidate();
      return true;
    case editorkit::EventMotion:
      // The test is the open gesture, not the bar, so a drag continues after the pointer leaves
      // the bar.
      if (!drag_.Active()) return false;
      drag_.Set(v);
      kit.Invalidate();
      return true;
    case editorkit::EventButtonUp:
      if (!drag_.Active()) return false;
      // The final value must be set before End, while the gesture is still open.
      drag_.Set(v);
      drag_.End();
      kit.ReleaseCapture();
      kit.Invalidate();
      return true;
    default:
      return false;
  }
}

void GainContent::Paint(editorkit::Frame& f) {
  const double gain = drag_.Params ? drag_.Params->Normalized(kGain).first : 0;
  // Later fills cover earlier ones: the tick-coloured rectangle, 2 units larger on each side,
  // stays visible as a border round the track.
  fill(f, 0, 0, kKitEditorSize.Width, kKitEditorSize.Height, kPlate);
  fill(f, kBarLeft - 2, kBarTop - 2, kBarWidth + 4, kBarHeight + 4, kTick);
  fill(f, kBarLeft, kBarTop, kBarWidth, kBarHeight, kTrack);
  fill(f, kBarLeft, kBarTop, kBarWidth * gain, kBarHeight, kFill);
  // Eleven marks, 30 units apart and centred on their position: the first spans 29 to 31, the last
  // 329 to 331.
  for (int i = 0; i <= 10; ++i) fill(f, kBarLeft + i * kBarWidth / 10.0 - 1, kBarTop + kBarHeight + 8, 2, 10, kTick);
}

std::unique_ptr<plugin::EditorView> KitEditorProcessor::CreateEditor(const plugin::EditorContext& ctx) {
  const char* m = std::getenv("KIT_EDITOR_MODE");
  const std::string mode = m != nullptr ? m : "";
  if (mode == "none") return nullptr;
  editorkit::Options o;
  o.Title = "Kit Editor";
  o.Input = 6;
  o.Scalable = true;
  o.BackingResolution = true;
  if (mode == "refuse") o.Platforms = {"none"};
  return editorkit::New(ctx, std::make_unique<GainContent>(ctx.Parameters), std::move(o));
}

}  // namespace pelmor::testing
