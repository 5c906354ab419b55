// Stroke converter: the outline of every contour of a source.
#pragma once

#include "raster/basics/math_stroke.h"
#include "raster/conv/conv_adaptor_vcgen.h"
#include "raster/vcgen/vcgen_stroke.h"

namespace pelmor::raster {

template <class Source>
class ConvStroke : public ConvAdaptorVCGen<Source, VCGenStroke> {
 public:
  explicit ConvStroke(Source& source) : ConvAdaptorVCGen<Source, VCGenStroke>(source) {}

  MathStroke& Stroker() { return this->Gen().Stroker(); }
};

}  // namespace pelmor::raster
