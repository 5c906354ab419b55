/*
 * Drives one plug-in instance through its VST3 vtables, from loading the library to rendering
 * stereo blocks offline. OpenEffect picks the class and Create builds the instance, finds its edit
 * controller and caches parameters and program lists, which the lookups then search without asking
 * the plug-in again. Text, display strings and program choices go through the controller; sound
 * and saved state go through the component and its processor face. Rendering needs a successful
 * Start before Process. Flags for initialised, active and processing record how far setup got, so
 * Stop and the destructor undo just those steps, even after a failed Create.
 */
#include "tools/pluginhost/plugin.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/format.h"
#include "core/text.h"
#include "tools/common/fail.h"
#include "tools/common/text.h"
#include "tools/pluginhost/audio_block.h"
#include "vst3/memory_stream.h"
#include "vst3/view.h"

namespace pelmor::pluginhost {
namespace {

// A memory stream with one reference, released at scope end.
struct StreamRef {
  // Null when the stream could not be made. Write and Rewind dereference it unchecked, so callers
  // test `s` first.
  vst3::MemoryStream* s = vst3::MemoryStream::Create(true);
  ~StreamRef() {
    if (s != nullptr) vst3::Release<vst3::IBStream>(s);
  }
  vst3::IBStream* Get() { return s; }
  // Appends the bytes, then rewinds so that the plug-in reads from the first one. Empty input
  // skips the loop and still rewinds.
  bool Write(std::string_view bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      // The stream counts in int32, so a request is capped at 1 GiB: 2.5 GiB goes as 1, 1 and 0.5
      // GiB when every write is taken whole.
      const size_t chunk = std::min<size_t>(bytes.size() - off, 1u << 30);
      vst3::int32 written = 0;
      if (s->vtbl->write(s, const_cast<char*>(bytes.data() + off), static_cast<vst3::int32>(chunk), &written) !=
              vst3::kResultOk ||
          written <= 0) {
        // A write that reports success but takes nothing also ends here; otherwise the loop would
        // never finish.
        return false;
      }
      // Advances by what was taken, not by what was offered, so a short write resumes at the right
      // byte.
      off += static_cast<size_t>(written);
    }
    return Rewind();
  }
  bool Rewind() {
    vst3::int64 pos = -1;
    return s->vtbl->seek(s, 0, vst3::kIBSeekSet, &pos) == vst3::kResultOk && pos == 0;
  }
};

}  // namespace

