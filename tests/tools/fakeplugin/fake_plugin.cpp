// A small VST3 module for the command-line host's tests: "Fake Gain", a
// stereo gain with a channel swap, a read-only parameter, two factory
// programs, a three-sample latency, a state format of its own, and a sample
// rate limit. Parameter changes take effect exactly at their sample offsets.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "vst3/vst3.h"

namespace fake {
using namespace pelmor::vst3;

// The ids double as indices into Plugin::values and kDefs, so they must run from 0 to kParams - 1
// without gaps. SaveState also relies on gain and swap being the first two.
constexpr ParamID kGain = 0, kSwap = 1, kMode = 2, kProgram = 3;
constexpr int kParams = 4;
constexpr int kLatency = 3;
constexpr double kMaxRate = 192000;
constexpr ProgramListID kListId = 7;
const char* const kProgramNames[2] = {"Unity", "Half"};
const double kProgramGain[2] = {0.5, 0.25};  // normalised gain (plain = 2 * n)
// Exactly four bytes with no terminating zero, so it has to be handled with an explicit length.
constexpr char kMagic[4] = {'F', 'A', 'K', 'E'};
const Uid kClassId = Uid::FromWords(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);

struct Plugin;
template <class I>
struct Face : I {
  Plugin* owner;
};

// One instance serves as component, processor, controller and unit info at once. The four faces
// share one reference count and one set of values, so a value set through the controller is the
// one Process reads.
struct Plugin {
  // Starts at 1 for whoever called new; createInstance gives that reference up once Query has
  // taken one for the host.
  std::atomic<uint32> refs{1};
  Face<IComponent> component;
  Face<IAudioProcessor> processor;
  Face<IEditController> controller;
  Face<IUnitInfo> units;
  // Normalised values from 0 to 1, indexed by ParamID. A gain of 0.5 is a plain gain of 1.
  double values[kParams] = {0.5, 0, 0, 0};
  double rate = 0;
  int32 maxBlock = 0;
  bool active = false;
  // One ring of kLatency samples per channel. Both channels use the same delayPos, which moves on
  // once per frame.
  float delay[2][kLatency] = {};
  int delayPos = 0;

  Plugin();
  // Picking a program overwrites the gain and leaves the swap alone. A gain change that comes
  // later replaces the program's gain without changing which program is selected.
  void ApplyProgram(int index) {
    values[kProgram] = index;
    values[kGain] = kProgramGain[index];
  }
  // Used both by the controller's setter and by Process. Ids other than gain, swap and program,
  // the read-only mode among them, fall through without effect, so an unknown id from the host
  // never becomes an index.
  void Set(ParamID id, double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (id == kProgram) {
      // A program is stored as 0 or 1, whatever value came in: 0.7 selects index 1 and 0.5 selects
      // index 0.
      ApplyProgram(v > 0.5 ? 1 : 0);
    } else if (id == kGain || id == kSwap) {
      values[id] = v;
    }
  }
};

template <class I>
Plugin* Of(void* self) {
  return static_cast<Face<I>*>(static_cast<I*>(self))->owner;
}

// Hands out the face for iid and takes a reference for the caller. An unknown iid sets *obj to
// null and leaves the count unchanged.
tresult Query(Plugin* p, const char* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  void* face = nullptr;
  // FUnknown gives the component face whichever face is asked, so a host can compare FUnknown
  // pointers to tell whether two interfaces belong to one object.
  if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPluginBase::iid) || SameUid(iid, IComponent::iid)) {
    face = &p->component;
  } else if (SameUid(iid, IAudioProcessor::iid)) {
    face = &p->processor;
  } else if (SameUid(iid, IEditController::iid)) {
    face = &p->controller;
  } else if (SameUid(iid, IUnitInfo::iid)) {
    face = &p->units;
  }
  *obj = face;
  if (face == nullptr) return kNoInterface;
  p->refs.fetch_add(1);
  return kResultOk;
}
uint32 AddRefP(Plugin* p) { return p->refs.fetch_add(1) + 1; }
// fetch_sub returns the count before the subtraction, so n is what remains. Only the call that
// gets 0 deletes the object, even when two threads release at once.
uint32 ReleaseP(Plugin* p) {
  const uint32 n = p->refs.fetch_sub(1) - 1;
  if (n == 0) delete p;
  return n;
}

