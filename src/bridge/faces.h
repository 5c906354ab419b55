// The method tables of the Component faces, one file each.
#pragma once

#include "bridge/component.h"

namespace pelmor::bridge {

extern const vst3::IComponentVtbl componentVtbl;            // component.cpp
extern const vst3::IAudioProcessorVtbl audioProcessorVtbl;  // audio_face.cpp
extern const vst3::IEditControllerVtbl editControllerVtbl;  // controller_face.cpp
extern const vst3::IMidiMappingVtbl midiMappingVtbl;        // midi_face.cpp
extern const vst3::IUnitInfoVtbl programsVtable;            // program_face.cpp

// TBool arguments reach the runtime as 0 or 1, from their low byte.
inline bool lowByte(vst3::TBool b) { return (b & 0xFF) != 0; }

}  // namespace pelmor::bridge
