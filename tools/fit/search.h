// The search of `auralind fit`, with NLopt:
//  1. a global pass (controlled random search with local mutation) over the
//     whole space, the constraints as a penalty, a stepped parameter taking
//     the step its coordinate rounds to;
//  2. for each step count of the stepped parameter, a short local pass
//     (COBYLA, the constraints as they are) from the global pass's best;
//     then long local passes at the best counts;
//  3. when the listener distance was held (see Space), a last local pass
//     with it free as well.
// Every pass has a fixed number of evaluations, a fixed order and a fixed
// seed, so the same inputs give the same result on any machine.
#pragma once

#include <functional>
#include <optional>

#include "core/result.h"
#include "tools/fit/evaluator.h"
#include "tools/fit/space.h"

namespace pelmor::fit {

// The evaluations each pass may spend.
struct Budget {
  int global = 1500;
  int perCount = 60;  // the short pass at each step count
  int polished = 2;   // step counts given a long pass
  int local = 250;    // each long pass
  int last = 150;     // the pass with the listener distance free

  // Evaluations in all for `space`.
  int Total(const Space& space) const;
};

struct Found {
  Trial start;                // the start as it is
  std::optional<Trial> best;  // the best setting found that meets the constraints (possibly the start)
  Trial leastBroken;          // when none does, the one closest to meeting them
  int evaluations = 0;
};

// Searches `space` from its start; `progress` hears the evaluations done of
// the budget's total.
core::Result<Found> Search(const Space& space, Evaluator& evaluator, const Budget& budget,
                           const std::function<void(int done, int total)>& progress);

// a before b: meeting the constraints first, then the lower objective
// (then the smaller violation).
bool Better(const Score& a, const Score& b);

}  // namespace pelmor::fit