// The host's component handler: edits from the plug-in are accepted and, in
// a renderer without a user interface, have nothing further to update.
struct Plugin::Handler : vst3::IComponentHandler {
  // Answers for the handler's own interface and FUnknown. No reference is added, since this object
  // does not count them.
  static vst3::tresult queryInterface(void* self, const char* iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (vst3::SameUid(iid, vst3::IComponentHandler::iid) || vst3::SameUid(iid, vst3::FUnknown::iid)) {
      *obj = self;
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Serves as both addRef and release. The constant count means a plug-in's release never deletes
  // the handler; the Plugin's `handler_` owns it.
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::tresult edit(void*, vst3::ParamID) { return vst3::kResultOk; }
  static vst3::tresult perform(void*, vst3::ParamID, vst3::ParamValue) { return vst3::kResultOk; }
  static vst3::tresult restart(void*, vst3::int32) { return vst3::kResultOk; }
  // The entries follow the interface's method order, so they must not be rearranged. `edit`
  // appears twice because beginEdit and endEdit have the same signature.
  static constexpr vst3::IComponentHandlerVtbl kVtbl = {&queryInterface, &ref, &ref, &edit, &perform, &edit, &restart};

  Handler() { vtbl = &kVtbl; }
};

// What one process call needs, kept between calls so that a block only updates pointers, length
// and position. `audio` and `transport` are referred to by address, so the object must stay where
// Start allocated it.
struct Plugin::BlockData {
  explicit BlockData(double sampleRate) {
    // A transport that plays from the project start at 120 BPM in 4/4.
    transport.state = vst3::ProcessContext::kPlaying | vst3::ProcessContext::kContTimeValid |
                      vst3::ProcessContext::kTempoValid | vst3::ProcessContext::kTimeSigValid |
                      vst3::ProcessContext::kProjectTimeMusicValid;
    transport.sampleRate = sampleRate;
    transport.tempo = 120;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
    // Set in the body, after the members are initialised: `transport` is declared after `audio`,
    // and its own initialiser would otherwise still be to come.
    audio.data.processContext = &transport;
  }
  // The buses in `audio` refer to these two arrays, so Process changes buffers by overwriting the
  // pointers in them.
  float* in[2] = {};
  float* out[2] = {};
  // The frame count of 0 is a placeholder that Process replaces for each block.
  AudioBlock audio{in, out, 2, 0, vst3::kOffline};
  vst3::ProcessContext transport{};
};

core::Result<std::unique_ptr<Plugin>> Plugin::OpenEffect(const std::string& path) {
  core::Result<std::shared_ptr<Module>> m = Module::Load(path);
  if (!m) return m.Err();
  core::Result<ClassInfo> cls = (*m)->EffectClass();
  if (!cls) return cls.Err();
  return Create(*m, *cls);
}

// Every early return destroys `p`, and the destructor then reads the flags set so far. Each flag
// is therefore set right after its step succeeds, never before.
core::Result<std::unique_ptr<Plugin>> Plugin::Create(std::shared_ptr<Module> module, const ClassInfo& cls) {
  std::unique_ptr<Plugin> p(new Plugin());
  // Sharing ownership keeps the module loaded for as long as the plug-in holds it, even if the
  // caller drops its own pointer.
  p->module_ = std::move(module);
  p->class_ = cls;
  vst3::IPluginFactory* f = p->module_->Factory();

  p->instance_ = std::make_unique<Instance>(f, cls.cid);
  if (!p->instance_->Created()) return tools::Fail(ErrInstance, "plug-in class %q could not be created", cls.name);
  if (p->component()->vtbl->initialize(p->component(), nullptr) != vst3::kResultOk) {
    return tools::Fail(ErrInstance, "plug-in class %q failed to initialise", cls.name);
  }
  p->componentInitialized_ = true;
  if (p->processor() == nullptr) {
    return tools::Fail(ErrInstance, "plug-in class %q is not an audio processor", cls.name);
  }

  // Single-component plug-ins answer for the controller themselves; others
  // name a controller class.
  p->controller_ = p->instance_->controller;
  if (p->controller_ == nullptr) {
    char cid[16] = {};
    void* obj = nullptr;
    if (p->component()->vtbl->getControllerClassId(p->component(), cid) != vst3::kResultOk ||
        f->vtbl->createInstance(f, cid, vst3::IEditController::iid.data(), &obj) != vst3::kResultOk ||
        obj == nullptr) {
      return tools::Fail(ErrInstance, "plug-in class %q has no edit controller", cls.name);
    }
    p->controller_ = static_cast<vst3::IEditController*>(obj);
    // Marks the controller as an object with its own reference, which the destructor must release.
    // A controller that is a face of the component is released by `instance_` instead.
    p->separateController_ = true;
    if (p->controller_->vtbl->initialize(p->controller_, nullptr) != vst3::kResultOk) {
      return tools::Fail(ErrInstance, "the controller of %q failed to initialise", cls.name);
    }
    p->controllerInitialized_ = true;
    // A separate controller starts out knowing nothing of the component, so it is handed the
    // component's current state. This is best effort: if saving or copying fails, or the
    // controller refuses, Create carries on.
    core::Result<std::string> state = p->SaveState();
    if (state) {
      StreamRef s;
      if (s.s != nullptr && s.Write(*state)) p->controller_->vtbl->setComponentState(p->controller_, s.Get());
    }
  }
  p->handler_ = std::make_unique<Handler>();
  p->controller_->vtbl->setComponentHandler(p->controller_, p->handler_.get());
  // Must come before ReadPrograms, which reads through `units_`. It is null when the controller
  // offers no unit information, and the program lists then stay empty.
  p->units_ = vst3::Query<vst3::IUnitInfo>(p->controller_);
  p->ReadParameters();
  p->ReadPrograms();
  return p;
}

// The order matters. Processing stops before anything is terminated, the controller lets go of the
// handler while that still exists, and the extra `units_` reference goes before the controller it
// came from. A separate controller whose initialize failed is released without terminate.
Plugin::~Plugin() {
  Stop();
  if (controller_ != nullptr && handler_) controller_->vtbl->setComponentHandler(controller_, nullptr);
  if (units_ != nullptr) vst3::Release(units_);
  if (separateController_ && controller_ != nullptr) {
    if (controllerInitialized_) controller_->vtbl->terminate(controller_);
    vst3::Release(controller_);
  }
  if (componentInitialized_) component()->vtbl->terminate(component());
  instance_.reset();  // releases the component's faces, before the handler goes
}

vst3::IPlugView* Plugin::CreateView() const {
  return controller_->vtbl->createView(controller_, vst3::kEditorViewType);
}

// A parameter the plug-in fails to describe is skipped, so a position in `params_` may differ from
// the plug-in's index. Later calls go by id.
void Plugin::ReadParameters() {
  const int32_t n = controller_->vtbl->getParameterCount(controller_);
  for (int32_t i = 0; i < n; ++i) {
    vst3::ParameterInfo info{};
    if (controller_->vtbl->getParameterInfo(controller_, i, &info) != vst3::kResultOk) continue;
    params_.push_back(Parameter{info.id, core::TakeUTF16(info.title), core::TakeUTF16(info.shortTitle),
                                core::TakeUTF16(info.units), info.stepCount, info.defaultNormalizedValue, info.unitId,
                                info.flags});
  }
}

void Plugin::ReadPrograms() {
  if (units_ == nullptr) return;
  const int32_t lists = units_->vtbl->getProgramListCount(units_);
  for (int32_t i = 0; i < lists; ++i) {
    vst3::ProgramListInfo info{};
    if (units_->vtbl->getProgramListInfo(units_, i, &info) != vst3::kResultOk) continue;
    ProgramList list{info.id, core::TakeUTF16(info.name), {}};
    for (int32_t k = 0; k < info.programCount; ++k) {
      vst3::String128 name{};
      // A failed name becomes an empty entry rather than being skipped, because FindProgram uses
      // the position in the list as the program number.
      if (units_->vtbl->getProgramName(units_, info.id, k, name) != vst3::kResultOk) name[0] = 0;
      list.programs.push_back(core::TakeUTF16(name));
    }
    programLists_.push_back(std::move(list));
  }
}

// Digits alone are taken as an id and never compared with titles. A number too large for an id
// fails the conversion and ends as unknown.
core::Result<Parameter> Plugin::FindParameter(std::string_view nameOrId) const {
  const std::string_view key = core::TrimSpace(nameOrId);
  if (tools::IsDigits(key)) {
    vst3::ParamID id = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (ec == std::errc() && end == key.data() + key.size()) {
      for (const Parameter& p : params_) {
        if (p.id == id) return p;
      }
    }
  } else {
    // All full titles are tried before any short title, so one parameter's short title cannot hide
    // another's full title.
    for (const Parameter& p : params_) {
      if (core::EqualFold(p.title, key)) return p;
    }
    for (const Parameter& p : params_) {
      if (!p.shortTitle.empty() && core::EqualFold(p.shortTitle, key)) return p;
    }
  }
  return tools::Fail(ErrUnknownParameter, "unknown parameter %q ('auralind info' lists them)", key);
}

std::optional<double> Plugin::Parse(const Parameter& p, std::string_view text) const {
  vst3::String128 buf{};
  core::PutUTF16(text, buf);
  double v = 0;
  // The finite check matters to Beyond: a NaN fails all its comparisons with 0 and 1 and would
  // pass as in range.
  if (controller_->vtbl->getParamValueByString(controller_, p.id, buf, &v) != vst3::kResultOk || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// Tells whether `text`, already parsed to `v`, lies outside the parameter's range. Take a
// parameter of 0 to 100 that clamps. "150" gives 1, and so do 149.99985 and 150.00015, so it is
// beyond. "100" also gives 1, but 99.9999 gives 0.999999, so it is in range.
bool Plugin::Beyond(const Parameter& p, std::string_view text, double v) const {
  if (v < 0 || v > 1) return true;
  if (v != 0 && v != 1) return false;
  // A plug-in may clamp what it parses. A text at the very end of the range
  // moves inside when its number is nudged one way; a text beyond it stays
  // at the end both ways.
  const tools::NumberAt at = tools::FindNumber(text);
  // Without a number there is nothing to nudge, so the parser's answer stands.
  if (at.length == 0) return false;
  // The nudge is a millionth of the value, so it suits large and small units alike. Zero needs a
  // fixed step, since a millionth of it would move nothing.
  const double nudge = at.value == 0 ? 1e-6 : std::fabs(at.value) * 1e-6;
  for (double moved : {at.value - nudge, at.value + nudge}) {
    const std::optional<double> w = Parse(p, tools::WithNumber(text, at, moved));
    if (!w || *w != v) return false;
  }
  // The end's own display text is in range, whatever the parser rounds.
  return !core::EqualFold(text, FormatValue(p.id, v));
}

// Returns the normalized value. Text the plug-in cannot parse gives ErrBadValue, and text that
// parses but lies past an end gives ErrOutOfRange, with both ends shown in the plug-in's own
// wording.
core::Result<double> Plugin::ParseValue(const Parameter& p, std::string_view text) const {
  const std::string_view t = core::TrimSpace(text);
  const std::optional<double> v = Parse(p, t);
  if (!v) return tools::Fail(ErrBadValue, "%q is not a value of %q", t, p.title);
  if (Beyond(p, t, *v)) {
    // "Recursion Steps' range", "Bypass's range".
    const std::string lower = core::AsciiLower(p.title);
    const bool plural = lower.ends_with('s') && !lower.ends_with("ss");
    return tools::Fail(ErrOutOfRange, "%q is outside %s%s range %s .. %s", t, p.title, plural ? "'" : "'s",
                       FormatValue(p.id, 0.0), FormatValue(p.id, 1.0));
  }
  return *v;
}

// An empty string means that the plug-in refused to format the value.
std::string Plugin::FormatValue(vst3::ParamID id, double normalized) const {
  vst3::String128 buf{};
  if (controller_->vtbl->getParamStringByValue(controller_, id, normalized, buf) != vst3::kResultOk) return "";
  return core::TakeUTF16(buf);
}

double Plugin::ToPlain(vst3::ParamID id, double normalized) const {
  return controller_->vtbl->normalizedParamToPlain(controller_, id, normalized);
}

double Plugin::ToNormalized(vst3::ParamID id, double plain) const {
  return controller_->vtbl->plainParamToNormalized(controller_, id, plain);
}

double Plugin::Normalized(vst3::ParamID id) const { return controller_->vtbl->getParamNormalized(controller_, id); }

// Sets the value on the controller only. Nothing is queued here for the processor, whose changes
// are passed to Process.
core::Error Plugin::SetNormalized(vst3::ParamID id, double normalized) {
  if (controller_->vtbl->setParamNormalized(controller_, id, normalized) != vst3::kResultOk) {
    return tools::Fail(ErrBadValue, "the plug-in refused value %v for parameter %d", normalized, id);
  }
  return {};
}

// Needs both a program-change parameter and a program list. Names are compared before numbers, so
// a program called "3" wins over the one at position 3; among equal names the first wins. Numbers
// count from 0.
core::Result<ProgramChoice> Plugin::FindProgram(std::string_view nameOrNumber) const {
  const Parameter* param = nullptr;
  for (const Parameter& p : params_) {
    if (p.Has(vst3::ParameterInfo::kIsProgramChange)) {
      param = &p;
      break;
    }
  }
  if (param == nullptr || programLists_.empty()) {
    return tools::Fail(ErrUnknownProgram, "the plug-in has no factory programs");
  }
  // The list of the program parameter's unit; else the first one.
  const ProgramList* list = &programLists_.front();
  if (units_ != nullptr) {
    const int32_t n = units_->vtbl->getUnitCount(units_);
    for (int32_t i = 0; i < n; ++i) {
      vst3::UnitInfo u{};
      if (units_->vtbl->getUnitInfo(units_, i, &u) != vst3::kResultOk || u.id != param->unitId) continue;
      for (const ProgramList& l : programLists_) {
        if (l.id == u.programListId) list = &l;
      }
    }
  }
  const std::string_view key = core::TrimSpace(nameOrNumber);
  int32_t index = -1;
  for (size_t i = 0; i < list->programs.size() && index < 0; ++i) {
    if (core::EqualFold(list->programs[i], key)) index = static_cast<int32_t>(i);
  }
  if (index < 0 && tools::IsDigits(key)) {
    // On overflow from_chars leaves `k` at -1, which the range check below rejects.
    int32_t k = -1;
    std::from_chars(key.data(), key.data() + key.size(), k);
    if (k >= 0 && static_cast<size_t>(k) < list->programs.size()) index = k;
  }
  if (index < 0) {
    std::string names;
    for (const std::string& n : list->programs) names += (names.empty() ? "" : ", ") + core::Quote(n);
    return tools::Fail(ErrUnknownProgram, "unknown program %q; the programs are %s", key, names);
  }
  // A stepped parameter spreads its programs evenly over 0 to 1: with 5 programs and a stepCount
  // of 4, index 2 gives 0.5. With no steps declared, the controller does the conversion.
  const double normalized = param->stepCount > 0
                                ? static_cast<double>(index) / param->stepCount
                                : controller_->vtbl->plainParamToNormalized(controller_, param->id, index);
  return ProgramChoice{list->programs[static_cast<size_t>(index)], index, param->id, std::clamp(normalized, 0.0, 1.0)};
}

// Buses that the plug-in fails to describe are left out, so the result can be shorter than the bus
// count.
std::vector<Bus> Plugin::Buses(vst3::MediaType type, vst3::BusDirection dir) const {
  std::vector<Bus> out;
  const int32_t n = component()->vtbl->getBusCount(component(), type, dir);
  for (int32_t i = 0; i < n; ++i) {
    vst3::BusInfo info{};
    if (component()->vtbl->getBusInfo(component(), type, dir, i, &info) != vst3::kResultOk) continue;
    out.push_back(Bus{core::TakeUTF16(info.name), info.channelCount, info.busType, info.flags});
  }
  return out;
}

uint32_t Plugin::LatencySamples() const { return processor()->vtbl->getLatencySamples(processor()); }
uint32_t Plugin::TailSamples() const { return processor()->vtbl->getTailSamples(processor()); }

// The component takes the state first. If a separate controller then refuses it, an error is
// returned although the component has already changed.
core::Error Plugin::LoadState(std::string_view bytes) {
  StreamRef s;
  if (s.s == nullptr || !s.Write(bytes)) return tools::Fail(ErrState, "out of memory for the state");
  const vst3::tresult r = component()->vtbl->setState(component(), s.Get());
  if (r != vst3::kResultOk) return tools::Fail(ErrState, "the plug-in rejected the state (result %d)", r);
  if (separateController_) {
    // The component's reading moved the stream position, so the controller needs it back at the
    // start.
    if (!s.Rewind() || controller_->vtbl->setComponentState(controller_, s.Get()) != vst3::kResultOk) {
      return tools::Fail(ErrState, "the plug-in's controller rejected the state");
    }
  }
  return {};
}

// Gives a component state to the controller without calling setState on the component.
core::Error Plugin::LoadControllerState(std::string_view componentState) {
  StreamRef s;
  if (s.s == nullptr || !s.Write(componentState)) return tools::Fail(ErrState, "out of memory for the state");
  if (controller_->vtbl->setComponentState(controller_, s.Get()) != vst3::kResultOk) {
    return tools::Fail(ErrState, "the plug-in's controller rejected the state");
  }
  return {};
}

core::Result<std::string> Plugin::SaveState() const {
  StreamRef s;
  if (s.s == nullptr) return tools::Fail(ErrState, "out of memory for the state");
  const vst3::tresult r = component()->vtbl->getState(component(), s.Get());
  if (r != vst3::kResultOk) return tools::Fail(ErrState, "the plug-in could not save its state (result %d)", r);
  const auto bytes = s.s->Bytes();
  // Copies the bytes out, because the stream is released when this function returns.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// VST3 fixes this order: buses and setup while inactive, then setActive, then setProcessing. Hence
// the Stop first, which also makes a restart at another rate possible. `processing_` is set near
// the end, so after a failure at an earlier step Process refuses to run.
core::Error Plugin::Start(double sampleRate, int32_t maxBlock) {
  Stop();
  if (component()->vtbl->getBusCount(component(), vst3::kAudio, vst3::kInput) < 1 ||
      component()->vtbl->getBusCount(component(), vst3::kAudio, vst3::kOutput) < 1) {
    return tools::Fail(ErrSetup, "the plug-in has no audio input or output");
  }
  vst3::SpeakerArrangement in = vst3::arrangement::kStereo;
  vst3::SpeakerArrangement out = vst3::arrangement::kStereo;
  // A refusal is not final. Some plug-ins have a fixed layout and decline any request, so the
  // current arrangement of the first bus each way decides.
  if (processor()->vtbl->setBusArrangements(processor(), &in, 1, &out, 1) != vst3::kResultOk) {
    vst3::SpeakerArrangement got = 0;
    if (processor()->vtbl->getBusArrangement(processor(), vst3::kInput, 0, &got) != vst3::kResultOk ||
        got != vst3::arrangement::kStereo ||
        processor()->vtbl->getBusArrangement(processor(), vst3::kOutput, 0, &got) != vst3::kResultOk ||
        got != vst3::arrangement::kStereo) {
      return tools::Fail(ErrSetup, "the plug-in does not take a stereo input and output");
    }
  }
  component()->vtbl->activateBus(component(), vst3::kAudio, vst3::kInput, 0, 1);
  component()->vtbl->activateBus(component(), vst3::kAudio, vst3::kOutput, 0, 1);
  if (processor()->vtbl->canProcessSampleSize(processor(), vst3::kSample32) != vst3::kResultOk) {
    return tools::Fail(ErrSetup, "the plug-in does not process 32-bit samples");
  }
  vst3::ProcessSetup setup{};
  setup.processMode = vst3::kOffline;
  setup.symbolicSampleSize = vst3::kSample32;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  if (processor()->vtbl->setupProcessing(processor(), &setup) != vst3::kResultOk) {
    return tools::Fail(ErrSetup, "the plug-in does not accept a sample rate of %v Hz with blocks of %d samples",
                       sampleRate, maxBlock);
  }
  if (component()->vtbl->setActive(component(), 1) != vst3::kResultOk) {
    return tools::Fail(ErrSetup, "the plug-in could not be activated");
  }
  // Set before setProcessing is tried, so that the Stop on failure deactivates the component
  // again.
  active_ = true;
  if (processor()->vtbl->setProcessing(processor(), 1) != vst3::kResultOk) {
    Stop();
    return tools::Fail(ErrSetup, "the plug-in could not start processing");
  }
  processing_ = true;
  sampleRate_ = sampleRate;
  maxBlock_ = maxBlock;
  // Built anew on each start, because the transport carries the sample rate.
  block_ = std::make_unique<BlockData>(sampleRate);
  return {};
}

// Renders `frames` samples from `in` to `out`, with `position` counted in samples from the project
// start. The caller owns the buffers and keeps `changes` alive during the call; it is not cleared
// here.
core::Error Plugin::Process(float* const in[2], float* const out[2], int32_t frames, ParameterChanges& changes,
                            int64_t position) {
  if (!processing_) return tools::Fail(ErrProcess, "processing was not started");
  // The plug-in was set up for at most `maxBlock_` frames, so longer blocks must be split by the
  // caller. Zero frames are let through.
  if (frames < 0 || frames > maxBlock_) return tools::Fail(ErrProcess, "block of %d frames is too long", frames);
  BlockData& b = *block_;
  std::copy(in, in + 2, b.in);
  std::copy(out, out + 2, b.out);
  b.audio.data.numSamples = frames;
  b.audio.data.inputParameterChanges = changes.Face();
  b.transport.projectTimeSamples = position;
  b.transport.continousTimeSamples = position;
  // Musical time is in quarter notes: sample 96000 at 48000 Hz is 2 s, and at 120 BPM that makes
  // 4.0, the start of the second 4/4 bar.
  b.transport.projectTimeMusic = static_cast<double>(position) / sampleRate_ * (b.transport.tempo / 60.0);
  const vst3::tresult r = processor()->vtbl->process(processor(), &b.audio.data);
  if (r != vst3::kResultOk) {
    return tools::Fail(ErrProcess, "the plug-in failed to process the block at %v s (result %d)",
                       static_cast<double>(position) / sampleRate_, r);
  }
  return {};
}

// Undoes Start in reverse, processing before activation. The flags make it harmless to call when
// nothing runs, as Start and the destructor do.
void Plugin::Stop() {
  if (processing_) processor()->vtbl->setProcessing(processor(), 0);
  processing_ = false;
  if (active_) component()->vtbl->setActive(component(), 0);
  active_ = false;
}

}  // namespace pelmor::pluginhost
