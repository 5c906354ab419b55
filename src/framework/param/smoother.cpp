/*
 * Filters new targets for a value follower and signals it when one is accepted.
 */
#include "framework/param/smoother.h"

#include <cmath>

namespace pelmor::param {

void Smoother::SetTarget(double target) {
  if (!std::isfinite(target)) return;
  if (std::fabs(target - target_.Load()) < threshold_) return;
  // Stored before the flag, so a follower that sees the flag raised also sees this target.
  target_.Store(target);
  ramping_.store(true);
}

}  // namespace pelmor::param
