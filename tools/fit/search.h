// The search of `auralind fit`, with NLopt: a global derivative-free pass
// over the whole space, then local passes from the best points it found,
// all with a fixed number of evaluations in a fixed order and fixed seeds,
// so the same inputs give the same result on any machine.
#pragma once

#include <functional>
#include <optional>

#include "core/result.h"
#include "tools/fit/evaluator.h"
#include "tools/fit/space.h"

namespace pelmor::fit {

inline constexpr core::ErrorKind ErrSearch{"fit: search failed"};

// The evaluations each pass may spend.
struct Budget {
  int global = 1500;   // the global pass over the whole space
  int perCount = 60;   // a short local pass at each step count
  int polished = 2;    // step counts given a long local pass
  int local = 250;     // per long local pass
  int final = 150;     // the last pass, with the listener distance free
  int counts = 16;     // step counts (for the total)
  int Total() const { return global + perCount * counts + polished * local + final; }
};

struct Found {
  std::optional<Trial> best;  // the best setting that meets the constraints, if any
  Trial leastBroken;          // the setting closest to meeting them
  int evaluations = 0;
};

// Searches `space` from its start; `progress` hears the evaluations done of
// the budget's total.
core::Result<Found> Search(const Space& space, Evaluator& evaluator, const Budget& budget,
                           const std::function<void(int done, int total)>& progress);

}  // namespace pelmor::fit
