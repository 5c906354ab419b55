// The edit-controller side: IEditController(2), ParameterInfo, the host's
// IComponentHandler(2), IUnitInfo with its records, and IMidiMapping.
#pragma once

#include <cstddef>

#include "vst3/unknown.h"

namespace pelmor::vst3 {

// A declaration is enough, because createView only returns a pointer to it.
struct IPlugView;

// Filled in by getParameterInfo. The ID and three 256-byte strings end at 772, and stepCount
// brings the offset to 776, already a multiple of 8, so the double needs no padding.
struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    // Jumps from bit 4 to bit 15; a bypass parameter that can be automated has 1 | 65536 = 65537.
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };

  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // Counts steps, not states: 0 is continuous, 1 is a switch, and 2 gives three states, at
  // normalized 0, 0.5 and 1.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// IComponentHandler::restartComponent flags.
enum RestartFlags : int32 {
  // The flags combine, so one call can announce several changes: new values and new latency
  // together are 4 | 8 = 12.
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  // Tells the host that the result of IAudioProcessor::getLatencySamples has changed.
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

// Implemented by the host and called by the controller. Each gesture is bracketed, with beginEdit,
// any number of performEdit calls, then endEdit for the same ID, so that the host can record it as
// one edit.
struct IComponentHandlerVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*beginEdit)(void* self, ParamID id);
  tresult (*performEdit)(void* self, ParamID id, ParamValue valueNormalized);
  tresult (*endEdit)(void* self, ParamID id);
  tresult (*restartComponent)(void* self, int32 flags);
};
struct IComponentHandler {
  const IComponentHandlerVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

// A separate interface with its own three base slots, not an extension of the first table. A host
// may lack it, so it has to be asked for by iid.
struct IComponentHandler2Vtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*setDirty)(void* self, TBool state);
  tresult (*requestOpenEditor)(void* self, FIDString name);
  // Must be paired with finishGroupEdit; the edits made between the two belong together.
  tresult (*startGroupEdit)(void* self);
  tresult (*finishGroupEdit)(void* self);
};
struct IComponentHandler2 {
  const IComponentHandler2Vtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

// Own entries run from slot 5 to slot 17. Values cross this interface in normalized form, 0 to 1,
// except where a call's name says plain.
struct IEditControllerVtbl {
  PELMOR_VST3_PLUGINBASE_SLOTS;
  // Receives the state written by IComponent::getState, so the controller can match the processor.
  // setState and getState below carry the controller's own data instead.
  tresult (*setComponentState)(void* self, IBStream* state);
  tresult (*setState)(void* self, IBStream* state);
  tresult (*getState)(void* self, IBStream* state);
  int32 (*getParameterCount)(void* self);
  // Takes a position from 0 to getParameterCount() - 1, while the value calls below take the
  // ParamID found in the filled-in record.
  tresult (*getParameterInfo)(void* self, int32 paramIndex, ParameterInfo* info);
  // No capacity is passed. The VST3 contract is a String128, so at most 127 characters and the
  // terminator may be written.
  tresult (*getParamStringByValue)(void* self, ParamID id, ParamValue valueNormalized, char16* string);
  tresult (*getParamValueByString)(void* self, ParamID id, TChar* string, ParamValue* valueNormalized);
  ParamValue (*normalizedParamToPlain)(void* self, ParamID id, ParamValue valueNormalized);
  ParamValue (*plainParamToNormalized)(void* self, ParamID id, ParamValue plainValue);
  ParamValue (*getParamNormalized)(void* self, ParamID id);
  tresult (*setParamNormalized)(void* self, ParamID id, ParamValue value);
  tresult (*setComponentHandler)(void* self, IComponentHandler* handler);
  IPlugView* (*createView)(void* self, FIDString name);
};
struct IEditController {
  const IEditControllerVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

// Uses the plain base slots, without the plug-in base pair that IEditController has, so
// setKnobMode is slot 3 rather than 5.
struct IEditController2Vtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*setKnobMode)(void* self, KnobMode mode);
  // With onlyCheck set, the call just asks whether help exists and must not open it; openAboutBox
  // works alike.
  tresult (*openHelp)(void* self, TBool onlyCheck);
  tresult (*openAboutBox)(void* self, TBool onlyCheck);
};
struct IEditController2 {
  const IEditController2Vtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};

