/*
 * Renders the start with extra settings on top, scores what the listener hears and keeps the
 * score, so that a repeated request needs no new render.
 */
#include "tools/fit/evaluator.h"

#include <utility>

namespace pelmor::fit {

// listener_ reads the rate from start_, not from the moved-from parameter, so start_ must stay
// declared before it in the class.
Evaluator::Evaluator(std::shared_ptr<pluginhost::Module> module, pluginhost::ClassInfo cls, measure::MeasureJob start,
                     std::string state, const measure::Room& room, const Criteria& criteria)
    : module_(std::move(module)),
      cls_(std::move(cls)),
      start_(std::move(start)),
      state_(std::move(state)),
      criteria_(criteria),
      listener_(room, measure::BandsIn(measure::ThirdOctaveBands(start_.rate / 2), criteria.band),
                HeardAt(criteria.sweetSpot)) {}

measure::MeasureJob Evaluator::JobFor(const std::vector<cli::Setting>& settings) const {
  measure::MeasureJob job = start_;
  job.settings.insert(job.settings.end(), settings.begin(), settings.end());
  return job;
}

core::Result<Trial> Evaluator::Evaluate(const std::vector<cli::Setting>& settings) {
  std::string key;
  // The line breaks keep name and value apart. The same settings in another order make another key
  // and are rendered again.
  for (const cli::Setting& s : settings) key += s.parameter + '\n' + s.value + '\n';
  auto it = tried_.find(key);
  if (it == tried_.end()) {
    core::Result<measure::EffectResponse> r = measure::RenderImpulses(module_, cls_, JobFor(settings), state_);
    // A failed render is neither stored nor counted, so asking again renders again.
    if (!r) return r.Err();
    ++renders_;
    it = tried_.emplace(key, Assess(listener_.Figures(r->ir), listener_.Bands(), criteria_.sweetSpot)).first;
  }
  return Trial{settings, it->second};
}

}  // namespace pelmor::fit
