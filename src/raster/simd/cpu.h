// The CPU features that choose the pixel kernels, detected once.
#pragma once

namespace pelmor::raster::simd {

struct CpuFeatures {
  bool SSE2 = false;
  bool SSE3 = false;
  bool SSSE3 = false;
  bool SSE41 = false;
  bool AVX = false;
  bool AVX2 = false;
  bool AVX512 = false;
};

// The features of this machine (queried once per process).
const CpuFeatures& DetectCpuFeatures();

}  // namespace pelmor::raster::simd
