/*
 * Holds the registered vector kernels to the results of the generic implementation. Element-wise
 * kernels run on two equal sets of random operands and must agree bit for bit, while Sum and
 * DotProduct may differ by rounding because the number of lanes changes the order of addition. The
 * generic formulas are checked by hand-worked values, and the dither generators against a scalar
 * reference, in their samples as well as their final state.
 */
#include "dsp/vecmath/vecmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "support/kernel_test.h"
#include "core/cpu/features.h"

namespace pelmor::dsp::vecmath {
namespace {

using Vec = std::vector<double>;
using VecF = std::vector<float>;

const OpEntry& portable() {
  // The entry is copied once into a static, so the returned reference stays valid after Find's
  // temporary result is gone.
  static const OpEntry e = *Registry().Find("generic");
  return e;
}

struct Operands {
  Vec a, b, c, dst;
  VecF re, im, acc, weight;
};

// The same n and seed give the same operands, which lets two kernels start from equal but separate
// arrays.
Operands operands(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-4, 4);
  Operands o;
  // dst is filled with random values as well, because the in-place kernels read it before they
  // write it.
  for (Vec* v : {&o.a, &o.b, &o.c, &o.dst}) {
    v->resize(n);
    for (double& x : *v) x = u(rng);
  }
  for (VecF* v : {&o.re, &o.im, &o.acc, &o.weight}) {
    v->resize(n);
    for (float& x : *v) x = static_cast<float>(u(rng));
  }
  return o;
}

// A kernel applied to operands; the result is every array it wrote (as bits)
// and its scalar result.
struct Outcome {
  // Comparing bits is stricter than comparing values: 0.0 and -0.0 count as different, and a NaN
  // can match itself. Floats are widened from 32 bits to share the vector.
  std::vector<uint64_t> bits;
  void add(const Vec& v) {
    for (double x : v) bits.push_back(std::bit_cast<uint64_t>(x));
  }
  void add(const VecF& v) {
    for (float x : v) bits.push_back(std::bit_cast<uint32_t>(x));
  }
  void add(double x) { bits.push_back(std::bit_cast<uint64_t>(x)); }
};

struct Kernel {
  const char* name;
  std::function<void(const OpEntry&, Operands&, Outcome&)> run;
};

// Each entry runs its kernel and then records what was written. Sum and DotProduct are left out
// because their rounding depends on the lane count.
const Kernel kElementWise[] = {
    {"AddBlock", [](const OpEntry& e, Operands& o, Outcome& r) { e.AddBlock(o.dst, o.a, o.b), r.add(o.dst); }},
    {"AddBlock into its input", [](const OpEntry& e, Operands& o, Outcome& r) { e.AddBlock(o.a, o.a, o.b), r.add(o.a); }},
    {"AddBlockInPlace", [](const OpEntry& e, Operands& o, Outcome& r) { e.AddBlockInPlace(o.dst, o.a), r.add(o.dst); }},
    {"MulBlock", [](const OpEntry& e, Operands& o, Outcome& r) { e.MulBlock(o.dst, o.a, o.b), r.add(o.dst); }},
    {"MulBlockInPlace", [](const OpEntry& e, Operands& o, Outcome& r) { e.MulBlockInPlace(o.dst, o.a), r.add(o.dst); }},
    {"ScaleBlock", [](const OpEntry& e, Operands& o, Outcome& r) { e.ScaleBlock(o.dst, o.a, -0.37), r.add(o.dst); }},
    {"ScaleBlockInPlace", [](const OpEntry& e, Operands& o, Outcome& r) { e.ScaleBlockInPlace(o.dst, 1.7), r.add(o.dst); }},
    {"AddMulBlock", [](const OpEntry& e, Operands& o, Outcome& r) { e.AddMulBlock(o.dst, o.a, o.b, 0.3), r.add(o.dst); }},
    {"MulAddBlock", [](const OpEntry& e, Operands& o, Outcome& r) { e.MulAddBlock(o.dst, o.a, o.b, o.c), r.add(o.dst); }},
    {"AddScaledBlockInPlace",
     [](const OpEntry& e, Operands& o, Outcome& r) { e.AddScaledBlockInPlace(o.dst, o.a, 0.1), r.add(o.dst); }},
    {"MaxAbs", [](const OpEntry& e, Operands& o, Outcome& r) { r.add(e.MaxAbs(o.a)); }},
    {"Magnitude", [](const OpEntry& e, Operands& o, Outcome& r) { e.Magnitude(o.dst, o.a, o.b), r.add(o.dst); }},
    {"Power", [](const OpEntry& e, Operands& o, Outcome& r) { e.Power(o.dst, o.a, o.b), r.add(o.dst); }},
    {"RotateDecayComplexF32",
     [](const OpEntry& e, Operands& o, Outcome& r) {
       // 0.8 and 0.6 make a pure rotation, as 0.64 + 0.36 = 1, so apart from rounding only the
       // factor 0.999 changes the magnitude.
       e.RotateDecayComplexF32(o.re, o.im, 0.8f, 0.6f, 0.999f), r.add(o.re), r.add(o.im);
     }},
    {"RotateDecayAccumulateF32",
     [](const OpEntry& e, Operands& o, Outcome& r) {
       e.RotateDecayAccumulateF32(o.acc, o.re, o.im, 0.8f, -0.6f, 0.99f, o.weight), r.add(o.acc), r.add(o.re),
           r.add(o.im);
     }},
};

// The lengths lie on and around multiples of 2, 4, 8 and 16, to reach both full vectors and
// remainders. With four lanes, 7 is one vector and three left over, and 8 is two vectors exactly.
const size_t kLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 100};

