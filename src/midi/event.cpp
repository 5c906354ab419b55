/*
 * Gives MIDI events readable names, typed access to their data bytes and a one-line text form.
 * Data1 and Data2 change meaning with Type, so the accessors check Type first and answer 0 where
 * the value does not apply.
 */
#include "midi/event.h"

#include "core/format.h"

namespace pelmor::midi {

std::string TypeName(EventType type) {
  // Indexed by the enum's numeric value, so the order here has to match EventType. The 14 names
  // cover 0 to 13; a value of 14 comes out as EventType(14).
  static constexpr const char* kNames[] = {"NoteOff",       "NoteOn",          "PolyPressure", "ControlChange",
                                           "ProgramChange", "ChannelPressure", "PitchBend",    "SysEx",
                                           "Clock",         "Start",           "Stop",         "Continue",
                                           "Reset",         "ActiveSensing"};
  const auto v = static_cast<uint8_t>(type);
  if (v < std::size(kNames)) return kNames[v];
  return core::Format("EventType(%d)", v);
}

uint8_t Event::Note() const {
  switch (Type) {
    case EventType::NoteOff:
    case EventType::NoteOn:
    case EventType::PolyPressure:
      return Data1;
    default:
      return 0;
  }
}

// Data2 of a PolyPressure event is a pressure, so it gives 0 here although Note() accepts that
// type.
uint8_t Event::Velocity() const { return Type == EventType::NoteOff || Type == EventType::NoteOn ? Data2 : 0; }

std::string Event::String() const {
  // Each detail ends in a comma and a space so that the offset can follow directly; it stays empty
  // for types without data. A NoteOn with channel 0, note 60, velocity 100 and offset 12 gives
  // NoteOn{ch:0, note:60, vel:100, offset:12}.
  std::string detail;
  switch (Type) {
    case EventType::NoteOff:
    case EventType::NoteOn:
      detail = core::Format("ch:%d, note:%d, vel:%d, ", Channel, Data1, Data2);
      break;
    case EventType::PolyPressure:
      detail = core::Format("ch:%d, note:%d, pressure:%d, ", Channel, Data1, Data2);
      break;
    case EventType::ControlChange:
      detail = core::Format("ch:%d, ctrl:%d, val:%d, ", Channel, Data1, Data2);
      break;
    case EventType::ProgramChange:
      detail = core::Format("ch:%d, prog:%d, ", Channel, Data1);
      break;
    case EventType::ChannelPressure:
      detail = core::Format("ch:%d, pressure:%d, ", Channel, Data1);
      break;
    case EventType::PitchBend:
      detail = core::Format("ch:%d, val:%d, ", Channel, Bend);
      break;
    case EventType::SysEx:
      detail = core::Format("bytes:%d, ", SysEx.size());
      break;
    default:
      break;
  }
  return TypeName(Type) + "{" + detail + core::Format("offset:%d}", Offset);
}

}  // namespace pelmor::midi
