/*
 * The constructor sizes the storage up front, so that adding, sorting and applying parameter
 * changes later needs no growth. Changes gather in a fixed array of which the first changeCount_
 * entries are in use. Sorting orders just those, and applying passes one change to the registry
 * given at construction, which may be null.
 */
#include "framework/process/context.h"

#include "core/sort.h"
#include "framework/param/registry.h"

namespace pelmor::process {
namespace {

// A negative size would convert to a huge size_t, so it counts as 0.
size_t nonNegative(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

Context::Context(const ContextSizes& sizes, param::Registry* params)
    : workBuffer_(nonNegative(sizes.BlockSize)),
      tempBuffer_(nonNegative(sizes.BlockSize)),
      params_(params),
      paramChanges_(nonNegative(sizes.ChangeCapacity)),
      sortScratch_(nonNegative(sizes.ChangeCapacity)) {
  // paramChanges_ is created at full size because ChangeCapacity() reports that size; these
  // buffers are only reserved and start empty.
  sampleIn_.reserve(nonNegative(sizes.SampleScratch));
  sampleOut_.reserve(nonNegative(sizes.SampleScratch));
  eventBuffer_.Input().Reserve(nonNegative(sizes.QueueCapacity));
  eventBuffer_.Output().Reserve(nonNegative(sizes.QueueCapacity));
  eventScratch_.reserve(nonNegative(sizes.EventScratch));
  dispatchScratch_.reserve(nonNegative(sizes.EventScratch));
  multiBus_.Owner = this;
}

void Context::AddParameterChange(uint32_t id, double value, int32_t sampleOffset) {
  if (changeCount_ < ChangeCapacity()) {
    paramChanges_[static_cast<size_t>(changeCount_++)] = ParameterChange{id, value, sampleOffset};
    return;
  }
  // The array is full. With capacity 2 holding ids 7 and 9, a new point for 7 overwrites the first
  // slot, while one for 5 is dropped.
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

void Context::SortParameterChanges() {
  // Stability keeps points with equal offsets in their array order.
  core::StableSortBy(std::span(paramChanges_.data(), static_cast<size_t>(changeCount_)), std::span(sortScratch_),
                     [](const ParameterChange& c) { return c.SampleOffset; });
}

param::Parameter* Context::ApplyParameterChange(const ParameterChange& change) const {
  if (params_ == nullptr) return nullptr;
  param::Parameter* p = params_->Get(change.ParamID);
  if (p != nullptr) p->SetNormalized(change.Value);
  return p;
}

MultiBusContext& Context::AttachBuses(const bus::Configuration* config) {
  multiBus_.BusConfig = config;
  Buses = &multiBus_;
  return multiBus_;
}

}  // namespace pelmor::process
