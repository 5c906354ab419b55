// The processing side: IComponent, IAudioProcessor, the process-call records
// (ProcessData, AudioBusBuffers, ProcessContext, Event) and the host's
// parameter-change and event lists.
#pragma once

#include <cstddef>

#include "vst3/unknown.h"

namespace pelmor::vst3 {

// Filled in by the plug-in through IComponent::getBusInfo, so field order and sizes are binary
// interface. name takes 256 bytes from offset 12, which puts busType at 268.
struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };

  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  // Holds BusFlags bits ORed together; a control-voltage bus that is active by default reads 1 | 2
  // = 3.
  uint32 flags;
};

// getRoutingInfo takes two of these: the caller describes an input channel in one, and the plug-in
// answers with the matching output in the other.
struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// Reaches the plug-in through setupProcessing, before processing starts. maxSamplesPerBlock bounds
// the later ProcessData::numSamples, so scratch buffers can be sized from it once instead of
// growing inside process.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// One bus of a process call. The buffers are not interleaved: the union points to an array of
// numChannels pointers, each leading to one channel's samples.
struct AudioBusBuffers {
  int32 numChannels;
  // One bit per channel, bit n for channel n: channels 0 and 1 both silent gives 3.
  uint64 silenceFlags;
  // Both members share offset 16. Nothing in this struct says which one is live;
  // ProcessData::symbolicSampleSize does, for all buses of the call.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

// framesPerSecond is a whole number, so fractional rates need a flag: 30 with kPullDownRate means
// 30 * 1000 / 1001, about 29.97.
struct FrameRate {
  enum FrameRateFlags : uint32 { kPullDownRate = 1, kDropRate = 2 };
  uint32 framesPerSecond;
  uint32 flags;
};

struct Chord {
  // The low twelve bits carry the chord and the top four are reserved. 0xF000 is 61440, too large
  // for int16, so the cast is needed for the enumerator to compile; its value is -4096.
  enum Masks : int16 { kChordMask = 0x0FFF, kReservedMask = static_cast<int16>(0xF000) };
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

// Transport and timing for one block. Many fields hold meaningful data only when their bit in
// state is set, so test the bit before reading the field.
struct ProcessContext {
  enum StatesAndFlags : uint32 {
    // The bits have gaps (0, 4 to 7 and 16 are not named here), so don't renumber them.
    // kCycleActive says that looping is on, while kCycleValid says that the two cycle positions
    // can be read.
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };

  // Mixes transport status with validity bits: playing with a valid tempo is 2 | 1024 = 1026.
  // sampleRate and projectTimeSamples have no validity bit.
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  // kSmpteValid covers this field and frameRate together, since the offset cannot be converted to
  // a time without the rate.
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

// Events of an IEventList.
struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  // tuning comes before velocity here but last in NoteOffEvent, so offset 4 means tuning in one
  // and velocity in the other. The two structs cannot be read through each other.
  float tuning;
  float velocity;
  int32 length;
  // Ties later note-off, pressure and expression events to this note; VST3 uses -1 when there is
  // no ID, and then channel and pitch identify the note.
  int32 noteId;
};
struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};
struct DataEvent {
  enum DataTypes : uint32 { kMidiSysEx = 0 };
  // Length in bytes of the block behind the pointer. Copying the event copies just the pointer, so
  // code that keeps the data must copy the bytes too.
  uint32 size;
  uint32 type;
  const uint8* bytes;
};
struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure;
  int32 noteId;
};
// Addresses a note by noteId alone, with no channel or pitch to fall back on.
struct NoteExpressionValueEvent {
  uint32 typeId;
  int32 noteId;
  double value;
};
struct NoteExpressionTextEvent {
  uint32 typeId;
  int32 noteId;
  // Three 4-byte fields end at 12, so four bytes of padding follow and text lands at 16. That
  // makes this struct 24 bytes, the largest payload in Event.
  uint32 textLen;
  const TChar* text;
};
struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  // textLen is 16 bits wide here and in ScaleEvent, unlike the 32 bits in NoteExpressionTextEvent.
  // It fills bytes 6 and 7, so the pointer follows at 8 without padding.
  uint16 textLen;
  const TChar* text;
};
struct ScaleEvent {
  int16 root;
  int16 mask;
  // Ends at byte 6, one int16 earlier than in ChordEvent; two bytes of padding keep text at 8.
  uint16 textLen;
  const TChar* text;
};
struct LegacyMIDICCOutEvent {
  // Unsigned, unlike its neighbours, so it can hold numbers above the MIDI controller range of 0
  // to 127.
  uint8 controlNumber;
  int8 channel;
  int8 value;
  int8 value2;
};

