// The target hook of a value follower attached to a parameter.
#pragma once

#include <atomic>

#include "framework/param/atomic_float.h"

namespace pelmor::param {

// Follows a parameter's plain value. Only the target hook lives here; the
// ramp itself belongs to whoever advances the smoother per sample.
class Smoother {
 public:
  // `threshold`: targets closer than this to the current target are ignored.
  explicit Smoother(double initialTarget = 0, double threshold = 0) : target_(initialTarget), threshold_(threshold) {}

  // Ignores non-finite targets and targets within the threshold; otherwise
  // stores the target and raises the ramping flag.
  void SetTarget(double target);

  double Target() const { return target_.Load(); }
  bool Ramping() const { return ramping_.load(); }
  // Called by the follower when it has reached the target.
  void StopRamping() { ramping_.store(false); }

 private:
  AtomicFloat64 target_;
  double threshold_;
  std::atomic<bool> ramping_{false};
};

}  // namespace pelmor::param
