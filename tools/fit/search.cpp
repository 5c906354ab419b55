/*
 * Finds the best setting by a chain of NLopt passes over coordinates from 0 to 1, each starting
 * from a point that earlier steps found. NLopt calls back with just the moved coordinates; Pass
 * fills them into a full point and Run evaluates it. Run ranks the trials with Better as they come
 * in, and the passes hand their results on through it, not through what NLopt returns. An
 * evaluation error stays in Run, which then evaluates nothing more, and Search returns it once the
 * pass has ended.
 */
#include "tools/fit/search.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>

namespace pelmor::fit {
namespace {

// dB of objective per dB of broken constraint, for the global pass.
constexpr double kPenalty = 10;
constexpr unsigned long kSeed = 29;
// Initial steps of the local passes, in coordinates.
constexpr double kCountStep = 0.05;
constexpr double kLongStep = 0.02;
constexpr double kLastStep = 0.01;
// In coordinates too: a pass whose points move by less than this stops before its evaluations are
// spent.
constexpr double kTolerance = 1e-6;

// The first stepped coordinate among `moved`.
std::optional<size_t> SteppedOf(const Space& space, const std::vector<size_t>& moved) {
  for (size_t i : moved) {
    if (space.Stepped(i)) return i;
  }
  return std::nullopt;
}

// Every evaluation of a search, and the best of them.
class Run {
 public:
  Run(const Space& space, Evaluator& evaluator, int total, const std::function<void(int, int)>& progress)
      : space_(space), evaluator_(evaluator), total_(total), progress_(progress) {}

  // The trial at a point of the whole space (null once an evaluation failed).
  const Trial* At(const std::vector<double>& x) {
    // The callbacks turn this null into HUGE_VAL, so NLopt can wind the pass down without another
    // call to the evaluator.
    if (error_) return nullptr;
    if (x == lastX_) return &last_;  // NLopt asks for the constraints at the same point
    core::Result<Trial> t = evaluator_.Evaluate(space_.Settings(x));
    if (!t) {
      error_ = t.Err();
      return nullptr;
    }
    ++done_;
    if (progress_) progress_(std::min(done_, total_), total_);
    // Has to come before the move below, because it copies from the trial.
    Consider(*t, x);
    last_ = std::move(*t);
    lastX_ = x;
    return &last_;
  }

  void Consider(const Trial& t, const std::vector<double>& x) {
    // Better is strict, so on a tie the earlier trial stays. A possible start is considered first
    // and gives way only to a trial that beats it.
    if (!best_ || Better(t.score, best_->score)) {
      best_ = t;
      bestX_ = x;
    }
    if (!sinceBest_ || Better(t.score, *sinceBest_)) {
      sinceBest_ = t.score;
      sinceX_ = x;
    }
  }

  // The best of the evaluations from here on, reported by Since.
  void Mark() { sinceBest_.reset(); }
  std::pair<Score, std::vector<double>> Since() const { return {*sinceBest_, sinceX_}; }

  const core::Error& Error() const { return error_; }
  const Trial& Best() const { return *best_; }
  const std::vector<double>& BestX() const { return bestX_; }
  int Done() const { return done_; }

 private:
  const Space& space_;
  Evaluator& evaluator_;
  int total_;
  const std::function<void(int, int)>& progress_;
  int done_ = 0;
  core::Error error_;
  Trial last_;
  std::vector<double> lastX_;
  std::optional<Trial> best_;
  std::vector<double> bestX_;
  std::optional<Score> sinceBest_;
  std::vector<double> sinceX_;
};

// Some coordinates of the space, the others held at `base`.
struct Pass {
  Run* run;
  std::vector<double> base;
  std::vector<size_t> moved;