#define FAKE_UNKNOWN(I)                                                                   \
  [](void* s, const char* iid, void** o) { return Query(Of<I>(s), iid, o); },            \
      [](void* s) { return AddRefP(Of<I>(s)); }, [](void* s) { return ReleaseP(Of<I>(s)); }

// ---- state: "FAKE", then gain and swap as doubles --------------------------
tresult WriteAll(IBStream* s, const void* data, int32 n) {
  int32 done = 0;
  // A short write is a failure too: a stream that takes 2 of 4 bytes returns kResultFalse here
  // even if it reports success.
  if (s->vtbl->write(s, const_cast<void*>(data), n, &done) != kResultOk || done != n) return kResultFalse;
  return kResultOk;
}
tresult SaveState(Plugin* p, IBStream* s) {
  if (s == nullptr) return kInvalidArgument;
  if (WriteAll(s, kMagic, 4) != kResultOk) return kResultFalse;
  // Writes values[0] and values[1] in one go, 16 bytes in the machine's own byte order. The
  // selected program is not part of the state.
  return WriteAll(s, p->values, sizeof(double) * 2);
}
tresult LoadState(Plugin* p, IBStream* s) {
  if (s == nullptr) return kInvalidArgument;
  // One byte more than the 20 of a valid state. A longer stream then yields 21 bytes and fails the
  // length test, instead of passing with its tail ignored.
  char buf[4 + 2 * sizeof(double) + 1];
  int32 got = 0;
  if (s->vtbl->read(s, buf, sizeof buf, &got) != kResultOk) return kResultFalse;
  if (got != 4 + 2 * static_cast<int32>(sizeof(double)) || std::memcmp(buf, kMagic, 4) != 0) return kResultFalse;
  double v[2];
  std::memcpy(v, buf + 4, sizeof v);
  for (double x : v) {
    // Negated so that NaN, which fails both comparisons, is refused as well.
    if (!(x >= 0 && x <= 1)) return kResultFalse;
  }
  // Assigned only after both numbers have passed, so a refused state leaves the old values in
  // place.
  p->values[kGain] = v[0];
  p->values[kSwap] = v[1];
  return kResultOk;
}

// ---- IComponent -------------------------------------------------------------
const IComponentVtbl kComponentVtbl = {
    FAKE_UNKNOWN(IComponent),
    [](void*, FUnknown*) { return kResultOk; },
    [](void*) { return kResultOk; },
    [](void*, char* cid) {
      // There is no separate controller class to name, hence the failure result. A host gets the
      // controller by querying the component for IEditController.
      if (cid != nullptr) std::memset(cid, 0, 16);
      return kResultFalse;
    },
    [](void*, IoMode) { return kResultOk; },
    [](void*, MediaType type, BusDirection) { return type == kAudio ? 1 : 0; },
    [](void*, MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
      // One audio bus in each direction, so index 0 is the only one accepted.
      if (bus == nullptr || type != kAudio || index != 0) return kInvalidArgument;
      *bus = BusInfo{};
      bus->mediaType = kAudio;
      bus->direction = dir;
      bus->channelCount = 2;
      pelmor::core::PutUTF16(dir == kInput ? "Stereo In" : "Stereo Out", bus->name);
      bus->busType = kMain;
      bus->flags = BusInfo::kDefaultActive;
      return kResultOk;
    },
    [](void*, RoutingInfo*, RoutingInfo*) { return kNotImplemented; },
    [](void*, MediaType, BusDirection, int32, TBool) { return kResultOk; },
    [](void* s, TBool state) {
      Plugin* p = Of<IComponent>(s);
      p->active = state != 0;
      // Cleared on activation and on deactivation, so a new run begins with three frames of
      // silence and not with the tail of the last one.
      std::memset(p->delay, 0, sizeof p->delay);
      p->delayPos = 0;
      return kResultOk;
    },
    [](void* s, IBStream* st) { return LoadState(Of<IComponent>(s), st); },
    [](void* s, IBStream* st) { return SaveState(Of<IComponent>(s), st); },
};

