/*
 * Writes the outcome of a fit as text: a readable report, a one-line summary and a CSV. ReportText
 * assembles the report from the conditions, a parameter table, the options that reproduce the
 * result, the crosstalk table from Table and the line from SummaryLine. The small helpers at the
 * top pad by characters and not bytes, which keeps columns straight when a cell holds a sign such
 * as ±. The functions return strings and leave the printing or saving to the caller.
 */
#include "tools/fit/report.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"

namespace pelmor::fit {
namespace {

// Right-aligned in `width` characters (UTF-8 aware).
size_t Chars(const std::string& text) {
  size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "±2" is 2 characters
  // although it takes 3 bytes.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
std::string Right(const std::string& text, size_t width) {
  const size_t n = Chars(text);
  // Text that is too wide is returned whole and pushes the rest of its row to the right; nothing
  // is cut off.
  return n >= width ? text : std::string(width - n, ' ') + text;
}
std::string Left(const std::string& text, size_t width) {
  const size_t n = Chars(text);
  return n >= width ? text : text + std::string(width - n, ' ');
}

std::string Db(double v) { return core::FormatFixed(v, 1); }
std::string SignedDb(double v) {
  const std::string t = core::FormatFixed(std::fabs(v), 1);
  // The sign is chosen after rounding, so -0.04 prints as "0.0" and not "-0.0".
  if (t == "0.0") return t;
  return (v < 0 ? "-" : "+") + t;
}

// A third-octave centre by its usual name: "20 Hz", "1.25 kHz".
std::string HzName(double hz) {
  // Rounding to hundredths comes before the choice of unit, so 999.996 becomes 1000 and is given
  // in kHz.
  const double nominal = std::round(hz * 100) / 100;
  return nominal >= 1000 ? core::FormatPrecision(nominal / 1000, 3) + " kHz" : core::FormatPrecision(nominal, 2) + " Hz";
}

std::string WithUnits(const std::string& text, const std::string& units) {
  return units.empty() ? text : text + " " + units;
}

// The measure columns of one side: effect, the offsets' worse ear, colouring.
std::vector<std::string> Cells(const measure::Measurement& m, size_t band, const measure::BandRange& range) {
  // The cells must come in the order of the heads in Table: the centred effect, one per head
  // offset other than 0, then the colouring.
  const std::vector<measure::BandFigures>& here = m.At(0);
  std::vector<std::string> cells = {Db(here[band].effect.Worse())};
  for (const std::vector<double>& col : m.WorstEffectPerStep(0)) cells.push_back(Db(col[band]));
  // The colouring is worked out over all the bands first, because it depends on the range as a
  // whole, and this band's entry is then picked.
  cells.push_back(SignedDb(measure::Colouring(here, m.bands, range)[band].Farthest()));
  return cells;
}

constexpr size_t kBandW = 8, kRoomW = 7, kCellW = 7, kGap = 3;

std::string Table(const Report& r) {
  const measure::BandRange& range = r.criteria.band;
  std::vector<std::string> heads = {"effect"};
  for (double step : measure::kOffsetSteps) {
    if (step != 0) heads.push_back("±" + core::FormatShortest(step));
  }
  heads.push_back("near");
  // The width of one side follows from its heads: offsets of 2, 5 and 10 cm make 5 heads and 5 * 7
  // = 35 characters, which places "result" over the second side.
  const size_t sideW = kCellW * heads.size();
  std::string t = Right("", kBandW + kRoomW) + std::string(kGap, ' ') + Left("start", sideW) +
                  std::string(kGap, ' ') + "result\n";
  t += Right("band Hz", kBandW) + Right("room", kRoomW);
  for (int side = 0; side < 2; ++side) {
    t += std::string(kGap, ' ');
    for (const std::string& h : heads) t += Right(h, kCellW);
  }
  t += "\n";
  // The room's figures come from the start's table and serve both sides, as the room alone does
  // not depend on the settings.
  const std::vector<measure::BandFigures>& room = r.startTable.At(0);
  for (size_t b = 0; b < r.startTable.bands.size(); ++b) {
    const measure::Band& band = r.startTable.bands[b];
    // A band that counts gets a space where the others have the closing bracket, so the digits
    // line up: "100 " above "(125)".
    t += Right((range.Contains(band) ? "" : "(") + band.label + (range.Contains(band) ? " " : ")"), kBandW);
    t += Right(Db(room[b].room.Worse()), kRoomW);
    // Both tables are read with the same index, so they must hold the same bands in the same
    // order.
    for (const measure::Measurement* m : {&r.startTable, &r.fittedTable}) {
      t += std::string(kGap, ' ');
      for (const std::string& cell : Cells(*m, b, range)) t += Right(cell, kCellW);
    }
    t += "\n";
  }
  return t;
}

}  // namespace

std::string SummaryLine(const Score& start, const Score& result, const Criteria& c) {
  // With a sweet spot of 0 the centre is the only head position, so both gains are equal and the
  // wording says so.
  const std::string across = c.sweetSpot == 0 ? std::string("at the centre alone")
                                              : "across \u00b1" + core::FormatShortest(c.sweetSpot) + " cm";
  return core::Format("separation gain over %s: start %s dB at the sweet spot, %s dB %s; result %s dB at the sweet "
                      "spot, %s dB %s",
                      measure::DescribeRange(c.band), Db(start.gainCentre), Db(start.gainAcross), across,
                      Db(result.gainCentre), Db(result.gainAcross), across);
}

std::string ShellWord(const std::string& text) {
  // Empty text counts as not plain and comes out as a pair of quotes, so it remains a word of its
  // own.
  bool plain = !text.empty();
  for (char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_./=:,+").find(c) != std::string_view::npos;
    plain = plain && safe;
  }
  if (plain) return text;
  // A setting such as Recursion Steps=9 is quoted because of its space. The four characters
  // escaped below keep a special meaning inside double quotes in a POSIX shell.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ReportText(const Report& r) {
  const measure::Conditions& s = r.conditions;
  std::string t = core::Format("%s fitted to loudspeakers %s apart, listener %s from each, at %s Hz\n", r.effect,
                               measure::FormatDistance(s.room.spacing), measure::FormatDistance(s.room.distance),
                               core::FormatShortest(s.rate));
  t += core::Format("start: %s; bands %s, sweet spot \u00b1%s cm; %d settings tried in %s s\n\n", s.settings,
                    measure::DescribeRange(r.criteria.band), core::FormatShortest(r.criteria.sweetSpot),
                    r.evaluations, core::FormatFixed(r.seconds, 1));

  // The columns start at the width of their headings and grow to the longest entry, units
  // included. The last column needs no width, as nothing is aligned after it.
  size_t nameW = std::string("parameter").size(), startW = std::string("start").size();
  for (const SettingRow& row : r.rows) {
    nameW = std::max(nameW, Chars(row.name));
    startW = std::max(startW, Chars(WithUnits(row.start, row.units)));
  }
  t += "  " + Left("parameter", nameW + 2) + Left("start", startW + 2) + "result\n";
  for (const SettingRow& row : r.rows) {
    t += "  " + Left(row.name, nameW + 2) + Left(WithUnits(row.start, row.units), startW + 2) +
         WithUnits(row.result, row.units) + (row.kept ? "  (kept)" : "") + "\n";
  }
  t += "  Output Gain, Bypass and AGC are left as they were.\n";
  t += core::Format("  At %s its outputs can be up to %s dB louder than its inputs (the start: %s dB): leave that\n"
                    "  headroom, or lower Output Gain.\n\n",
                    HzName(r.fittedPeak.hz), SignedDb(r.fittedPeak.db), SignedDb(r.startPeak.db));

  // Only the introduction differs between the two cases; the options below are printed either way.
  if (r.improved) {
    t += "to use the result, add to the start's options:\n  ";
  } else {
    t += "No setting found does better than the start, which stays as it is:\n  ";
  }
  std::string words;
  // The start's arguments are inserted as they stand, so they must already be in the form a shell
  // expects. Only the settings found by the fit are quoted here.
  for (const std::string& a : r.startArgs) words += (words.empty() ? "" : " ") + a;
  for (const cli::Setting& set : r.result) {
    words += (words.empty() ? "" : " ") + std::string("--set ") + ShellWord(set.parameter + "=" + set.value);
  }
  t += (words.empty() ? "(no options: the plug-in as it starts)" : words) + "\n\n";

  // The offsets are written out in this text, whereas the table's heads come from
  // measure::kOffsetSteps, so the two have to be changed together.
  t += "crosstalk at the ears in dB, far ear over near ear (lower is better), centred and with the head\n"
       "moved 2, 5 and 10 cm to either side (the worse ear); \"near\" is the near ear's level change against\n"
       "the room alone, less its mean over " +
       measure::DescribeRange(r.criteria.band) + "; bands in brackets do not count\n\n";
  t += Table(r) + "\n";
  t += SummaryLine(r.start, r.fitted, r.criteria) + "\n";
  return t;
}

// Writes one row per offset and band, with bands outside the range kept and marked 0 in in_band.
// Both sets of figures are indexed [offset][band] and must match offsets and bands in size.
std::string FitCsv(const std::vector<measure::Band>& bands, const std::vector<double>& offsets,
                   const std::vector<std::vector<measure::BandFigures>>& start,
                   const std::vector<std::vector<measure::BandFigures>>& fitted, const measure::BandRange& range) {
  std::string t =
      "band_hz,centre_hz,in_band,offset_cm,room_left_db,room_right_db,start_left_db,start_right_db,"
      "start_near_left_db,start_near_right_db,result_left_db,result_right_db,result_near_left_db,"
      "result_near_right_db\n";
  for (size_t o = 0; o < offsets.size(); ++o) {
    for (size_t b = 0; b < bands.size(); ++b) {
      const measure::BandFigures& a = start[o][b];
      const measure::BandFigures& f = fitted[o][b];
      // The values must follow the order of the 14 names in the header. The near columns hold the
      // plain level change, not the colouring with its mean removed that the report's table shows.
      t += core::Format("%s,%s,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", core::FormatShortest(bands[b].nominal),
                        core::FormatFixed(bands[b].centre, 1), range.Contains(bands[b]) ? 1 : 0,
                        core::FormatShortest(offsets[o]), core::FormatFixed(a.room.left, 2),
                        core::FormatFixed(a.room.right, 2), core::FormatFixed(a.effect.left, 2),
                        core::FormatFixed(a.effect.right, 2), core::FormatFixed(a.nearChange.left, 2),
                        core::FormatFixed(a.nearChange.right, 2), core::FormatFixed(f.effect.left, 2),
                        core::FormatFixed(f.effect.right, 2), core::FormatFixed(f.nearChange.left, 2),
                        core::FormatFixed(f.nearChange.right, 2));
    }
  }
  return t;
}

}  // namespace pelmor::fit