TEST(Vecmath, RegistryHoldsTheThreeImplementationsAndPicksTheBestSupported) {
  const auto all = Registry().Entries();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Name, "generic");
  EXPECT_EQ(all[1].Name, "sse2");
  EXPECT_EQ(all[2].Name, "avx2");
  EXPECT_EQ(all[1].SIMDLevel, 1);
  EXPECT_EQ(all[2].SIMDLevel, 3);
  EXPECT_EQ(all[1].Priority, 10);
  EXPECT_EQ(all[2].Priority, 20);
  // The fallback is sse2 and not generic, since SSE2 is part of every x86-64 processor.
  EXPECT_EQ(Registry().Best()->Name, cpu::Supports(cpu::kAVX2) ? "avx2" : "sse2");
}

// Every implementation in the registry.
class Implementation : public pelmor::testing::KernelTest<OpEntry> {};

TEST_P(Implementation, GivesThePortableResultsForElementWiseKernels) {
  const OpEntry& impl = kernel();
  for (const Kernel& k : kElementWise) {
    for (size_t n : kLengths) {
      SCOPED_TRACE(::testing::Message() << k.name << " n=" << n);
      // Each side needs its own operands, as the kernels overwrite some of them.
      Operands mine = operands(n, n), ref = operands(n, n);
      Outcome got, want;
      k.run(impl, mine, got);
      k.run(portable(), ref, want);
      EXPECT_EQ(got.bits, want.bits);
    }
  }
}

TEST(Vecmath, PortableKernelsComputeTheirFormulas) {
  const OpEntry& g = portable();
  Vec a{1, -2, 3}, b{4, 5, -6}, c{0.5, 0.25, 2}, dst(3);
  // The result is a * b + c: 1 * 4 + 0.5 = 4.5.
  g.MulAddBlock(dst, a, b, c);
  EXPECT_EQ(dst, (Vec{4.5, -9.75, -16}));
  // Here the sum comes first, (a + b) * 2: (1 + 4) * 2 = 10.
  g.AddMulBlock(dst, a, b, 2);
  EXPECT_EQ(dst, (Vec{10, 6, -6}));
  // The triples 3, 4, 5 and 5, 12, 13 have whole-number roots, so exact comparison works.
  g.Magnitude(dst, Vec{3, -5, 0}, Vec{4, 12, -2});
  EXPECT_EQ(dst, (Vec{5, 13, 2}));
  EXPECT_EQ(g.MaxAbs(a), 3);
  EXPECT_EQ(g.MaxAbs(Vec{}), 0);
  EXPECT_EQ(g.Sum(Vec{}), 0);
  EXPECT_EQ(g.DotProduct(Vec{}, b), 0);
  VecF re{1, 0}, im{0, 1}, acc{10, 10}, w{2, 3};
  g.RotateDecayAccumulateF32(acc, re, im, 0, 1, 0.5f, w);  // a quarter turn, halved
  EXPECT_EQ(re, (VecF{0, -0.5f}));
  EXPECT_EQ(im, (VecF{0.5f, 0}));
  // The accumulator takes the real part after rotation, times the weight: 10 + 2 * 0 = 10 and 10 +
  // 3 * -0.5 = 8.5.
  EXPECT_EQ(acc, (VecF{10, 8.5f}));
}

