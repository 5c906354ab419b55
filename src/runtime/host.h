// Null-safe calls into host objects: a null object, method table or slot is an
// absent service (counts read 0, fetches fail, notifications are skipped).
#pragma once

#include <type_traits>

#include "vst3/controller.h"
#include "vst3/audio_processor.h"

namespace pelmor::runtime::host {

// The order of the tests matters: object, then table, then slot, so a null at one level ends the
// test before it is read through. `slot` is a pointer to a member of the table type, which lets
// one test serve every interface.
template <class I>
bool hasSlot(I* obj, auto slot) {
  return obj != nullptr && obj->vtbl != nullptr && obj->vtbl->*slot != nullptr;
}

// The table type is taken from the object's own `vtbl` member, so this works for any interface
// whose table has an `addRef` slot.
template <class I>
void addRef(I* obj) {
  if (hasSlot(obj, &std::remove_cvref_t<decltype(*obj->vtbl)>::addRef)) obj->vtbl->addRef(obj);
}
// Gives up one reference, such as the one query() hands out; the caller must not use the pointer
// afterwards unless it holds another.
template <class I>
void release(I* obj) {
  if (hasSlot(obj, &std::remove_cvref_t<decltype(*obj->vtbl)>::release)) obj->vtbl->release(obj);
}

inline vst3::int32 parameterCount(vst3::IParameterChanges* c) {
  return hasSlot(c, &vst3::IParameterChangesVtbl::getParameterCount) ? c->vtbl->getParameterCount(c) : 0;
}
// No reference is taken here, and `index` is passed on unchecked: callers count from 0 up to
// parameterCount().
inline vst3::IParamValueQueue* parameterData(vst3::IParameterChanges* c, vst3::int32 index) {
  return hasSlot(c, &vst3::IParameterChangesVtbl::getParameterData) ? c->vtbl->getParameterData(c, index) : nullptr;
}
// (id, found).
inline bool parameterId(vst3::IParamValueQueue* q, vst3::ParamID* id) {
  // An id of 0 can be genuine, so a missing slot is reported through the result and `*id` stays as
  // it was.
  if (!hasSlot(q, &vst3::IParamValueQueueVtbl::getParameterId)) return false;
  *id = q->vtbl->getParameterId(q);
  return true;
}
inline vst3::int32 pointCount(vst3::IParamValueQueue* q) {
  return hasSlot(q, &vst3::IParamValueQueueVtbl::getPointCount) ? q->vtbl->getPointCount(q) : 0;
}
// The host writes into `offsetCell` and `valueCell`; `value` is copied out only on success.
inline vst3::tresult point(vst3::IParamValueQueue* q, vst3::int32 index, vst3::int32* offsetCell,
                           double* valueCell, vst3::int32* offset, double* value) {
  if (!hasSlot(q, &vst3::IParamValueQueueVtbl::getPoint) || offsetCell == nullptr || valueCell == nullptr ||
      offset == nullptr || value == nullptr) {
    return vst3::kResultFalse;
  }
  // Any other result is passed on with `offset` and `value` unchanged, so a caller must test for
  // kResultOk before using them.
  const vst3::tresult r = q->vtbl->getPoint(q, index, offsetCell, valueCell);
  if (r == vst3::kResultOk) {
    *offset = *offsetCell;
    *value = *valueCell;
  }
  return r;
}

inline vst3::int32 eventCount(vst3::IEventList* l) {
  return hasSlot(l, &vst3::IEventListVtbl::getEventCount) ? l->vtbl->getEventCount(l) : 0;
}
inline vst3::tresult event(vst3::IEventList* l, vst3::int32 index, vst3::Event* e) {
  // A missing slot reads like a failed fetch, so a caller that tests for kResultOk covers both.
  if (!hasSlot(l, &vst3::IEventListVtbl::getEvent) || e == nullptr) return vst3::kResultFalse;
  return l->vtbl->getEvent(l, index, e);
}
inline void addEvent(vst3::IEventList* l, vst3::Event* e) {
  if (hasSlot(l, &vst3::IEventListVtbl::addEvent)) l->vtbl->addEvent(l, e);
}

inline void restartComponent(vst3::IComponentHandler* h, vst3::int32 flags) {
  if (hasSlot(h, &vst3::IComponentHandlerVtbl::restartComponent)) h->vtbl->restartComponent(h, flags);
}
inline void beginEdit(vst3::IComponentHandler* h, vst3::ParamID id) {
  if (hasSlot(h, &vst3::IComponentHandlerVtbl::beginEdit)) h->vtbl->beginEdit(h, id);
}
inline void performEdit(vst3::IComponentHandler* h, vst3::ParamID id, double value) {
  if (hasSlot(h, &vst3::IComponentHandlerVtbl::performEdit)) h->vtbl->performEdit(h, id, value);
}
inline void endEdit(vst3::IComponentHandler* h, vst3::ParamID id) {
  if (hasSlot(h, &vst3::IComponentHandlerVtbl::endEdit)) h->vtbl->endEdit(h, id);
}
// The host object's face `I` with a reference of its own, or null.
template <class I, class From>
I* query(From* obj) {
  if (!hasSlot(obj, &std::remove_cvref_t<decltype(*obj->vtbl)>::queryInterface)) return nullptr;
  void* face = nullptr;
  // On success the caller owns the reference and must release() it. A failed call gives null,
  // whatever the host wrote to `face`.
  if (obj->vtbl->queryInterface(obj, I::iid.data(), &face) != vst3::kResultOk) return nullptr;
  return static_cast<I*>(face);
}
// setDirty(state); a missing slot counts as a failed call.
inline vst3::tresult setDirty(vst3::IComponentHandler2* h, bool state) {
  if (!hasSlot(h, &vst3::IComponentHandler2Vtbl::setDirty)) return vst3::kResultFalse;
  return h->vtbl->setDirty(h, state ? 1 : 0);
}

}  // namespace pelmor::runtime::host
