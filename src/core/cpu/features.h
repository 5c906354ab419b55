// Which instruction-set extensions this processor and the operating system
// support, read once per process.
#pragma once

namespace pelmor::cpu {

// Instruction-set levels as kernel entries name them.
enum Level : int {
  kNone = 0,
  kSSE2 = 1,
  kSSE41 = 2,
  kAVX2 = 3,  // with FMA, as every processor with AVX2 has
  kAVX512 = 4,
};

struct Features {
  bool SSE2 = false;
  bool SSE3 = false;
  bool SSSE3 = false;
  bool SSE41 = false;
  bool SSE42 = false;
  bool AVX = false;
  bool AVX2 = false;
  bool FMA = false;
  bool AVX512F = false;
  bool AVX512DQ = false;
  bool AVX512BW = false;
  bool AVX512VL = false;
};

// The features of the running machine (AVX levels only where the OS saves the
// wide registers).
const Features& Detect();

// True when every instruction of `level` may run here; each level includes
// the ones below it (SSE4.1 code may use SSE3 and SSSE3). Level 0 always
// may; unknown levels never may.
bool Supports(int level);

// The highest level that Supports.
int BestLevel();

}  // namespace pelmor::cpu
