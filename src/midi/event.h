// MIDI-style note and controller events as processors see them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmor::midi {

enum class EventType : uint8_t {
  NoteOff = 0,
  NoteOn = 1,
  PolyPressure = 2,
  ControlChange = 3,
  ProgramChange = 4,
  ChannelPressure = 5,
  PitchBend = 6,
  SysEx = 7,
  Clock = 8,
  Start = 9,
  Stop = 10,
  Continue = 11,
  Reset = 12,
  ActiveSensing = 13,
};

// "NoteOn", ...; "EventType(200)" for values without a name.
std::string TypeName(EventType type);

struct Event {
  std::vector<uint8_t> SysEx;  // payload of SysEx events only
  int32_t Offset = 0;          // sample offset in the current block or sub-block
  int16_t Bend = 0;            // PitchBend value
  EventType Type = EventType::NoteOff;
  uint8_t Channel = 0;  // 0-15
  uint8_t Data1 = 0;    // note, controller or program number
  uint8_t Data2 = 0;    // velocity, pressure or controller value

  // Data1 for NoteOff, NoteOn and PolyPressure, else 0.
  uint8_t Note() const;
  // Data2 for NoteOff and NoteOn, else 0.
  uint8_t Velocity() const;
  // "NoteOn{ch:0, note:60, vel:100, offset:12}".
  std::string String() const;
};

}  // namespace pelmor::midi
