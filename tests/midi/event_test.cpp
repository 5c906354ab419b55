/*
 * Checks how a MIDI event describes itself as text and which event types expose a note and a
 * velocity. Both tests build events from raw field values and run them through a table of cases,
 * which includes type numbers outside the named ones. Data bytes are often filled where the type
 * has no use for them, so code that reads them without looking at the type gives a wrong answer.
 */
#include "midi/event.h"

#include <gtest/gtest.h>

namespace pelmor::midi {
namespace {

// Bend and SysEx keep Event's defaults; a test that needs them sets them afterwards.
Event Make(EventType type, uint8_t ch, uint8_t d1, uint8_t d2, int32_t offset) {
  Event e;
  e.Type = type;
  e.Channel = ch;
  e.Data1 = d1;
  e.Data2 = d2;
  e.Offset = offset;
  return e;
}

TEST(MidiEvent, TextNamesTheTypeItsFieldsAndTheOffset) {
  Event bend = Make(EventType::PitchBend, 2, 0, 0, 3);
  bend.Bend = -8192;
  Event sysex = Make(EventType::SysEx, 0, 0, 0, 0);
  // The expected "bytes:4" counts the 0xF0 and 0xF7 framing bytes too.
  sysex.SysEx = {0xF0, 1, 2, 0xF7};
  struct Case {
    Event e;
    const char* text;
  };
  const Case cases[] = {
      {Make(EventType::NoteOn, 0, 60, 100, 12), "NoteOn{ch:0, note:60, vel:100, offset:12}"},
      {Make(EventType::NoteOff, 15, 127, 0, -1), "NoteOff{ch:15, note:127, vel:0, offset:-1}"},
      {Make(EventType::PolyPressure, 1, 64, 33, 0), "PolyPressure{ch:1, note:64, pressure:33, offset:0}"},
      {Make(EventType::ControlChange, 3, 7, 90, 5), "ControlChange{ch:3, ctrl:7, val:90, offset:5}"},
      {Make(EventType::ProgramChange, 4, 9, 1, 6), "ProgramChange{ch:4, prog:9, offset:6}"},
      {Make(EventType::ChannelPressure, 5, 70, 1, 7), "ChannelPressure{ch:5, pressure:70, offset:7}"},
      {bend, "PitchBend{ch:2, val:-8192, offset:3}"},
      {sysex, "SysEx{bytes:4, offset:0}"},
      {Make(EventType::Clock, 0, 1, 2, 8), "Clock{offset:8}"},
      {Make(EventType::ActiveSensing, 0, 1, 2, 9), "ActiveSensing{offset:9}"},
      {Make(static_cast<EventType>(200), 1, 2, 3, 4), "EventType(200){offset:4}"},
      {Make(static_cast<EventType>(14), 1, 2, 3, 4), "EventType(14){offset:4}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.e.String(), c.text);
}

TEST(MidiEvent, NoteAndVelocityOnlyForNoteEvents) {
  struct Case {
    EventType type;
    uint8_t note, velocity;
  };
  // Each event carries data bytes 60 and 100. PolyPressure has a note, but its 100 is a pressure
  // and must not come back as a velocity.
  const Case cases[] = {{EventType::NoteOn, 60, 100},      {EventType::NoteOff, 60, 100},
                        {EventType::PolyPressure, 60, 0},  {EventType::ControlChange, 0, 0},
                        {EventType::ProgramChange, 0, 0},  {static_cast<EventType>(99), 0, 0}};
  for (const Case& c : cases) {
    Event e = Make(c.type, 0, 60, 100, 0);
    EXPECT_EQ(e.Note(), c.note) << TypeName(c.type);
    EXPECT_EQ(e.Velocity(), c.velocity) << TypeName(c.type);
  }
}

}  // namespace
}  // namespace pelmor::midi
