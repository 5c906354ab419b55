// Measures heap allocations made by the calling thread between construction
// and Stop. A test binary links pelmor_test_allocation, which replaces the
// global operator new for this; no binary needs a replacement of its own.
#pragma once

#include <cstddef>

namespace pelmor::testing {

struct AllocationReport {
  size_t count = 0;
  size_t totalBytes = 0;
  size_t largestBytes = 0;
};

class AllocationMeter {
 public:
  AllocationMeter();  // starts metering on this thread
  ~AllocationMeter();
  AllocationReport Stop();

 private:
  bool running_ = true;
};

// The number of allocations fn makes on this thread.
template <class F>
size_t AllocationsDuring(F&& fn) {
  AllocationMeter meter;
  fn();
  return meter.Stop().count;
}

}  // namespace pelmor::testing
