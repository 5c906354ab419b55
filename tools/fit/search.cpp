#include "tools/fit/search.h"

#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/common/fail.h"

namespace pelmor::fit {
namespace {

// dB of objective per dB of broken constraint, for the global pass.
constexpr double kPenalty = 10;
constexpr unsigned long kSeed = 29;

// a before b: meeting the constraints, then the lower objective.
bool Better(const Score& a, const Score& b) {
  if (a.Meets() != b.Meets()) return a.Meets();
  if (a.Meets()) return a.objective < b.objective;
  const double va = a.Violation(), vb = b.Violation();
  return va != vb ? va < vb : a.objective < b.objective;
}

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : def;
}
double EnvDouble(const char* name, double def) {
  const char* v = std::getenv(name);
  return v ? std::atof(v) : def;
}

class Run {
 public:
  Run(const Space& space, Evaluator& evaluator, int total, const std::function<void(int, int)>& progress)
      : space_(space), evaluator_(evaluator), total_(total), progress_(progress) {}

  // The trial at a point of the whole space (null once an evaluation failed).
  const Trial* At(const std::vector<double>& x) {
    if (error_) return nullptr;
    if (x == lastX_) return &last_;
    core::Result<Trial> t = evaluator_.Evaluate(space_.Settings(x));
    if (!t) {
      error_ = t.Err();
      return nullptr;
    }
    ++done_;
    if (progress_) progress_(std::min(done_, total_), total_);
    Consider(*t, x);
    last_ = std::move(*t);
    lastX_ = x;
    return &last_;
  }
  void Consider(const Trial& t, const std::vector<double>& x) {
    if (!best_ || Better(t.score, best_->score)) {
      best_ = t;
      bestX_ = x;
    }
    if (!sinceBest_ || Better(t.score, *sinceBest_)) {
      sinceBest_ = t.score;
      sinceX_ = x;
    }
  }

  // The best trial of the evaluations after a mark.
  struct Mark {};
  Mark Begin() {
    sinceBest_.reset();
    lastX_.clear();
    return {};
  }
  std::pair<Score, std::vector<double>> Since(Mark) const { return {*sinceBest_, sinceX_}; }

  const core::Error& Error() const { return error_; }
  const std::optional<Trial>& Best() const { return best_; }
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

// A pass over some coordinates of the space, the others held at `base`.
struct Pass {
  Run* run;
  std::vector<double> base;
  std::vector<size_t> moved;

  std::vector<double> Point(const double* x) const {
    std::vector<double> p = base;
    for (size_t i = 0; i < moved.size(); ++i) p[moved[i]] = x[i];
    return p;
  }
  std::vector<double> Coordinates(const std::vector<double>& p) const {
    std::vector<double> x;
    for (size_t i : moved) x.push_back(p[i]);
    return x;
  }
};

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
  const std::vector<double> margins = t ? t->score.Margins() : std::vector<double>(m, HUGE_VAL);
  for (unsigned i = 0; i < m; ++i) result[i] = margins[i];
}

// Runs `algorithm` over the pass's coordinates from its base point.
void Optimise(Pass& pass, nlopt_algorithm algorithm, int evaluations, bool constrained, double step) {
  if (pass.moved.empty() || evaluations <= 0) return;
  const unsigned n = static_cast<unsigned>(pass.moved.size());
  nlopt_opt opt = nlopt_create(algorithm, n);
  const std::vector<double> lo(n, 0.0), hi(n, 1.0);
  nlopt_set_lower_bounds(opt, lo.data());
  nlopt_set_upper_bounds(opt, hi.data());
  std::vector<double> tolerance;
  if (constrained) {
    nlopt_set_min_objective(opt, &Objective, &pass);
    const unsigned m = static_cast<unsigned>(pass.run->Best()->score.Margins().size());
    tolerance.assign(m, 0.0);
    nlopt_add_inequality_mconstraint(opt, m, &Constraints, &pass, tolerance.data());
  } else {
    nlopt_set_min_objective(opt, &Penalised, &pass);
  }
  nlopt_set_maxeval(opt, evaluations);
  if (step > 0) nlopt_set_initial_step1(opt, step);
  nlopt_set_xtol_abs1(opt, 1e-6);
  nlopt_srand(kSeed);
  std::vector<double> x = pass.Coordinates(pass.base);
  double f = 0;
  nlopt_optimize(opt, x.data(), &f);
  nlopt_destroy(opt);
}

void Debug(const char* what, const Run& run) {
  if (!std::getenv("FIT_DEBUG")) return;
  std::fprintf(stderr, "%s: best %.3f viol %.3f done %d:", what, run.Best()->score.objective,
               run.Best()->score.Violation(), run.Done());
  for (const cli::Setting& s : run.Best()->settings) std::fprintf(stderr, " %s", s.value.c_str());
  std::fprintf(stderr, "\n");
}

}  // namespace

