// Host-side objects for driving a module the way a host does: parameter
// changes, event lists and a component handler. Each can be told to fail.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vst3/controller.h"
#include "vst3/audio_processor.h"

namespace pelmor::testing {

// The FUnknown slots of a host object that lives as long as the test: it
// offers no other interface and counts no references.
struct plainHostObject {
  // The output is cleared before refusing, so a caller that ignores the result finds null and not
  // a stale pointer.
  static vst3::tresult query(void*, const char*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Fills both the addRef and the release slot. The constant 1 never reports a last reference.
  static vst3::uint32 ref(void*) { return 1; }
};

// The object behind face `I` of fake `T`.
template <class T, class I>
T* fakeOf(void* face) {
  return static_cast<T*>(static_cast<I*>(face));
}

struct FakeQueue : vst3::IParamValueQueue {
  vst3::ParamID id = 0;
  // Pairs of sample offset and value, answered in the order given, with no sorting or range check.
  std::vector<std::pair<vst3::int32, double>> points;
  int failPoint = -1;  // getPoint of this index fails

  FakeQueue(vst3::ParamID pid, std::vector<std::pair<vst3::int32, double>> pts)
      : IParamValueQueue{&table}, id(pid), points(std::move(pts)) {}
  // Sets the table pointer afresh and copies the rest. Declaring it also means there is no
  // implicit move, so a growing vector of queues copies its elements.
  FakeQueue(const FakeQueue& o) : IParamValueQueue{&table}, id(o.id), points(o.points), failPoint(o.failPoint) {}

 private:
  static FakeQueue* me(void* p) { return fakeOf<FakeQueue, vst3::IParamValueQueue>(p); }
  static vst3::ParamID getId(void* p) { return me(p)->id; }
  static vst3::int32 count(void* p) { return static_cast<vst3::int32>(me(p)->points.size()); }
  static vst3::tresult get(void* p, vst3::int32 i, vst3::int32* offset, double* value) {
    FakeQueue* q = me(p);
    // The default failPoint of -1 matches no index that passes the sign test, so nothing fails
    // until a test sets it. The count still includes a failing point, and the outputs stay
    // unwritten on failure.
    if (i < 0 || static_cast<size_t>(i) >= q->points.size() || i == q->failPoint) return vst3::kResultFalse;
    *offset = q->points[static_cast<size_t>(i)].first;
    *value = q->points[static_cast<size_t>(i)].second;
    return vst3::kResultOk;
  }
  static vst3::tresult add(void*, vst3::int32, double, vst3::int32*) { return vst3::kResultFalse; }
  static constexpr vst3::IParamValueQueueVtbl table = {&plainHostObject::query, &plainHostObject::ref, &plainHostObject::ref,
                                                        &getId, &count, &get, &add};
};

struct FakeChanges : vst3::IParameterChanges {
  std::vector<FakeQueue> queues;
  int nullQueue = -1;  // getParameterData of this index answers null

  FakeChanges() : IParameterChanges{&table} {}
  // The queues are stored by value and handed out by address, so add them all before passing the
  // object on: growth of the vector invalidates pointers given out earlier.
  void Add(vst3::ParamID id, std::vector<std::pair<vst3::int32, double>> points) {
    queues.emplace_back(id, std::move(points));
  }

 private:
  static FakeChanges* me(void* p) { return fakeOf<FakeChanges, vst3::IParameterChanges>(p); }
  static vst3::int32 count(void* p) { return static_cast<vst3::int32>(me(p)->queues.size()); }
  static vst3::IParamValueQueue* data(void* p, vst3::int32 i) {
    FakeChanges* c = me(p);
    if (i < 0 || static_cast<size_t>(i) >= c->queues.size() || i == c->nullQueue) return nullptr;
    return &c->queues[static_cast<size_t>(i)];
  }
  // Changes cannot be added from the plugin side; the index output is left untouched.
  static vst3::IParamValueQueue* add(void*, const vst3::ParamID*, vst3::int32*) { return nullptr; }
  static constexpr vst3::IParameterChangesVtbl table = {&plainHostObject::query, &plainHostObject::ref,
                                                          &plainHostObject::ref, &count, &data, &add};
};

struct FakeEvents : vst3::IEventList {
  std::vector<vst3::Event> events;
  int failEvent = -1;

  FakeEvents() : IEventList{&table} {}
  static vst3::Event NoteOn(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
    // Zeroes the whole event, so fields not set below have a defined value.
    vst3::Event e{};
    e.sampleOffset = offset;
    e.type = vst3::Event::kNoteOnEvent;
    // Order of the fields: channel, pitch, tuning, velocity, length, note id. An id of -1 means
    // that none is given.
    e.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
    return e;
  }
  static vst3::Event NoteOff(int32_t offset, int16_t channel, int16_t pitch, float velocity) {
    vst3::Event e{};
    e.sampleOffset = offset;
    e.type = vst3::Event::kNoteOffEvent;
    // The order differs from note-on: velocity follows pitch directly, then come the note id and
    // tuning.
    e.noteOff = {channel, pitch, velocity, -1, 0.0f};
    return e;
  }

