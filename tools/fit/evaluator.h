// A setting put to the test: the start with the setting's --set entries on
// top, rendered through the real module exactly as `auralind measure`
// renders it, heard by the simulated listener at the head positions of the
// sweet spot and scored. Settings already tried are answered from memory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "tools/cli/options.h"
#include "tools/fit/criteria.h"
#include "tools/measure/command.h"
#include "tools/measure/separation.h"

namespace pelmor::fit {

struct Trial {
  std::vector<cli::Setting> settings;  // on top of the start's own
  Score score;
};

class Evaluator {
 public:
  // `start` is the measure job of the starting point (program, settings,
  // state file, rate, room); `state` the contents of its state file.
  Evaluator(std::shared_ptr<pluginhost::Module> module, pluginhost::ClassInfo cls, measure::MeasureJob start,
            std::string state, const measure::Room& room, const Criteria& criteria);

  // The start with `settings` on top.
  core::Result<Trial> Evaluate(const std::vector<cli::Setting>& settings);
  // The measure job of the start with `settings` on top.
  measure::MeasureJob JobFor(const std::vector<cli::Setting>& settings) const;

  const std::vector<measure::Band>& Bands() const { return listener_.Bands(); }
  // Settings rendered so far (each distinct setting once).
  int Renders() const { return renders_; }

 private:
  std::shared_ptr<pluginhost::Module> module_;
  pluginhost::ClassInfo cls_;
  measure::MeasureJob start_;
  std::string state_;
  Criteria criteria_;
  measure::Listener listener_;
  std::map<std::string, Score> tried_;
  int renders_ = 0;
};

}  // namespace pelmor::fit