core::Result<Found> Search(const Space& space, Evaluator& evaluator, const Budget& budget,
                           const std::function<void(int done, int total)>& progress) {
  const size_t n = space.Size();
  Run run(space, evaluator, budget.Total(), progress);

  // The start as it is: the search never ends worse than where it began.
  core::Result<Trial> start = evaluator.Evaluate({});
  if (!start) return start.Err();
  std::vector<double> base = space.Start();
  const std::optional<size_t> held = space.HeldDistance();
  if (held) base[*held] = space.HeldCoordinate();
  run.Consider(*start, base);

  std::vector<size_t> all, continuous;
  for (size_t i = 0; i < n; ++i) {
    if (i == held) continue;
    all.push_back(i);
    if (!space.Stepped(i)) continuous.push_back(i);
  }

  // Global pass on the penalised objective.
  {
    Pass pass{&run, base, all};
    Optimise(pass, static_cast<nlopt_algorithm>(EnvInt("FIT_GLOBAL", NLOPT_GN_CRS2_LM)), EnvInt("FIT_G", budget.global),
             false, 0);
    if (run.Error()) return run.Error();
    Debug("global", run);
  }

  // Every step count, with a short local pass from the global best; then
  // longer ones at the best counts.
  std::optional<size_t> stepped;
  for (size_t i : all) {
    if (space.Stepped(i) && !stepped) stepped = i;
  }
  const nlopt_algorithm local = static_cast<nlopt_algorithm>(EnvInt("FIT_LOCAL", NLOPT_LN_COBYLA));
  if (stepped) {
    const std::vector<double> centre = run.BestX();
    std::vector<std::pair<Score, std::vector<double>>> counts;
    for (int k = 0; k <= space.Steps(*stepped); ++k) {
      Pass pass{&run, centre, continuous};
      pass.base[*stepped] = static_cast<double>(k) / space.Steps(*stepped);
      Run::Mark mark = run.Begin();
      Optimise(pass, local, EnvInt("FIT_C", budget.perCount), true, EnvDouble("FIT_STEP", 0.05));
      if (run.Error()) return run.Error();
      counts.push_back(run.Since(mark));
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return Better(a.first, b.first); });
    Debug("counts", run);
    for (size_t k = 0; k < counts.size() && static_cast<int>(k) < budget.polished; ++k) {
      Pass pass{&run, counts[k].second, continuous};
      Optimise(pass, local, EnvInt("FIT_L", budget.local), true, EnvDouble("FIT_STEP2", 0.02));
      if (run.Error()) return run.Error();
    }
  } else {
    Pass pass{&run, run.BestX(), continuous};
    Optimise(pass, local, EnvInt("FIT_L", budget.local), true, EnvDouble("FIT_STEP", 0.05));
    if (run.Error()) return run.Error();
  }
  Debug("local", run);

  // Last, the listener distance joins the loudspeaker distance, from the best.
  if (held) {
    std::vector<size_t> moved = continuous;
    moved.push_back(*held);
    Pass pass{&run, run.BestX(), moved};
    Optimise(pass, local, EnvInt("FIT_F", budget.final), true, 0.01);
    if (run.Error()) return run.Error();
    Debug("final", run);
  }

  Found found;
  found.evaluations = run.Done();
  if (run.Best()->score.Meets()) found.best = run.Best();
  found.leastBroken = *run.Best();
  if (progress) progress(budget.Total(), budget.Total());
  return found;
}

}  // namespace pelmor::fit