// The sum in `lanes` accumulators (element i into lane i mod lanes), lanes
// added in order, then the remainder in index order.
double laneSum(const Vec& x, size_t lanes) {
  // With two lanes and five values this gives ((x0 + x2) + (x1 + x3)) + x4. An input shorter than
  // the lane count leaves the accumulators at zero and is summed by the last loop alone.
  std::vector<double> acc(lanes, 0.0);
  size_t i = 0;
  for (; i + lanes <= x.size(); i += lanes) {
    for (size_t l = 0; l < lanes; ++l) acc[l] = acc[l] + x[i + l];
  }
  double s = acc[0];
  for (size_t l = 1; l < lanes; ++l) s = s + acc[l];
  for (; i < x.size(); ++i) s = s + x[i];
  return s;
}

TEST_P(Implementation, SumAndDotProductAgreeWithinLaneOrderAndAddInTheirLaneOrder) {
  const OpEntry& impl = kernel();
  // An AVX2 register holds four doubles and an SSE2 register two; the generic code adds one at a
  // time.
  const size_t lanes = impl.SIMDLevel == cpu::kAVX2 ? 4 : impl.SIMDLevel == cpu::kSSE2 ? 2 : 1;
  for (size_t n : kLengths) {
    SCOPED_TRACE(::testing::Message() << "n=" << n);
    const Operands o = operands(n, 100 + n);
    Vec products(n), magnitudes(n);
    double bound = 0;
    for (size_t i = 0; i < n; ++i) {
      products[i] = o.a[i] * o.b[i];
      bound += std::fabs(products[i]) + std::fabs(o.a[i]);
    }
    // The bound adds up the magnitudes of both the products and the plain elements, so one
    // tolerance serves Sum and DotProduct. For n = 0 it is zero and the results must be equal.
    const double tolerance = 2.0 * static_cast<double>(n + 1) * 0x1p-52 * bound;
    EXPECT_NEAR(impl.Sum(o.a), portable().Sum(o.a), tolerance);
    EXPECT_NEAR(impl.DotProduct(o.a, o.b), portable().DotProduct(o.a, o.b), tolerance);
    EXPECT_EQ(impl.Sum(o.a), laneSum(o.a, lanes));
    // The products were rounded before being added, so a fused multiply-add, which rounds once,
    // could fail this exact comparison.
    EXPECT_EQ(impl.DotProduct(o.a, o.b), laneSum(products, lanes));
  }
}

TEST_P(Implementation, DotProductUsesTheShorterLength) {
  const OpEntry& impl = kernel();
  const Vec a{1, 2, 3, 4, 5, 6, 7, 8, 9}, b{1, 1, 1, 1, 1};
  // Only the first five pairs count: 1 + 2 + 3 + 4 + 5 = 15, whichever argument is shorter.
  EXPECT_EQ(impl.DotProduct(a, b), 15);
  EXPECT_EQ(impl.DotProduct(b, a), 15);
  EXPECT_EQ(impl.DotProduct(a, Vec{}), 0);
}

// Passes only if the call throws core::FatalError with exactly this text. A call that returns
// normally reaches ADD_FAILURE.
void expectMismatch(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no fatal error";
  } catch (const core::FatalError& e) {
    EXPECT_STREQ(e.what(), "vecmath: slice length mismatch");
  }
}

TEST_P(Implementation, ArraysOfDifferentLengthsAreAFatalError) {
  const OpEntry& e = kernel();
  // The odd length moves between argument positions, because a check that left out one array could
  // let a kernel run past its end.
  Vec four(4), five(5), empty;
  VecF f4(4), f5(5);
  expectMismatch([&] { e.AddBlock(four, four, five); });
  expectMismatch([&] { e.AddBlock(five, four, four); });
  expectMismatch([&] { e.AddBlockInPlace(four, five); });
  expectMismatch([&] { e.MulBlock(four, five, four); });
  expectMismatch([&] { e.MulBlockInPlace(four, five); });
  expectMismatch([&] { e.ScaleBlock(four, five, 2); });
  expectMismatch([&] { e.AddMulBlock(four, four, five, 2); });
  expectMismatch([&] { e.MulAddBlock(four, four, four, five); });
  expectMismatch([&] { e.MulAddBlock(empty, four, four, four); });  // checked before the empty shortcut
  expectMismatch([&] { e.AddScaledBlockInPlace(four, five, 2); });
  expectMismatch([&] { e.Magnitude(four, four, five); });
  expectMismatch([&] { e.Power(four, five, four); });
  expectMismatch([&] { e.RotateDecayComplexF32(f4, f5, 1, 0, 1); });
  expectMismatch([&] { e.RotateDecayAccumulateF32(f4, f4, f4, 1, 0, 1, f5); });
  // Matching lengths, including empty ones, are fine.
  e.MulAddBlock(empty, empty, empty, empty);
  e.MulAddBlock(four, four, four, four);
  e.ScaleBlockInPlace(five, 2);
}