// A tagged union: a 24-byte header, the last four bytes of it padding, then a 24-byte payload, 48
// bytes in all whatever the type.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1, kUserReserved1 = 0x4000, kUserReserved2 = 0x8000 };
  // Each value names one union member, and type must be checked before the payload is touched. The
  // underlying type matches the 16-bit type field, whose largest value, 65535, is taken by
  // kLegacyMIDICCOutEvent.
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kLegacyMIDICCOutEvent = 65535,
  };

  int32 busIndex;
  // Counted in samples from the start of the current block, not from the start of the project.
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};

// The automation points of one parameter within one block. Entries are plain function pointers
// that take the object as self, and the macro supplies slots 0 to 2, so getParameterId is slot 3.
struct IParamValueQueueVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  ParamID (*getParameterId)(void* self);
  int32 (*getPointCount)(void* self);
  // The return value carries only the status; offset and value come back through the pointers.
  // Valid indexes run from 0 to getPointCount() - 1.
  tresult (*getPoint)(void* self, int32 index, int32* sampleOffset, ParamValue* value);
  tresult (*addPoint)(void* self, int32 sampleOffset, ParamValue value, int32* index);
};
// Matches the memory of a C++ interface object: the table pointer comes first, and the static iid
// takes no room in the object. Calls go through obj->vtbl->fn(obj, ...).
struct IParamValueQueue {
  const IParamValueQueueVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

// The outer level of the parameter lists: one queue per changed parameter, each holding its own
// points.
struct IParameterChangesVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  int32 (*getParameterCount)(void* self);
  IParamValueQueue* (*getParameterData)(void* self, int32 index);
  // Takes the ID by pointer, unlike the other calls that pass ParamID by value, and returns the
  // queue on which addPoint is then called.
  IParamValueQueue* (*addParameterData)(void* self, const ParamID* id, int32* index);
};
struct IParameterChanges {
  const IParameterChangesVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

// getEvent fills an Event that the caller provides, but any text or byte pointer inside it still
// refers to storage elsewhere.
struct IEventListVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  int32 (*getEventCount)(void* self);
  tresult (*getEvent)(void* self, int32 index, Event* e);
  tresult (*addEvent)(void* self, Event* e);
};
struct IEventList {
  const IEventListVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

// Everything one process call works on. Five int32 fields end at 20, padding brings inputs to 24,
// and seven 8-byte pointers end at 80. The parameter, event and context pointers are optional in
// VST3, so test them for null.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // May be 0: VST3 hosts can call process without audio just to deliver parameter changes.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

// The PLUGINBASE macro takes five slots, two more than the FUNKNOWN one, so this table's own
// entries run from 5 to 13. Moving an entry makes a host call the wrong function.
struct IComponentVtbl {
  PELMOR_VST3_PLUGINBASE_SLOTS;
  tresult (*getControllerClassId)(void* self, char* classId);
  tresult (*setIoMode)(void* self, IoMode mode);
  int32 (*getBusCount)(void* self, MediaType type, BusDirection dir);
  tresult (*getBusInfo)(void* self, MediaType type, BusDirection dir, int32 index, BusInfo* bus);
  tresult (*getRoutingInfo)(void* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
  tresult (*activateBus)(void* self, MediaType type, BusDirection dir, int32 index, TBool state);
  tresult (*setActive)(void* self, TBool state);
  tresult (*setState)(void* self, IBStream* state);
  tresult (*getState)(void* self, IBStream* state);
};
struct IComponent {
  const IComponentVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

// In the VST3 call order, setupProcessing comes while the component is inactive, then
// IComponent::setActive, then setProcessing, then process once per block.
struct IAudioProcessorVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*setBusArrangements)(void* self, SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                int32 numOuts);
  tresult (*getBusArrangement)(void* self, BusDirection dir, int32 index, SpeakerArrangement* arr);
  tresult (*canProcessSampleSize)(void* self, int32 symbolicSampleSize);
  // Returns a plain count, as getTailSamples does, so neither call has a way to report failure.
  uint32 (*getLatencySamples)(void* self);
  tresult (*setupProcessing)(void* self, ProcessSetup* setup);
  tresult (*setProcessing)(void* self, TBool state);
  tresult (*process)(void* self, ProcessData* data);
  uint32 (*getTailSamples)(void* self);
};
struct IAudioProcessor {
  const IAudioProcessorVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

struct IProcessContextRequirementsVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  uint32 (*getProcessContextRequirements)(void* self);
};
struct IProcessContextRequirements {
  // These bits are numbered independently of ProcessContext::state: tempo is 1 << 6 = 64 here but
  // 1 << 10 = 1024 there. A mask of one kind must not be tested against the other.
  enum Flags : uint32 {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    kNeedTransportState = 1 << 10,
  };
  const IProcessContextRequirementsVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
};

// Set per bus, with direction and index together choosing the bus, unlike the single figure from
// getLatencySamples.
struct IAudioPresentationLatencyVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*setAudioPresentationLatencySamples)(void* self, BusDirection dir, int32 busIndex,
                                                uint32 latencyInSamples);
};
struct IAudioPresentationLatency {
  const IAudioPresentationLatencyVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6);
};

