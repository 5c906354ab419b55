#include "framework/process/context.h"

#include <algorithm>

#include "framework/param/registry.h"

namespace pelmor::process {
namespace {

size_t nonNegative(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Merges the sorted runs [lo, mid) and [mid, hi) of `src` into `dst`, left run first on ties.
void mergeRuns(const ParameterChange* src, ParameterChange* dst, size_t lo, size_t mid, size_t hi) {
  size_t a = lo, b = mid, o = lo;
  while (a < mid && b < hi) dst[o++] = src[b].SampleOffset < src[a].SampleOffset ? src[b++] : src[a++];
  while (a < mid) dst[o++] = src[a++];
  while (b < hi) dst[o++] = src[b++];
}

}  // namespace

Context::Context(const ContextSizes& sizes, param::Registry* params)
    : workBuffer_(nonNegative(sizes.BlockSize)),
      tempBuffer_(nonNegative(sizes.BlockSize)),
      params_(params),
      paramChanges_(nonNegative(sizes.ChangeCapacity)),
      sortScratch_(nonNegative(sizes.ChangeCapacity)) {
  sampleIn_.reserve(nonNegative(sizes.SampleScratch));
  sampleOut_.reserve(nonNegative(sizes.SampleScratch));
  eventBuffer_.Input().Reserve(nonNegative(sizes.QueueCapacity));
  eventBuffer_.Output().Reserve(nonNegative(sizes.QueueCapacity));
  eventScratch_.reserve(nonNegative(sizes.EventScratch));
  dispatchScratch_.reserve(nonNegative(sizes.EventScratch));
  multiBus_.Owner = this;
}

int32_t Context::NumSamples() const {
  if (hasNumSamples_) return numSamples_;
  if (!Input.empty()) return static_cast<int32_t>(Input.front().size());
  if (!Output.empty()) return static_cast<int32_t>(Output.front().size());
  return 0;
}

void Context::SetNumSamples(int32_t n) {
  numSamples_ = std::max(n, 0);
  hasNumSamples_ = true;
}

void Context::AddParameterChange(uint32_t id, double value, int32_t sampleOffset) {
  if (changeCount_ < ChangeCapacity()) {
    paramChanges_[static_cast<size_t>(changeCount_++)] = ParameterChange{id, value, sampleOffset};
    return;
  }
  for (int32_t i = changeCount_ - 1; i >= 0; --i) {
    ParameterChange& c = paramChanges_[static_cast<size_t>(i)];
    if (c.ParamID == id) {
      c.Value = value;
      c.SampleOffset = sampleOffset;
      ++coalescedCount_;
      return;
    }
  }
  ++droppedCount_;
}

void Context::ResetParameterChanges() { changeCount_ = coalescedCount_ = droppedCount_ = 0; }

void Context::SortParameterChanges() {
  const size_t n = static_cast<size_t>(changeCount_);
  if (n < 2) return;
  ParameterChange* a = paramChanges_.data();
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = a[i - 1].SampleOffset <= a[i].SampleOffset;
  if (sorted) return;
  if (n <= 32) {
    for (size_t i = 1; i < n; ++i) {
      const ParameterChange c = a[i];
      size_t j = i;
      for (; j > 0 && c.SampleOffset < a[j - 1].SampleOffset; --j) a[j] = a[j - 1];
      a[j] = c;
    }
    return;
  }
  // Bottom-up merge sort through the pre-sized scratch array.
  ParameterChange* src = a;
  ParameterChange* dst = sortScratch_.data();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      mergeRuns(src, dst, lo, mid, hi);
    }
    std::swap(src, dst);
  }
  if (src != a) std::copy(src, src + n, a);
}

void Context::ApplyParameterChange(const ParameterChange& change) const {
  if (params_ == nullptr) return;
  if (param::Parameter* p = params_->Get(change.ParamID)) p->SetNormalized(change.Value);
}

MultiBusContext& Context::AttachBuses(const bus::Configuration* config) {
  multiBus_.BusConfig = config;
  Buses = &multiBus_;
  return multiBus_;
}

}  // namespace pelmor::process
