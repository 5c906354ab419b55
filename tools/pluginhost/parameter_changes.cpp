/*
 * Collects the parameter points of one block and shows them to a plug-in through hand-built VST3
 * function tables. The host adds points by parameter id, hands out the face pointer, and calls
 * Clear to empty the set for another block. The static functions receive a bare self pointer: Of
 * leads from the face back to its owner, while QueueOf casts to the queue itself. The shared state
 * is used_: only the first used_ entries of queues_ belong to the current block, and the rest wait
 * for reuse.
 */
#include "tools/pluginhost/parameter_changes.h"

namespace pelmor::pluginhost {

const vst3::IParameterChangesVtbl ParameterChanges::kChangesVtbl = {
    &ParameterChanges::queryChanges,      &ParameterChanges::refNoop,          &ParameterChanges::refNoop,
    &ParameterChanges::getParameterCount, &ParameterChanges::getParameterData, &ParameterChanges::addParameterData,
};

const vst3::IParamValueQueueVtbl ParameterChanges::kQueueVtbl = {
    &ParameterChanges::queryQueue,     &ParameterChanges::refNoop,       &ParameterChanges::refNoop,
    &ParameterChanges::getParameterId, &ParameterChanges::getPointCount, &ParameterChanges::getPoint,
    &ParameterChanges::addPoint,
};

// face_ stores this as its owner, so the object has to stay at one address; the deleted copy
// operations in the class see to that.
ParameterChanges::ParameterChanges() {
  face_.vtbl = &kChangesVtbl;
  face_.owner = this;
}

ParameterChanges* ParameterChanges::Of(void* self) {
  return static_cast<ChangesFace*>(static_cast<vst3::IParameterChanges*>(self))->owner;
}

void ParameterChanges::Clear() {
  for (size_t i = 0; i < used_; ++i) queues_[i]->points.clear();
  used_ = 0;
}

// Finds the queue of id among those in use, else claims the next spare one, and allocates only
// when none is left. After points for ids 7 and 9 and a Clear, a first request for 9 takes
// queues_[0], which held 7, and gives it the new id. Queues sit behind unique_ptr so that pointers
// already handed out stay valid when the vector grows.
ParameterChanges::Queue* ParameterChanges::QueueFor(vst3::ParamID id) {
  for (size_t i = 0; i < used_; ++i) {
    if (queues_[i]->id == id) return queues_[i].get();
  }
  if (used_ == queues_.size()) {
    auto q = std::make_unique<Queue>();
    q->vtbl = &kQueueVtbl;
    queues_.push_back(std::move(q));
  }
  Queue* q = queues_[used_++].get();
  q->id = id;
  q->points.clear();
  return q;
}

void ParameterChanges::Add(vst3::ParamID id, int32_t offset, double value) {
  QueueFor(id)->points.emplace_back(offset, value);
}

vst3::tresult ParameterChanges::queryChanges(void* self, const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  if (vst3::SameUid(iid, vst3::IParameterChanges::iid) || vst3::SameUid(iid, vst3::FUnknown::iid)) {
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult ParameterChanges::queryQueue(void* self, const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  if (vst3::SameUid(iid, vst3::IParamValueQueue::iid) || vst3::SameUid(iid, vst3::FUnknown::iid)) {
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

// The host owns these objects for the whole run; counts are not kept.
vst3::uint32 ParameterChanges::refNoop(void*) { return 1; }

vst3::int32 ParameterChanges::getParameterCount(void* self) { return Of(self)->QueueCount(); }

vst3::IParamValueQueue* ParameterChanges::getParameterData(void* self, vst3::int32 index) {
  ParameterChanges* c = Of(self);
  // The bound is used_ and not queues_.size(), because spare queues still carry ids from earlier
  // blocks.
  if (index < 0 || static_cast<size_t>(index) >= c->used_) return nullptr;
  return c->queues_[static_cast<size_t>(index)].get();
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(void* self, const vst3::ParamID* id, vst3::int32* index) {
  if (id == nullptr) return nullptr;
  ParameterChanges* c = Of(self);
  Queue* q = c->QueueFor(*id);
  if (index != nullptr) {
    for (size_t i = 0; i < c->used_; ++i) {
      if (c->queues_[i].get() == q) *index = static_cast<vst3::int32>(i);
    }
  }
  return q;
}

vst3::ParamID ParameterChanges::getParameterId(void* self) { return QueueOf(self)->id; }

vst3::int32 ParameterChanges::getPointCount(void* self) {
  return static_cast<vst3::int32>(QueueOf(self)->points.size());
}

vst3::tresult ParameterChanges::getPoint(void* self, vst3::int32 index, vst3::int32* offset,
                                         vst3::ParamValue* value) {
  Queue* q = QueueOf(self);
  if (offset == nullptr || value == nullptr || index < 0 || static_cast<size_t>(index) >= q->points.size()) {
    return vst3::kInvalidArgument;
  }
  *offset = q->points[static_cast<size_t>(index)].first;
  *value = q->points[static_cast<size_t>(index)].second;
  return vst3::kResultOk;
}

vst3::tresult ParameterChanges::addPoint(void* self, vst3::int32 offset, vst3::ParamValue value,
                                         vst3::int32* index) {
  Queue* q = QueueOf(self);
  q->points.emplace_back(offset, value);
  // The new point is the last one, so the third point added reports index 2.
  if (index != nullptr) *index = static_cast<vst3::int32>(q->points.size() - 1);
  return vst3::kResultOk;
}

}  // namespace pelmor::pluginhost