// ---- IAudioProcessor ----------------------------------------------------------
struct Point {
  // Frames from the start of the block that delivered the change.
  int32 offset;
  ParamID id;
  double value;
};

// Renders one block in two passes: the changes from the host's queues are flattened into one list
// ordered by offset, then the frame loop applies each when it gets there. Formats other than
// 32-bit stereo in and out are refused before a buffer is read or a value changed.
tresult Process(Plugin* p, ProcessData* d) {
  if (d == nullptr || d->symbolicSampleSize != kSample32) return kResultFalse;
  if (d->numInputs < 1 || d->numOutputs < 1 || d->inputs[0].numChannels != 2 || d->outputs[0].numChannels != 2) {
    return kResultFalse;
  }
  std::vector<Point> points;
  // A null pointer means a block without parameter changes.
  if (IParameterChanges* c = d->inputParameterChanges) {
    for (int32 q = 0; q < c->vtbl->getParameterCount(c); ++q) {
      IParamValueQueue* queue = c->vtbl->getParameterData(c, q);
      if (queue == nullptr) continue;
      for (int32 k = 0; k < queue->vtbl->getPointCount(queue); ++k) {
        Point pt{0, queue->vtbl->getParameterId(queue), 0};
        if (queue->vtbl->getPoint(queue, k, &pt.offset, &pt.value) == kResultOk) points.push_back(pt);
      }
    }
  }
  // The host delivers one queue per parameter, so offsets have to be merged across queues. The
  // sort is stable because order matters at equal offsets: program then gain at offset 0 ends with
  // the given gain, gain then program with the program's.
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.offset < b.offset; });
  float** in = d->inputs[0].channelBuffers32;
  float** out = d->outputs[0].channelBuffers32;
  size_t next = 0;
  for (int32 i = 0; i < d->numSamples; ++i) {
    // Runs before the frame is computed, so a change at offset 5 already applies to input frame 5.
    // That frame leaves the delay three frames later.
    for (; next < points.size() && points[next].offset <= i; ++next) p->Set(points[next].id, points[next].value);
    // Normalised to plain: 0.25 gives a factor of 0.5.
    const float gain = static_cast<float>(2.0 * p->values[kGain]);
    const bool swap = p->values[kSwap] > 0.5;
    for (int c = 0; c < 2; ++c) {
      const float x = in[swap ? 1 - c : c][i] * gain;
      // Read before write: the slot holds the sample stored kLatency frames ago. What goes into
      // slot 0 at frame 0 comes out at frame 3, when delayPos is back at 0.
      out[c][i] = p->delay[c][p->delayPos];
      p->delay[c][p->delayPos] = x;
    }
    p->delayPos = (p->delayPos + 1) % kLatency;
  }
  // Points at or past the end of the block, and those of a block with no frames, still have to be
  // stored, or the next block would start with old values.
  for (; next < points.size(); ++next) p->Set(points[next].id, points[next].value);
  return kResultOk;
}