 private:
  static FakeEvents* me(void* p) { return fakeOf<FakeEvents, vst3::IEventList>(p); }
  static vst3::int32 count(void* p) { return static_cast<vst3::int32>(me(p)->events.size()); }
  static vst3::tresult get(void* p, vst3::int32 i, vst3::Event* e) {
    FakeEvents* l = me(p);
    if (i < 0 || static_cast<size_t>(i) >= l->events.size() || i == l->failEvent) return vst3::kResultFalse;
    *e = l->events[static_cast<size_t>(i)];
    return vst3::kResultOk;
  }
  // Unlike the parameter fakes, this list accepts writes, so it can also serve as an output list
  // that a test reads back from events.
  static vst3::tresult add(void* p, vst3::Event* e) {
    me(p)->events.push_back(*e);
    return vst3::kResultOk;
  }
  static constexpr vst3::IEventListVtbl table = {&plainHostObject::query, &plainHostObject::ref, &plainHostObject::ref,
                                                    &count, &get, &add};
};

// A host component handler that records its calls and references. It offers
// IComponentHandler2 (for setDirty) when `offersHandler2` is set.
struct FakeHandler : vst3::IComponentHandler {
  struct Call {
    std::string what;  // "beginEdit", "performEdit", "endEdit", "setDirty"
    vst3::ParamID id = 0;
    double value = 0;
    int refsDuringCall = 0;  // the references held while the call ran
    // Equality includes refsDuringCall, so an expected call has to state the reference count too.
    bool operator==(const Call&) const = default;
  };

  // One count for both faces. Nothing is destroyed when it returns to 0, so a test can read it at
  // the end to find references that were not released.
  int refs = 0;
  std::vector<vst3::int32> restarts;
  std::vector<Call> calls;
  bool offersHandler2 = false;
  vst3::tresult dirtyResult = vst3::kResultOk;
  // Runs inside every edit call, after it is recorded.
  std::function<void()> duringCall;
  // Runs inside every restartComponent call, after it is recorded.
  std::function<void(vst3::int32)> duringRestart;

  FakeHandler() : IComponentHandler{&table}, second_{{&table2}, this} {}
  // A copy's second_ would still name the first object as its owner, so copying is ruled out.
  FakeHandler(const FakeHandler&) = delete;
  FakeHandler& operator=(const FakeHandler&) = delete;

 private:
  // The second interface, with a way back to its handler. iface must stay the first member, since
  // me2 turns the interface pointer straight into a face2 pointer.
  struct face2 {
    vst3::IComponentHandler2 iface;
    FakeHandler* owner;
  };
  static FakeHandler* me(void* p) { return fakeOf<FakeHandler, vst3::IComponentHandler>(p); }
  static FakeHandler* me2(void* p) { return reinterpret_cast<face2*>(p)->owner; }
  // Answers for IComponentHandler2 only; any other id is refused. A successful query adds a
  // reference that the caller has to release.
  static vst3::tresult query(void* p, const char* iid, void** obj) {
    FakeHandler* h = me(p);
    if (h->offersHandler2 && vst3::SameUid(iid, vst3::IComponentHandler2::iid)) {
      ++h->refs;
      *obj = &h->second_;
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 addRef(void* p) { return static_cast<vst3::uint32>(++me(p)->refs); }
  static vst3::uint32 release(void* p) { return static_cast<vst3::uint32>(--me(p)->refs); }
  // The reference count is sampled before duringCall runs, so a callback that drops a reference
  // does not alter the entry. Calls made from within the callback are listed after this one.
  static vst3::tresult record(FakeHandler* h, const char* what, vst3::ParamID id, double value) {
    h->calls.push_back({what, id, value, h->refs});
    if (h->duringCall) h->duringCall();
    return vst3::kResultOk;
  }
  static vst3::tresult begin(void* p, vst3::ParamID id) { return record(me(p), "beginEdit", id, 0); }
  static vst3::tresult perform(void* p, vst3::ParamID id, double v) { return record(me(p), "performEdit", id, v); }
  static vst3::tresult end(void* p, vst3::ParamID id) { return record(me(p), "endEdit", id, 0); }
  static vst3::tresult restart(void* p, vst3::int32 flags) {
    FakeHandler* h = me(p);
    // Restarts go to a list of their own, so their order relative to edit calls is not recorded.
    h->restarts.push_back(flags);
    if (h->duringRestart) h->duringRestart(flags);
    return vst3::kResultOk;
  }
  // The second face forwards to the first with the owner's address as a void*, which me then reads
  // as an IComponentHandler. This relies on that base lying at the start of FakeHandler; a virtual
  // function added to the struct could shift it.
  static vst3::tresult query2(void* p, const char* iid, void** obj) { return query(me2(p), iid, obj); }
  static vst3::uint32 addRef2(void* p) { return addRef(me2(p)); }
  static vst3::uint32 release2(void* p) { return release(me2(p)); }
  static vst3::tresult setDirty(void* p, vst3::TBool state) {
    FakeHandler* h = me2(p);
    // Recorded here and not through record, so duringCall does not run. The entry is made even
    // when dirtyResult is a failure, with the state kept as a number in value.
    h->calls.push_back({"setDirty", 0, static_cast<double>(state), h->refs});
    return h->dirtyResult;
  }
  static vst3::tresult noOp(void*) { return vst3::kResultOk; }
  static vst3::tresult open(void*, vst3::FIDString) { return vst3::kResultOk; }
  static constexpr vst3::IComponentHandlerVtbl table = {&query, &addRef, &release, &begin, &perform, &end, &restart};
  // Slots are matched by position: the three FUnknown functions, setDirty, the request to open an
  // editor, then the start and finish of a group edit.
  static constexpr vst3::IComponentHandler2Vtbl table2 = {&query2, &addRef2, &release2, &setDirty,
                                                          &open,   &noOp,    &noOp};
  face2 second_;
};

}  // namespace pelmor::testing
