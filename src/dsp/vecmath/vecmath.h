// Block operations on sample arrays in several implementations (portable,
// SSE2, AVX2), each registered at load in one registry.
//
// Arrays are 64-bit floats unless the name ends in F32; dst may be the same
// array as an input. Kernels with more than one array check that all lengths
// are equal and otherwise fail fatally with "vecmath: slice length mismatch"
// (except ScaleBlockInPlace, which has one array, and DotProduct, which uses
// the shorter length). Element-wise kernels give identical results in every
// implementation; Sum and DotProduct add in lanes, so their last bits may
// differ from the portable left-to-right sum.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/cpu/kernel.h"
#include "dsp/opregistry/op_registry.h"
#include "dsp/vecmath/dither.h"

namespace pelmor::dsp::vecmath {

using Out = std::span<double>;
using In = std::span<const double>;
using OutF32 = std::span<float>;
using InF32 = std::span<const float>;

// Name, SIMDLevel, Priority, then one slot per kernel.
struct OpEntry : cpu::KernelInfo {
  int Priority = 0;

  void (*AddBlock)(Out dst, In a, In b) = nullptr;                    // a + b
  void (*AddBlockInPlace)(Out dst, In src) = nullptr;                 // dst + src
  void (*MulBlock)(Out dst, In a, In b) = nullptr;                    // a · b
  void (*MulBlockInPlace)(Out dst, In src) = nullptr;                 // dst · src
  void (*ScaleBlock)(Out dst, In src, double scale) = nullptr;        // src · scale
  void (*ScaleBlockInPlace)(Out dst, double scale) = nullptr;         // dst · scale
  void (*AddMulBlock)(Out dst, In a, In b, double scale) = nullptr;   // (a + b) · scale
  void (*MulAddBlock)(Out dst, In a, In b, In c) = nullptr;           // a · b + c
  void (*AddScaledBlockInPlace)(Out dst, In src, double scale) = nullptr;  // src · scale + dst
  double (*MaxAbs)(In x) = nullptr;                                   // largest |x|, 0 when empty
  double (*Sum)(In x) = nullptr;                                      // 0 when empty
  double (*DotProduct)(In a, In b) = nullptr;                         // over the shorter length
  void (*Magnitude)(Out dst, In re, In im) = nullptr;                 // √(re² + im²)
  void (*Power)(Out dst, In re, In im) = nullptr;                     // re² + im²
  // Dither kernels return the new position of the caller's state.
  int (*GenerateTPDF)(Out dst, double scale, DitherState& state, int position) = nullptr;
  int (*AddDitherTPDF)(Out dst, double scale, DitherState& state, int position) = nullptr;
  // (re, im) = ((cos·re − sin·im)·decay, (sin·re + cos·im)·decay), in place.
  void (*RotateDecayComplexF32)(OutF32 re, OutF32 im, float cos, float sin, float decay) = nullptr;
  // The same rotation, then dst = weight · re + dst.
  void (*RotateDecayAccumulateF32)(OutF32 dst, OutF32 re, OutF32 im, float cos, float sin, float decay,
                                   InF32 weight) = nullptr;
};

using OpRegistry = opregistry::OpRegistry<OpEntry>;

// The registry: "generic" (level 0, priority 0), "sse2" (1, 10) and "avx2"
// (3, 20), registered at load.
OpRegistry& Registry();

// The implementations, for the registry and for tests.
OpEntry genericEntry();
OpEntry sse2Entry();
OpEntry avx2Entry();

}  // namespace pelmor::dsp::vecmath