const IAudioProcessorVtbl kProcessorVtbl = {
    FAKE_UNKNOWN(IAudioProcessor),
    [](void*, SpeakerArrangement* in, int32 nIn, SpeakerArrangement* out, int32 nOut) {
      return (nIn == 1 && nOut == 1 && in[0] == arrangement::kStereo && out[0] == arrangement::kStereo) ? kResultOk
                                                                                                       : kResultFalse;
    },
    [](void*, BusDirection, int32 index, SpeakerArrangement* arr) {
      if (arr == nullptr || index != 0) return kInvalidArgument;
      *arr = arrangement::kStereo;
      return kResultOk;
    },
    [](void*, int32 size) { return size == kSample32 ? kResultOk : kResultFalse; },
    [](void*) -> uint32 { return kLatency; },
    [](void* s, ProcessSetup* setup) {
      // The negated test also refuses NaN. A rate of exactly 192000 is accepted.
      if (setup == nullptr || !(setup->sampleRate > 0) || setup->sampleRate > kMaxRate) return kResultFalse;
      Plugin* p = Of<IAudioProcessor>(s);
      p->rate = setup->sampleRate;
      p->maxBlock = setup->maxSamplesPerBlock;
      return kResultOk;
    },
    [](void*, TBool) { return kResultOk; },
    [](void* s, ProcessData* d) { return Process(Of<IAudioProcessor>(s), d); },
    [](void*) -> uint32 { return 0; },
};

