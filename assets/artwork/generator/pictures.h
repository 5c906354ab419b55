// The five pictures of the crosstalk editor's skin. Each is laid out in the
// units of the face it is drawn into: the plate over the 720 × 300 face, the
// knobs over their dial squares, the switches over their 42 × 20 rectangles.
#pragma once

#include "canvas.h"

namespace artgen {

Canvas Plate();                  // 1932 × 814, opaque
Canvas Knob();                   // 342 × 356
Canvas Master();                 // 626 × 646
Canvas SlideSwitch(bool on);     // 444 × 212

// Shared light: from the upper left, in front of the face (y points down).
Vec3 Light();
// Brightness of a metal surface with normal n: ambient, diffuse and a
// Blinn-Phong highlight of the given sharpness.
double Lit(Vec3 n, double diffuse, double specular, int sharpness);

}  // namespace artgen
