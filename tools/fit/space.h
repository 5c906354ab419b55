// The settings `auralind fit` searches, as points of the unit cube: one
// coordinate per searched parameter, mapped onto the parameter's own range
// (logarithmically for a range over decades), and from there to the
// plug-in's own display text, which is what the search sets. So every point
// is a setting that --set reproduces exactly.
//
// The two distances are searched as a pair that is always a possible
// geometry: the listener distance, and the loudspeaker distance as a share
// of what that listener distance allows (at most twice it).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "tools/cli/options.h"
#include "tools/measure/room.h"
#include "tools/pluginhost/plugin.h"

namespace pelmor::fit {

inline constexpr core::ErrorKind ErrSpace{"fit: nothing to search"};

// The parameters the search changes; no others are ever touched.
inline constexpr std::string_view kSpacingName = measure::kSpacingParameter;
inline constexpr std::string_view kDistanceName = measure::kDistanceParameter;
inline constexpr std::string_view kSearched[] = {kSpacingName,  kDistanceName,      "Recursion Steps",
                                                 "Attenuation", "Filter Frequency", "Filter Gain"};

class Space {
 public:
  // The searched parameters of `plugin` (set up as the start) less those
  // named in `keep`. Unknown names in `keep` are refused.
  //
  // The effect takes its delay from the two distances together, and with
  // the listener distance at `listening` (the room's, in cm) the loudspeaker
  // distance alone reaches every delay, as long as twice the listener
  // distance is within the loudspeaker distance's range. So the listener
  // distance's coordinate has its middle there (or at half the loudspeaker
  // distance's top, if lower): where the search holds it while it searches
  // the loudspeaker distance, so that the result reads as the room it is
  // for.
  static core::Result<Space> Make(const pluginhost::Plugin& plugin, const std::vector<std::string>& keep,
                                  double listening);

  // Number of coordinates.
  size_t Size() const { return dims_.size(); }
  // The coordinate of the listener distance while the loudspeaker distance
  // is searched too, and the value the search holds it at until its last
  // pass (see Make); none otherwise.
  std::optional<size_t> HeldDistance() const { return spacing_ && distance_ ? distance_ : std::nullopt; }
  double HeldCoordinate() const { return 0.5; }
  // Whether coordinate i takes only a few values (a stepped parameter).
  bool Stepped(size_t i) const { return dims_[i].param.stepCount > 0; }
  int32_t Steps(size_t i) const { return dims_[i].param.stepCount; }
  const std::string& Name(size_t i) const { return dims_[i].param.title; }

  // The --set entries of point x: one per searched parameter, its display
  // text.
  std::vector<cli::Setting> Settings(std::span<const double> x) const;
  // The point nearest the start: the start's values inside the possible
  // geometry.
  std::vector<double> Start() const { return start_; }
  // True when the start's two distances (searched or kept) are a possible
  // geometry.
  bool StartPossible() const { return startPossible_; }
  // The names of the parameters the search leaves alone.
  const std::vector<std::string>& Kept() const { return kept_; }

 private:
  struct Dim {
    pluginhost::Parameter param;
    double lo = 0, hi = 0;  // plain range
    bool log = false;
  };
  Space(const pluginhost::Plugin& plugin) : plugin_(&plugin) {}
  // Plain value of a parameter at coordinate c over [lo, hi].
  static double Plain(const Dim& d, double lo, double hi, double c);
  static double Coordinate(const Dim& d, double lo, double hi, double plain);
  // The listener distance at coordinate c, and back.
  double Distance(double c) const;
  double DistanceCoordinate(double plain) const;
  // The loudspeaker distance's upper end for a listener distance.
  double SpacingTop(double distance) const;
  std::string Text(const Dim& d, double plain) const;

  const pluginhost::Plugin* plugin_;
  std::vector<Dim> dims_;
  std::optional<size_t> spacing_, distance_;  // coordinates of the two distances, when searched
  Dim spacingDim_, distanceDim_;              // both, searched or kept
  double keptSpacing_ = 0, keptDistance_ = 0; // their start values (plain)
  double distanceLo_ = 0, distanceMid_ = 0;   // the listener distance's coordinate: lo at 0, mid at 0.5
  std::vector<double> start_;
  bool startPossible_ = true;
  std::vector<std::string> kept_;
};

}  // namespace pelmor::fit