// ---- IEditController ----------------------------------------------------------
struct ParamDef {
  // The fixed part of a parameter's ParameterInfo; getParameterInfo fills in the id itself.
  const char* title;
  const char* shortTitle;
  const char* units;
  // 0 is a continuous parameter; 1 is one step, which means two states.
  int32 steps;
  double def;
  int32 flags;
};
// Rows follow the order of the ids, and the defaults repeat the initial Plugin::values, so the two
// have to be changed together.
const ParamDef kDefs[kParams] = {
    {"Gain", "Gain", "x", 0, 0.5, ParameterInfo::kCanAutomate},
    {"Swap", "Swap", "", 1, 0, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
    {"Mode", "Mode", "", 0, 0, ParameterInfo::kIsReadOnly},
    {"Program", "Prog", "", 1, 0, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange},
};

std::string Text(ParamID id, double v) {
  char buf[64];
  switch (id) {
    case kGain: std::snprintf(buf, sizeof buf, "%.3f", 2.0 * v); return buf;
    case kSwap: return v > 0.5 ? "on" : "off";
    case kMode: return "fixed";
    default: return kProgramNames[v > 0.5 ? 1 : 0];
  }
}

// Turns text as written by Text back into a normalised value. On failure *v is left untouched.
bool Parse(ParamID id, const std::string& t, double* v) {
  switch (id) {
    case kGain: {
      char* end = nullptr;
      const double x = std::strtod(t.c_str(), &end);
      // strtod stops at the first character it cannot use, so "1.5x" leaves *end at 'x' and fails.
      // Empty text needs its own test, as *end is '\0' there too. The negated range refuses NaN,
      // and "1.5" becomes 0.75.
      if (t.empty() || *end != '\0' || !(x >= 0 && x <= 2)) return false;
      *v = x / 2;
      return true;
    }
    case kSwap:
      if (t == "on" || t == "1") *v = 1;
      else if (t == "off" || t == "0") *v = 0;
      else return false;
      return true;
    case kMode: return false;
    case kProgram:
      for (int i = 0; i < 2; ++i) {
        if (t == kProgramNames[i]) {
          *v = i;
          return true;
        }
      }
      return false;
  }
  return false;
}

// The component's state goes through LoadState and lands in the same values the processor uses.
// The controller has no state of its own, so its two state calls succeed without touching the
// stream.
const IEditControllerVtbl kControllerVtbl = {
    FAKE_UNKNOWN(IEditController),
    [](void*, FUnknown*) { return kResultOk; },
    [](void*) { return kResultOk; },
    [](void* s, IBStream* st) { return LoadState(Of<IEditController>(s), st); },
    [](void*, IBStream*) { return kResultOk; },
    [](void*, IBStream*) { return kResultOk; },
    [](void*) -> int32 { return kParams; },
    [](void*, int32 index, ParameterInfo* info) {
      if (info == nullptr || index < 0 || index >= kParams) return kResultFalse;
      *info = ParameterInfo{};
      info->id = static_cast<ParamID>(index);
      pelmor::core::PutUTF16(kDefs[index].title, info->title);
      pelmor::core::PutUTF16(kDefs[index].shortTitle, info->shortTitle);
      pelmor::core::PutUTF16(kDefs[index].units, info->units);
      info->stepCount = kDefs[index].steps;
      info->defaultNormalizedValue = kDefs[index].def;
      info->flags = kDefs[index].flags;
      return kResultOk;
    },
    [](void*, ParamID id, ParamValue v, char16* text) {
      // Keeps unknown ids away from Text, which would show them as a program name.
      if (id >= kParams) return kResultFalse;
      if (text != nullptr) pelmor::core::PutUTF16(Text(id, v), text);
      return kResultOk;
    },
    [](void*, ParamID id, TChar* text, ParamValue* v) {
      if (id >= kParams || v == nullptr) return kResultFalse;
      // Null text is treated as empty, which Parse refuses for each of the four parameters.
      return Parse(id, text ? pelmor::core::TakeUTF16(text) : "", v) ? kResultOk : kResultFalse;
    },
    [](void*, ParamID id, ParamValue v) { return id == kGain ? 2 * v : v; },
    [](void*, ParamID id, ParamValue v) { return id == kGain ? v / 2 : v; },
    [](void* s, ParamID id) { return id < kParams ? Of<IEditController>(s)->values[id] : 0.0; },
    [](void* s, ParamID id, ParamValue v) {
      if (id >= kParams) return kResultFalse;
      // Goes through Set so that choosing a program also moves the gain. A write to the read-only
      // mode reports success and changes nothing.
      Of<IEditController>(s)->Set(id, v);
      return kResultOk;
    },
    [](void*, IComponentHandler*) { return kResultOk; },
    [](void*, FIDString) -> IPlugView* { return nullptr; },
};

// ---- IUnitInfo ----------------------------------------------------------------
const IUnitInfoVtbl kUnitsVtbl = {
    FAKE_UNKNOWN(IUnitInfo),
    [](void*) -> int32 { return 1; },
    [](void*, int32 index, UnitInfo* info) {
      if (index != 0 || info == nullptr) return kInvalidArgument;
      *info = UnitInfo{};
      info->parentUnitId = kNoParentUnitId;
      pelmor::core::PutUTF16("Root", info->name);
      // Ties the root unit to the list described below; the ids must agree for a host to find the
      // program names.
      info->programListId = kListId;
      return kResultOk;
    },
    [](void*) -> int32 { return 1; },
    [](void*, int32 index, ProgramListInfo* info) {
      if (index != 0 || info == nullptr) return kInvalidArgument;
      *info = ProgramListInfo{};
      info->id = kListId;
      pelmor::core::PutUTF16("Fake Programs", info->name);
      info->programCount = 2;
      return kResultOk;
    },
    [](void*, ProgramListID list, int32 index, char16* name) {
      if (list != kListId || index < 0 || index > 1 || name == nullptr) return kResultFalse;
      pelmor::core::PutUTF16(kProgramNames[index], name);
      return kResultOk;
    },
    [](void*, ProgramListID, int32, CString, char16*) { return kResultFalse; },
    [](void*, ProgramListID, int32) { return kResultFalse; },
    [](void*, ProgramListID, int32, int16, char16*) { return kResultFalse; },
    [](void*) -> UnitID { return kRootUnitId; },
    [](void*, UnitID id) { return id == 0 ? kResultOk : kInvalidArgument; },
    [](void*, MediaType, BusDirection, int32, int32, UnitID*) { return kResultFalse; },
    [](void*, int32, int32, IBStream*) { return kNotImplemented; },
};

// Defined after the vtables it points to. Each face needs its table and its owner before Query can
// hand it out.
Plugin::Plugin() {
  component.vtbl = &kComponentVtbl;
  component.owner = this;
  processor.vtbl = &kProcessorVtbl;
  processor.owner = this;
  controller.vtbl = &kControllerVtbl;
  controller.owner = this;
  units.vtbl = &kUnitsVtbl;
  units.owner = this;
}

// ---- factory ------------------------------------------------------------------
void FillClass(PClassInfo* ci) {
  *ci = PClassInfo{};
  // Shared by both class info calls, so that they describe the same class.
  kClassId.CopyTo(ci->cid);
  ci->cardinality = PClassInfo::kManyInstances;
  pelmor::core::CopyTruncated(kVstAudioEffectClass, ci->category, sizeof ci->category);
  pelmor::core::CopyTruncated("Fake Gain", ci->name, sizeof ci->name);
}

// A single static object that is not counted: its add and release functions just return 1.
// GetPluginFactory sets its vtable.
IPluginFactory2 factory;
// The last two entries are null. The query function offers nothing beyond IPluginFactory2, so a
// host that asks for an interface before using it does not reach them.
const IPluginFactoryVtbl kFactoryVtbl = {
    [](void* s, const char* iid, void** obj) {
      if (obj == nullptr) return kInvalidArgument;
      if (SameUid(iid, FUnknown::iid) || SameUid(iid, IPluginFactory::iid) || SameUid(iid, IPluginFactory2::iid)) {
        *obj = s;
        return kResultOk;
      }
      *obj = nullptr;
      return kNoInterface;
    },
    [](void*) -> uint32 { return 1; },
    [](void*) -> uint32 { return 1; },
    [](void*, PFactoryInfo* info) {
      if (info == nullptr) return kInvalidArgument;
      *info = PFactoryInfo{};
      pelmor::core::CopyTruncated("Fake Vendor", info->vendor, sizeof info->vendor);
      pelmor::core::CopyTruncated("https://example.invalid", info->url, sizeof info->url);
      info->flags = PFactoryInfo::kUnicode;
      return kResultOk;
    },
    [](void*) -> int32 { return 1; },
    [](void*, int32 index, PClassInfo* ci) {
      if (index != 0 || ci == nullptr) return kInvalidArgument;
      FillClass(ci);
      return kResultOk;
    },
    [](void*, FIDString cid, FIDString iid, void** obj) {
      if (obj == nullptr) return kInvalidArgument;
      *obj = nullptr;
      if (!SameUid(cid, kClassId)) return kResultFalse;
      auto* p = new Plugin();
      const tresult r = Query(p, iid, obj);
      // Drops the reference from new. After a successful Query the count goes from 2 to 1 and the
      // host owns the object; after a failed one it goes from 1 to 0 and the object is deleted.
      ReleaseP(p);
      return r;
    },
    [](void*, int32 index, PClassInfo2* ci) {
      if (index != 0 || ci == nullptr) return kInvalidArgument;
      PClassInfo base;
      FillClass(&base);
      *ci = PClassInfo2{};
      // PClassInfo2 begins with the same fields as PClassInfo, so the shared part can be copied
      // over its start.
      std::memcpy(ci, &base, sizeof base);
      pelmor::core::CopyTruncated("Fx|Tools", ci->subCategories, sizeof ci->subCategories);
      pelmor::core::CopyTruncated("Fake Vendor", ci->vendor, sizeof ci->vendor);
      pelmor::core::CopyTruncated("0.1.0", ci->version, sizeof ci->version);
      pelmor::core::CopyTruncated("VST 3.7.14", ci->sdkVersion, sizeof ci->sdkVersion);
      return kResultOk;
    },
    nullptr,
    nullptr,
};

}  // namespace fake

// C linkage and default visibility keep the plain names in the module's symbol table, where a host
// looks them up.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT bool ModuleEntry(void*) { return true; }
FAKE_EXPORT bool ModuleExit() { return true; }
FAKE_EXPORT pelmor::vst3::IPluginFactory* GetPluginFactory() {
  // Must be set before the pointer goes out. Repeated calls store the same table again and return
  // the same object.
  fake::factory.vtbl = &fake::kFactoryVtbl;
  return reinterpret_cast<pelmor::vst3::IPluginFactory*>(&fake::factory);
}
