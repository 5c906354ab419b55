/*
 * Turns a measurement into a terminal table, a CSV and a few plain sentences. Summarise reduces
 * the bands at one head position to a Verdict of band indices and decibels, which VerdictLines
 * puts into words; the indices only make sense with the same Measurement. SpanOf does the like for
 * the near ear's colouring and feeds ColouringLine. Crosstalk is better when lower, so a gain here
 * is the room's figure minus the effect's.
 */
#include "tools/measure/report.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"

namespace pelmor::measure {
namespace {

// Right-aligned in `width` characters (UTF-8 aware: "±" is one).
std::string Column(const std::string& text, size_t width) {
  size_t chars = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "±2 cm" is six bytes but
  // five characters, so a width of 9 gets four spaces.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  // Text that is too long comes back whole; the test also keeps the unsigned subtraction from
  // wrapping.
  return chars >= width ? text : std::string(width - chars, ' ') + text;
}

std::string Db(double v) { return core::FormatFixed(v, 1); }

// A level change with its sign: "+2.4", "−1.8", "0.0".
std::string SignedDb(double v) {
  // The magnitude is formatted before a sign is chosen, so -0.04 reads "0.0" and not "-0.0".
  const std::string t = core::FormatFixed(std::fabs(v), 1);
  if (t == "0.0") return t;
  return (v < 0 ? "-" : "+") + t;
}

std::string Position(double cm) {
  if (cm == 0) return "centred";
  return core::Format("%s cm to the %s", core::FormatShortest(std::fabs(cm)), cm > 0 ? "right" : "left");
}

}  // namespace

std::string BandName(const Band& b) {
  return b.nominal >= 1000 ? core::FormatShortest(b.nominal / 1000) + " kHz" : core::FormatShortest(b.nominal) + " Hz";
}

Verdict Summarise(const Measurement& m, double position) {
  Verdict v;
  const std::vector<BandFigures>& here = m.At(position);
  std::vector<double> gain;
  for (const BandFigures& f : here) gain.push_back(f.room.Worse() - f.effect.Worse());
  for (size_t b = 0; b < gain.size(); ++b) {
    if (gain[b] > v.bestGain) {
      v.bestGain = gain[b];
      v.best = b;
    }
    if (-gain[b] > v.worstLoss) {
      v.worstLoss = -gain[b];
      v.worst = b;
    }
  }
  // Grows the run outwards from the best band and stops at the first neighbour below kClearGain,
  // so a separate helpful stretch further away is left out. The best band itself is not tested
  // here.
  v.from = v.to = v.best;
  while (v.from > 0 && gain[v.from - 1] >= kClearGain) --v.from;
  while (v.to + 1 < gain.size() && gain[v.to + 1] >= kClearGain) ++v.to;
  return v;
}

std::vector<std::string> VerdictLines(const Measurement& m, const Verdict& v) {
  std::vector<std::string> lines;
  // Without bands there is nothing to judge, so even the "no clear separation" sentence is
  // withheld.
  if (m.bands.empty()) return lines;
  if (v.bestGain < kClearGain) {
    lines.push_back(core::Format("The effect adds no clear separation here (at most %s dB).",
                                 core::FormatFixed(v.bestGain, 1)));
  } else if (v.from == v.to) {
    lines.push_back(core::Format("The effect gains %s dB of separation at %s only.", core::FormatFixed(v.bestGain, 1),
                                 BandName(m.bands[v.best])));
  } else {
    lines.push_back(core::Format("The effect gains up to %s dB of separation (at %s), at least %s dB from %s to %s.",
                                 core::FormatFixed(v.bestGain, 1), BandName(m.bands[v.best]),
                                 core::FormatShortest(kClearGain), BandName(m.bands[v.from]),
                                 BandName(m.bands[v.to])));
  }
  // Judged apart from the gain, so an effect that helps in one band and hurts in another gets both
  // sentences.
  if (v.worstLoss >= kClearGain) {
    lines.push_back(core::Format("It costs up to %s dB (at %s), where its crosstalk is louder than the room's own.",
                                 core::FormatFixed(v.worstLoss, 1), BandName(m.bands[v.worst])));
  }
  return lines;
}

ColouringSpan SpanOf(const Measurement& m, double position, const BandRange& range) {
  ColouringSpan span;
  const std::vector<Sides> c = Colouring(m.At(position), m.bands, range);
  // The first value sets both ends of the span. If no band lies in the range, both stay 0.
  bool first = true;
  for (size_t b = 0; b < m.bands.size(); ++b) {
    if (!range.Contains(m.bands[b])) continue;
    // Both ears count towards one span: +1.2 on the left and -0.7 on the right give -0.7 to +1.2.
    for (double v : {c[b].left, c[b].right}) {
      span.low = first ? v : std::min(span.low, v);
      span.high = first ? v : std::max(span.high, v);
      first = false;
    }
  }
  return span;
}

std::string ColouringLine(const Measurement& m, const Conditions& s) {
  const ColouringSpan span = SpanOf(m, s.position, s.band);
  return core::Format("At the near ear it changes the level by %s to %s dB over %s, its mean taken out.",
                      SignedDb(span.low), SignedDb(span.high), DescribeRange(s.band));
}

// The radius printed is kHeadRadius, so the sentence fits measurements made with the default head.
std::string DescribeRoom(const Conditions& s) {
  return core::Format("loudspeakers %s apart, listener %s from each (%s); head radius %s cm, %s",
                      FormatDistance(s.room.spacing), FormatDistance(s.room.distance),
                      s.roomFromEffect ? "the effect's own distances" : "--room", core::FormatShortest(kHeadRadius),
                      Position(s.position));
}

std::string Table(const Measurement& m, const Conditions& s) {
  std::string t = core::Format("%s, %s, at %s Hz\n", s.effect, s.settings, core::FormatShortest(s.rate));
  t += "room: " + DescribeRoom(s) + "\n";
  t += "crosstalk at the ears in dB, far ear over near ear (lower is better); the offset columns\n"
       "show the worse ear with the head moved that far to either side; \"near ear\" is the near ear's\n"
       "level change against the room alone, less its mean over " + DescribeRange(s.band) + " (the colouring)\n\n";
  t += Column("band Hz", 8) + Column("room", 8) + Column("effect", 8);
  for (double step : kOffsetSteps) {
    // Skips the zero step just as WorstEffectPerStep does, which keeps the headings in line with
    // the columns of `moved`. The widths here must match those in the rows below.
    if (step != 0) t += Column("±" + core::FormatShortest(step) + " cm", 9);
  }
  t += Column("near ear", 10) + "\n";
  const std::vector<BandFigures>& here = m.At(s.position);
  const std::vector<std::vector<double>> moved = m.WorstEffectPerStep(s.position);
  const std::vector<Sides> colour = Colouring(here, m.bands, s.band);
  for (size_t b = 0; b < m.bands.size(); ++b) {
    t += Column(m.bands[b].label, 8) + Column(Db(here[b].room.Worse()), 8) + Column(Db(here[b].effect.Worse()), 8);
    for (const std::vector<double>& col : moved) t += Column(Db(col[b]), 9);
    t += Column(SignedDb(colour[b].Farthest()), 10) + "\n";
  }
  t += "\n";
  for (const std::string& line : VerdictLines(m, Summarise(m, s.position))) t += line + "\n";
  t += ColouringLine(m, s) + "\n";
  return t;
}

std::string Csv(const Measurement& m) {
  std::string t =
      "band_hz,centre_hz,offset_cm,room_left_db,room_right_db,effect_left_db,effect_right_db,near_left_db,"
      "near_right_db\n";
  // Rows run through the bands of one offset before the next. The offset is measured from the
  // centre line, so it includes the listening position, and the fields must keep the order of the
  // header line.
  for (size_t o = 0; o < m.offsets.size(); ++o) {
    for (size_t b = 0; b < m.bands.size(); ++b) {
      const BandFigures& f = m.figures[o][b];
      t += core::Format("%s,%s,%s,%s,%s,%s,%s,%s,%s\n", core::FormatShortest(m.bands[b].nominal),
                        core::FormatFixed(m.bands[b].centre, 1), core::FormatShortest(m.offsets[o]),
                        core::FormatFixed(f.room.left, 2), core::FormatFixed(f.room.right, 2),
                        core::FormatFixed(f.effect.left, 2), core::FormatFixed(f.effect.right, 2),
                        core::FormatFixed(f.nearChange.left, 2), core::FormatFixed(f.nearChange.right, 2));
    }
  }
  return t;
}

}  // namespace pelmor::measure
