// Tests over every implementation of a kernel family (core/cpu/kernel.h):
// a parameterised suite gets one instance per entry of the family's table,
// named after the entry; an entry this machine cannot run is skipped, saying
// so.
//
//   class FillKernel : public pelmor::testing::KernelTest<simd::Kernels> {};
//   TEST_P(FillKernel, EqualsTheGenericFill) { ... kernel().Fill ... }
//   PELMOR_KERNEL_TESTS(FillKernel, simd::AllKernels());
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

#include "core/cpu/kernel.h"

namespace pelmor::testing {

template <class Entry>
class KernelTest : public ::testing::TestWithParam<Entry> {
 protected:
  void SetUp() override {
    if (!cpu::Supports(kernel().SIMDLevel)) GTEST_SKIP() << kernel().Name << " does not run on this machine";
  }
  const Entry& kernel() const { return this->GetParam(); }
};

// Names each instance after its entry.
struct KernelName {
  template <class Entry>
  std::string operator()(const ::testing::TestParamInfo<Entry>& info) const {
    return std::string(info.param.Name);
  }
};

}  // namespace pelmor::testing

namespace pelmor::cpu {

// Failures print an entry by its name.
template <class Entry>
  requires std::derived_from<Entry, KernelInfo>
void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.Name;
}

}  // namespace pelmor::cpu

// Instantiates `suite` over `entries` (any range of a family's entries).
#define PELMOR_KERNEL_TESTS(suite, entries) \
  INSTANTIATE_TEST_SUITE_P(Kernels, suite, ::testing::ValuesIn(entries), ::pelmor::testing::KernelName())