// Messages between separate processor and controller objects; this module
// never uses them, so IMessage stays opaque.
struct IMessage;
struct IConnectionPointVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  // The struct keyword in the parameter declares IConnectionPoint in the enclosing namespace, so
  // the table can name it ahead of its definition.
  tresult (*connect)(void* self, struct IConnectionPoint* other);
  tresult (*disconnect)(void* self, struct IConnectionPoint* other);
  tresult (*notify)(void* self, IMessage* message);
};
struct IConnectionPoint {
  const IConnectionPointVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

// These checks stop the build when a type, field order or packing change would break the binary
// layout. The 256 bytes between name and busType also confirm 128 two-byte characters.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16);
// Holds only with 8-byte pointers; with 4-byte ones the struct would be 20 + 7 * 4 = 48 bytes.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, outputEvents) == 64);
static_assert(offsetof(ProcessData, processContext) == 72);
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24 && offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96);
// The last field ends at 108, and the 8-byte alignment rounds the struct up to 112.
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
static_assert(offsetof(NoteOnEvent, tuning) == 4 && offsetof(NoteOnEvent, velocity) == 8);
static_assert(offsetof(NoteOnEvent, length) == 12 && offsetof(NoteOnEvent, noteId) == 16);
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
static_assert(offsetof(NoteOffEvent, velocity) == 4 && offsetof(NoteOffEvent, noteId) == 8);
static_assert(offsetof(NoteOffEvent, tuning) == 12);
static_assert(sizeof(DataEvent) == 16 && offsetof(DataEvent, bytes) == 8);
static_assert(sizeof(PolyPressureEvent) == 12 && offsetof(PolyPressureEvent, noteId) == 8);
static_assert(sizeof(NoteExpressionValueEvent) == 16 && offsetof(NoteExpressionValueEvent, value) == 8);
static_assert(sizeof(NoteExpressionTextEvent) == 24 && offsetof(NoteExpressionTextEvent, text) == 16);
static_assert(sizeof(ChordEvent) == 16 && offsetof(ChordEvent, textLen) == 6 && offsetof(ChordEvent, text) == 8);
static_assert(sizeof(ScaleEvent) == 16 && offsetof(ScaleEvent, textLen) == 4 && offsetof(ScaleEvent, text) == 8);
static_assert(sizeof(LegacyMIDICCOutEvent) == 4);
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8);
static_assert(offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 && offsetof(Event, noteOn) == 24);
// Pinning the first and last entry of a table catches a slot added or dropped between them; the
// order in between rests on the declarations.
static_assert(offsetof(IParamValueQueueVtbl, getParameterId) == SlotOffset(3));
static_assert(offsetof(IParamValueQueueVtbl, addPoint) == SlotOffset(6));
static_assert(offsetof(IParameterChangesVtbl, getParameterCount) == SlotOffset(3));
static_assert(offsetof(IParameterChangesVtbl, addParameterData) == SlotOffset(5));
static_assert(offsetof(IEventListVtbl, getEventCount) == SlotOffset(3));
static_assert(offsetof(IEventListVtbl, addEvent) == SlotOffset(5));
static_assert(offsetof(IComponentVtbl, getControllerClassId) == SlotOffset(5));
static_assert(offsetof(IComponentVtbl, getBusInfo) == SlotOffset(8));
static_assert(offsetof(IComponentVtbl, setActive) == SlotOffset(11));
static_assert(offsetof(IComponentVtbl, getState) == SlotOffset(13));
static_assert(offsetof(IAudioProcessorVtbl, setBusArrangements) == SlotOffset(3));
static_assert(offsetof(IAudioProcessorVtbl, setupProcessing) == SlotOffset(7));
static_assert(offsetof(IAudioProcessorVtbl, process) == SlotOffset(9));
static_assert(offsetof(IAudioProcessorVtbl, getTailSamples) == SlotOffset(10));
static_assert(offsetof(IProcessContextRequirementsVtbl, getProcessContextRequirements) == SlotOffset(3));
static_assert(offsetof(IAudioPresentationLatencyVtbl, setAudioPresentationLatencySamples) == SlotOffset(3));
static_assert(offsetof(IConnectionPointVtbl, notify) == SlotOffset(5));

}  // namespace pelmor::vst3
