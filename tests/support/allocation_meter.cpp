/*
 * Replaces the global operator new and delete, so that allocations made through them pass through
 * one function that can count them or make them fail. The switches and the running report are
 * thread-local: a meter or a failure threshold affects only the thread that set it. There is one
 * report per thread, so meters on the same thread must not overlap.
 */
#include "allocation_meter.h"

#include <cstdlib>
#include <new>

namespace pelmor::testing {
namespace {

thread_local bool metering = false;
thread_local AllocationReport current;
thread_local size_t failFrom = 0;  // 0: nothing fails

// The threshold is tested before counting, so a request refused by it never shows in the report.
// Sizes are recorded as requested: a zero-byte request counts as one allocation of 0 bytes.
void* Allocate(size_t n, size_t align) {
  if (failFrom != 0 && n >= failFrom) throw std::bad_alloc();
  if (metering) {
    ++current.count;
    current.totalBytes += n;
    if (n > current.largestBytes) current.largestBytes = n;
  }
  // malloc(0) may return null, which would be mistaken for exhaustion below.
  if (n == 0) n = 1;
  // aligned_alloc gets a multiple of the alignment: 100 bytes at 64 become 128.
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                              : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

AllocationMeter::AllocationMeter() {
  current = {};
  metering = true;
}

AllocationMeter::~AllocationMeter() { metering = false; }

AllocationReport AllocationMeter::Stop() {
  metering = false;
  running_ = false;
  return current;
}

// The threshold is inclusive: with 1024, a request for 1024 bytes fails and one for 1023 passes.
FailingAllocations::FailingAllocations(size_t bytes) { failFrom = bytes; }

FailingAllocations::~FailingAllocations() { failFrom = 0; }

}  // namespace pelmor::testing

void* operator new(size_t n) { return pelmor::testing::Allocate(n, 0); }
void* operator new[](size_t n) { return pelmor::testing::Allocate(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return pelmor::testing::Allocate(n, static_cast<size_t>(a)); }
void* operator new[](size_t n, std::align_val_t a) { return pelmor::testing::Allocate(n, static_cast<size_t>(a)); }
// Allocate reports failure by throwing, and an exception leaving a noexcept function would end the
// process.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return pelmor::testing::Allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return pelmor::testing::Allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