  std::vector<double> Point(const double* x) const {
    std::vector<double> p = base;
    for (size_t i = 0; i < moved.size(); ++i) p[moved[i]] = x[i];
    return p;
  }
};

// With an objective of 3 and a violation of 0.5 the value is 3 + 10 * 0.5 = 8, so the point loses
// to one that meets the constraints at 7 but beats one that meets them at 9.
double Penalised(unsigned, const double* x, double*, void* data) {
  const Pass* p = static_cast<Pass*>(data);
  const Trial* t = p->run->At(p->Point(x));
  return t ? t->score.objective + kPenalty * t->score.Violation() : HUGE_VAL;
}

double Objective(unsigned, const double* x, double*, void* data) {
  const Pass* p = static_cast<Pass*>(data);
  const Trial* t = p->run->At(p->Point(x));
  return t ? t->score.objective : HUGE_VAL;
}

void Constraints(unsigned m, double* result, unsigned, const double* x, double*, void* data) {
  const Pass* p = static_cast<Pass*>(data);
  const Trial* t = p->run->At(p->Point(x));
  // NLopt counts a constraint as met when its value is 0 or less, so a positive margin is a broken
  // one. After a failure every constraint reads as broken.
  const std::vector<double> margins = t ? t->score.Margins() : std::vector<double>(m, HUGE_VAL);
  for (unsigned i = 0; i < m; ++i) result[i] = margins[i];
}

// The global pass (penalised) or a local one (constrained) over the pass's
// coordinates from its base point; a pass with none moved evaluates that point.
void Optimise(Pass& pass, bool global, int evaluations, double step) {
  if (pass.moved.empty()) {
    pass.run->At(pass.base);
    return;
  }
  const unsigned n = static_cast<unsigned>(pass.moved.size());
  nlopt_opt opt = nlopt_create(global ? NLOPT_GN_CRS2_LM : NLOPT_LN_COBYLA, n);
  const std::vector<double> lo(n, 0.0), hi(n, 1.0);
  nlopt_set_lower_bounds(opt, lo.data());
  nlopt_set_upper_bounds(opt, hi.data());
  // The number of constraints is read off a trial, so Run must hold one before a pass with moved
  // coordinates begins.
  const unsigned m = static_cast<unsigned>(pass.run->Best().score.Margins().size());
  const std::vector<double> tolerance(m, 0.0);
  if (global) {
    nlopt_set_min_objective(opt, &Penalised, &pass);
  } else {
    nlopt_set_min_objective(opt, &Objective, &pass);
    nlopt_add_inequality_mconstraint(opt, m, &Constraints, &pass, tolerance.data());
    nlopt_set_initial_step1(opt, step);
  }
  nlopt_set_maxeval(opt, evaluations);
  nlopt_set_xtol_abs1(opt, kTolerance);
  // Seeded again for each pass, so the numbers a pass draws don't depend on how many the passes
  // before it used.
  nlopt_srand(kSeed);
  std::vector<double> x;
  for (size_t i : pass.moved) x.push_back(pass.base[i]);
  double f = 0;
  // The values written to x and f are not read: Run has already ranked each trial of the pass.
  nlopt_optimize(opt, x.data(), &f);
  nlopt_destroy(opt);
}

}  // namespace

// Violation decides only between two scores that both miss the constraints; a score that meets
// them wins even with a far higher objective.
bool Better(const Score& a, const Score& b) {
  if (a.Meets() != b.Meets()) return a.Meets();
  if (a.Meets()) return a.objective < b.objective;
  const double va = a.Violation(), vb = b.Violation();
  return va != vb ? va < vb : a.objective < b.objective;
}

int Budget::Total(const Space& space) const {
  std::vector<size_t> searched;
  for (size_t i = 0; i < space.Size(); ++i) {
    if (i != space.HeldDistance()) searched.push_back(i);
  }
  const std::optional<size_t> stepped = SteppedOf(space, searched);
  // With the default budget and a step count of 4 this is 1500 + 5 * 60 + 2 * 250 = 2300, and 2450
  // with the last pass. Passes may stop early, so it is a ceiling for progress rather than an
  // exact count.
  int total = global + (stepped ? (space.Steps(*stepped) + 1) * perCount + polished * local : local);
  if (space.HeldDistance()) total += last;
  return total;
}

core::Result<Found> Search(const Space& space, Evaluator& evaluator, const Budget& budget,
                           const std::function<void(int done, int total)>& progress) {
  const int total = budget.Total(space);
  Run run(space, evaluator, total, progress);

  // The start as it is. It can be the result only as a possible geometry,
  // which the searched points always are.
  Found found;
  // Goes straight to the evaluator with no settings, so it is not in the count of evaluations
  // done.
  core::Result<Trial> start = evaluator.Evaluate({});
  if (!start) return start.Err();
  found.start = *start;
  std::vector<double> base = space.Start();
  const std::optional<size_t> held = space.HeldDistance();
  if (held) base[*held] = space.HeldCoordinate();
  if (space.StartPossible()) {
    // The trial keeps the start's own figures, but the point filed with it is base, with a held
    // distance at its middle; later passes set out from there.
    run.Consider(*start, base);
  } else {
    run.At(base);
  }

  std::vector<size_t> searched, continuous;
  for (size_t i = 0; i < space.Size(); ++i) {
    // An empty held equals no index, so nothing is skipped when no distance is held.
    if (i == held) continue;
    searched.push_back(i);
    if (!space.Stepped(i)) continuous.push_back(i);
  }

  Pass global{&run, run.BestX(), searched};
  Optimise(global, true, budget.global, 0);
  if (run.Error()) return run.Error();

  const std::optional<size_t> stepped = SteppedOf(space, searched);
  if (stepped) {
    // A copy, because the best point may change during the loop and each step count should set out
    // from the same place.
    const std::vector<double> from = run.BestX();
    const int steps = space.Steps(*stepped);
    std::vector<std::pair<Score, std::vector<double>>> counts;
    // A step count of 4 means five values: 0, 0.25, 0.5, 0.75 and 1. The stepped coordinate is not
    // in continuous, so it stays at the value set here throughout the pass.
    for (int k = 0; k <= steps; ++k) {
      Pass pass{&run, from, continuous};
      pass.base[*stepped] = static_cast<double>(k) / steps;
      run.Mark();
      Optimise(pass, false, budget.perCount, kCountStep);
      if (run.Error()) return run.Error();
      counts.push_back(run.Since());
    }
    // Stable, so among equal scores the lower step count comes first and gets the long pass.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return Better(a.first, b.first); });
    for (size_t k = 0; k < counts.size() && static_cast<int>(k) < budget.polished; ++k) {
      Pass pass{&run, counts[k].second, continuous};
      Optimise(pass, false, budget.local, kLongStep);
      if (run.Error()) return run.Error();
    }
  } else {
    Pass pass{&run, run.BestX(), continuous};
    Optimise(pass, false, budget.local, kCountStep);
    if (run.Error()) return run.Error();
  }

  if (held) {
    // The step count stays as found; only the continuous coordinates move, now together with the
    // listener distance, from its held middle.
    std::vector<size_t> moved = continuous;
    moved.push_back(*held);
    Pass pass{&run, run.BestX(), moved};
    Optimise(pass, false, budget.last, kLastStep);
    if (run.Error()) return run.Error();
  }

  found.evaluations = run.Done();
  // Better puts any trial that meets the constraints above those that don't, so if the best one
  // fails here, no trial considered met them.
  if (run.Best().score.Meets()) found.best = run.Best();
  found.leastBroken = run.Best();
  if (progress) progress(total, total);
  return found;
}

}  // namespace pelmor::fit