// Equal seeds give equal states, so one copy can go to the code under test and the other to the
// reference.
DitherState seeded(uint64_t seed) {
  std::mt19937 rng(static_cast<uint32_t>(seed));
  DitherState s;
  for (uint32_t& w : s) w = rng();
  return s;
}

// The generator as written in its definition: explicit modulo arithmetic.
double referenceTPDF(DitherState& s, int& p) {
  // The word is read as signed for the output but added back as unsigned, where overflow wraps by
  // definition.
  const int32_t a = static_cast<int32_t>(s[p]);
  // Adding 64 before the modulo keeps the index from going negative: p = 0 gives 63.
  s[(p - 1 + 64) % 64] = s[(p - 1 + 64) % 64] + static_cast<uint32_t>(a);
  p = (p + 2) % 64;
  const int32_t b = static_cast<int32_t>(s[p]);
  s[(p - 1 + 64) % 64] = s[(p - 1 + 64) % 64] + static_cast<uint32_t>(b);
  p = (p + 2) % 64;
  // Each half lies between -2^30 and 2^30 - 1, so their sum always fits in 32 bits.
  return static_cast<double>(static_cast<int32_t>((a >> 1) + (b >> 1)));
}

TEST(Dither, TPDFSamplesFollowTheLaggedGenerator) {
  DitherState s;
  for (int i = 0; i < 64; ++i) s[i] = 2 * i;
  int p = 0;
  EXPECT_EQ(NextTPDF(s, p), 2);   // (0 >> 1) + (4 >> 1); s[63] += 0, s[1] += 4
  EXPECT_EQ(NextTPDF(s, p), 10);  // (8 >> 1) + (12 >> 1); s[3] += 8, s[5] += 12
  // A sample reads two words, two places apart, so p moves by 4 each time: 0, 4, 8.
  EXPECT_EQ(p, 8);
  EXPECT_EQ(s[1], 6u);
  EXPECT_EQ(s[3], 14u);
  EXPECT_EQ(s[5], 22u);
  EXPECT_EQ(s[63], 126u);

  // Signed words shift arithmetically and the additions wrap.
  s[0] = 0xFFFFFFFFu;  // -1
  s[2] = 0x80000000u;  // INT32_MIN
  s[1] = 0x80000000u;
  s[63] = 1;
  p = 0;
  // An arithmetic shift keeps -1 at -1 and turns INT32_MIN into -2^30, which is -1073741824.
  EXPECT_EQ(NextTPDF(s, p), -1.0 - 1073741824.0);
  EXPECT_EQ(s[63], 0u);
  EXPECT_EQ(s[1], 0u);

  // Starting at 63: reads 63 then 1, updates 62 and 0.
  s = seeded(3);
  DitherState r = s;
  p = 63;
  int q = 63;
  EXPECT_EQ(NextTPDF(s, p), referenceTPDF(r, q));
  EXPECT_EQ(p, 3);
  EXPECT_EQ(s, r);
}

TEST_P(Implementation, GeneratesThePortableDitherSequenceFromTheSameSeed) {
  const OpEntry& impl = kernel();
  // The last start, 69, lies outside the 64-word state and must act like 5.
  for (int start : {0, 1, 62, 63, 64 + 5}) {
    SCOPED_TRACE(::testing::Message() << "from " << start);
    DitherState s = seeded(11), r = seeded(11);
    // 301 samples read 1204 words, which takes the index round the state more than 18 times, and
    // the odd count leaves a remainder for vector code.
    Vec got(301);
    const int end = impl.GenerateTPDF(got, 0x1p-31, s, start);
    int q = start % 64;
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], referenceTPDF(r, q) * 0x1p-31) << i;
    EXPECT_EQ(end, q);
    EXPECT_EQ(s, r);

    Vec sig(37, 0.25);
    DitherState s2 = seeded(5), r2 = seeded(5);
    const int end2 = impl.AddDitherTPDF(sig, 1e-9, s2, start);
    q = start % 64;
    // 1e-9 is not a power of two, so the product is rounded before the addition, and the kernel
    // has to round in the same two steps.
    for (size_t i = 0; i < sig.size(); ++i) ASSERT_EQ(sig[i], 0.25 + referenceTPDF(r2, q) * 1e-9) << i;
    EXPECT_EQ(end2, q);
    EXPECT_EQ(s2, r2);
  }
}

PELMOR_KERNEL_TESTS(Implementation, Registry().Entries());

}  // namespace
}  // namespace pelmor::dsp::vecmath
