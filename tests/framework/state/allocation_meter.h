// Measures heap allocations made by the calling thread between Start and
// Stop. The test binary replaces the global operator new for this; use this
// meter rather than adding a second replacement to the same binary.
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

}  // namespace pelmor::testing