// Units form a tree through parentUnitId, and programListId links a unit to a ProgramListInfo by
// ID, not by list index.
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

// Unit and list enumeration goes by index, but the program calls take the list's ID plus a program
// index below programCount.
struct IUnitInfoVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  int32 (*getUnitCount)(void* self);
  tresult (*getUnitInfo)(void* self, int32 unitIndex, UnitInfo* info);
  int32 (*getProgramListCount)(void* self);
  tresult (*getProgramListInfo)(void* self, int32 listIndex, ProgramListInfo* info);
  tresult (*getProgramName)(void* self, ProgramListID listId, int32 programIndex, char16* name);
  tresult (*getProgramInfo)(void* self, ProgramListID listId, int32 programIndex, CString attributeId,
                            char16* attributeValue);
  tresult (*hasProgramPitchNames)(void* self, ProgramListID listId, int32 programIndex);
  tresult (*getProgramPitchName)(void* self, ProgramListID listId, int32 programIndex, int16 midiPitch,
                                 char16* name);
  UnitID (*getSelectedUnit)(void* self);
  tresult (*selectUnit)(void* self, UnitID unitId);
  tresult (*getUnitByBus)(void* self, MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                          UnitID* unitId);
  // The first argument may be either kind of ID, hence the plain int32 in place of UnitID or
  // ProgramListID.
  tresult (*setUnitProgramData)(void* self, int32 listOrUnitId, int32 programIndex, IBStream* data);
};
struct IUnitInfo {
  const IUnitInfoVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

// Resolves bus, channel and controller number to a parameter. The status says whether an
// assignment exists, so id is meaningful only on success.
struct IMidiMappingVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*getMidiControllerAssignment)(void* self, int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                         ParamID* id);
};
struct IMidiMapping {
  const IMidiMappingVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
};

// Same build-time guard as for the processing records: 788 plus the 4-byte flags gives 792, a
// multiple of 8, so no tail padding.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, name) == 8 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);
// SlotOffset(3) marks tables with the plain base and SlotOffset(5) the one with the plug-in base;
// the later slots checked catch a shifted entry.
static_assert(offsetof(IComponentHandlerVtbl, beginEdit) == SlotOffset(3));
static_assert(offsetof(IComponentHandlerVtbl, restartComponent) == SlotOffset(6));
static_assert(offsetof(IComponentHandler2Vtbl, setDirty) == SlotOffset(3));
static_assert(offsetof(IComponentHandler2Vtbl, finishGroupEdit) == SlotOffset(6));
static_assert(offsetof(IEditControllerVtbl, setComponentState) == SlotOffset(5));
static_assert(offsetof(IEditControllerVtbl, getParameterCount) == SlotOffset(8));
static_assert(offsetof(IEditControllerVtbl, normalizedParamToPlain) == SlotOffset(12));
static_assert(offsetof(IEditControllerVtbl, setComponentHandler) == SlotOffset(16));
static_assert(offsetof(IEditControllerVtbl, createView) == SlotOffset(17));
static_assert(offsetof(IEditController2Vtbl, openAboutBox) == SlotOffset(5));
static_assert(offsetof(IUnitInfoVtbl, getUnitCount) == SlotOffset(3));
static_assert(offsetof(IUnitInfoVtbl, getProgramInfo) == SlotOffset(8));
static_assert(offsetof(IUnitInfoVtbl, getSelectedUnit) == SlotOffset(11));
static_assert(offsetof(IUnitInfoVtbl, setUnitProgramData) == SlotOffset(14));
static_assert(offsetof(IMidiMappingVtbl, getMidiControllerAssignment) == SlotOffset(3));

}  // namespace pelmor::vst3
