// What `auralind fit` hands back, as text: the settings start and result in
// the plug-in's own display texts, the --set lines that give the result,
// the `measure` table of the start and the result side by side, the summary
// line, and the CSV of both.
#pragma once

#include <string>
#include <vector>

#include "tools/cli/options.h"
#include "tools/fit/criteria.h"
#include "tools/measure/report.h"
#include "tools/measure/separation.h"

namespace pelmor::fit {

// One searched parameter, start and result.
struct SettingRow {
  std::string name;
  std::string units;
  std::string start;   // display texts
  std::string result;
  bool kept = false;
};

struct Report {
  std::string effect;                  // the class's name
  measure::Conditions conditions;      // room, rate, band, and the start's description
  Criteria criteria;
  std::vector<std::string> startArgs;  // the start's own options, as typed: --program "Default" ...
  std::vector<SettingRow> rows;
  std::vector<cli::Setting> result;    // the result's --set entries on top of the start
  bool improved = false;               // false: nothing beat the start, which is the result
  Score start, fitted;                 // the objective's figures
  measure::Measurement startTable, fittedTable;  // the measure figures, centred
  measure::OutputPeak startPeak, fittedPeak;     // how far the outputs rise over the inputs
  int evaluations = 0;
  double seconds = 0;
};

// "separation gain over 200 Hz – 8 kHz: start 4.6 dB at the sweet spot, 1.9 dB
// across ±5 cm; result 38.5 dB at the sweet spot, 9.2 dB across ±5 cm"
std::string SummaryLine(const Score& start, const Score& result, const Criteria& c);

// The whole report for standard output.
std::string ReportText(const Report& r);

// A shell word: `text` as it is when it needs no quoting, else in double quotes.
std::string ShellWord(const std::string& text);

// One row per band and offset, the start and the result side by side; the
// offsets are those of `start` and `fitted`, which must match.
std::string FitCsv(const std::vector<measure::Band>& bands, const std::vector<double>& offsets,
                   const std::vector<std::vector<measure::BandFigures>>& start,
                   const std::vector<std::vector<measure::BandFigures>>& fitted, const measure::BandRange& range);

}  // namespace pelmor::fit
