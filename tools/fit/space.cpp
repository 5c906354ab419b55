/*
 * Builds the search's coordinates from the plug-in's parameter ranges and turns points into
 * display texts to set. Make reads the ranges and the start values once, fixes the limits of the
 * two distances and stores the start as a point; Settings later works from those figures and asks
 * the plug-in only to convert, format and parse. The listener distance is settled before the
 * loudspeaker distance in both directions, because it caps it. The plug-in is held by pointer, so
 * it must outlive the Space.
 */
#include "tools/fit/space.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "tools/common/fail.h"

namespace pelmor::fit {
namespace {

// Ranges spanning at least this ratio are searched logarithmically.
constexpr double kLogRatio = 100;

}  // namespace

core::Result<Space> Space::Make(const pluginhost::Plugin& plugin, const std::vector<std::string>& keep,
                                double listening) {
  Space space(plugin);
  std::vector<vst3::ParamID> keptIds;
  for (const std::string& name : keep) {
    core::Result<pluginhost::Parameter> p = plugin.FindParameter(name);
    if (!p) return p.Err();
    // Matched by id further down. A kept name that is a real parameter but not a searched one
    // passes and changes nothing.
    keptIds.push_back(p->id);
  }
  std::vector<Dim> all;
  for (std::string_view name : kSearched) {
    core::Result<pluginhost::Parameter> p = plugin.FindParameter(name);
    if (!p) return tools::Fail(ErrSpace, "the plug-in has no parameter %q to search", name);
    Dim d{*p, plugin.ToPlain(p->id, 0.0), plugin.ToPlain(p->id, 1.0), false};
    if (d.lo > d.hi) std::swap(d.lo, d.hi);
    // 20 to 20000 has a ratio of 1000 and is logarithmic; 10 to 500 has 50 and stays linear. A
    // range that starts at 0 or below has no logarithm to use.
    d.log = d.lo > 0 && d.hi / d.lo >= kLogRatio;
    const bool kept = std::find(keptIds.begin(), keptIds.end(), p->id) != keptIds.end();
    if (kept) space.kept_.push_back(p->title);
    // Both distances are recorded even when kept, since the limits below need their ranges and
    // start values.
    if (name == kSpacingName) space.spacingDim_ = d;
    if (name == kDistanceName) space.distanceDim_ = d;
    if (kept) continue;
    // The index the push below will give it, so this must be read before the push.
    if (name == kSpacingName) space.spacing_ = space.dims_.size();
    if (name == kDistanceName) space.distance_ = space.dims_.size();
    space.dims_.push_back(d);
  }

  const auto startPlain = [&](const Dim& d) { return plugin.ToPlain(d.param.id, plugin.Normalized(d.param.id)); };
  space.keptSpacing_ = startPlain(space.spacingDim_);
  space.keptDistance_ = startPlain(space.distanceDim_);
  space.startPossible_ = space.keptSpacing_ <= 2 * space.keptDistance_;
  // If either distance is searched, an impossible start can still be moved to a possible one, so
  // only two kept distances are refused.
  if (!space.spacing_ && !space.distance_ && !space.startPossible_) {
    return tools::Fail(ErrSpace,
                       "the kept %s (%s) is more than twice the kept %s (%s), which no room has; keep at most one of "
                       "them",
                       kSpacingName, plugin.FormatValue(space.spacingDim_.param.id, plugin.Normalized(space.spacingDim_.param.id)),
                       kDistanceName, plugin.FormatValue(space.distanceDim_.param.id, plugin.Normalized(space.distanceDim_.param.id)));
  }
  if (space.dims_.empty()) return tools::Fail(ErrSpace, "every searched parameter is kept; there is nothing to search");

  // The listener distance leaves room for a kept loudspeaker distance.
  space.distanceLo_ = space.distanceDim_.lo;
  // A kept loudspeaker distance of 300 needs a listener distance of at least 150.
  if (!space.spacing_) space.distanceLo_ = std::max(space.distanceLo_, space.keptSpacing_ / 2);
  // With the loudspeaker distance searched up to 300, a listening distance of 200 gives a middle
  // of 150, the farthest at which twice the distance is still in range.
  const double reach = space.spacing_ ? space.spacingDim_.hi / 2 : space.distanceDim_.hi;
  space.distanceMid_ = std::clamp(std::min(listening, reach), space.distanceLo_, space.distanceDim_.hi);

  for (size_t i = 0; i < space.dims_.size(); ++i) {
    const Dim& d = space.dims_[i];
    double c = 0;
    if (i == space.distance_) {
      c = space.DistanceCoordinate(space.keptDistance_);
    } else if (i == space.spacing_) {
      const double distance = space.distance_ ? std::max(space.keptDistance_, space.distanceLo_) : space.keptDistance_;
      c = Coordinate(d, d.lo, space.SpacingTop(distance), space.keptSpacing_);
    } else {
      c = Coordinate(d, d.lo, d.hi, startPlain(d));
    }
    // A start outside the possible geometry lands on the nearest edge: a loudspeaker distance of
    // 250 where 200 is the top becomes 1.
    space.start_.push_back(std::clamp(c, 0.0, 1.0));
  }
  return space;
}

double Space::Plain(const Dim& d, double lo, double hi, double c) {
  c = std::clamp(c, 0.0, 1.0);
  // Halfway between 20 and 20000 is about 632, their geometric mean, so each decade gets an equal
  // share of the coordinate.
  if (d.log) return std::exp(std::log(lo) + c * (std::log(hi) - std::log(lo)));
  return lo + c * (hi - lo);
}

double Space::Coordinate(const Dim& d, double lo, double hi, double plain) {
  // A range with no width has a single value, and dividing by its width must be avoided.
  if (!(hi > lo)) return 0;
  if (d.log) return (std::log(std::max(plain, lo)) - std::log(lo)) / (std::log(hi) - std::log(lo));
  return (plain - lo) / (hi - lo);
}

double Space::Distance(double c) const {
  c = std::clamp(c, 0.0, 1.0);
  const double hi = distanceDim_.hi;
  // Two straight pieces that meet at the middle: with 50, 200 and 500 as low, middle and high,
  // 0.25 gives 125 and 0.75 gives 350.
  if (c <= 0.5) return distanceLo_ + (distanceMid_ - distanceLo_) * 2 * c;
  return distanceMid_ + (hi - distanceMid_) * (2 * c - 1);
}

double Space::DistanceCoordinate(double plain) const {
  const double hi = distanceDim_.hi;
  // The inverse of Distance, so 125 goes back to 0.25 in that example. A half with no width
  // answers 0.5, and values out of range are left for Make to clamp.
  if (plain <= distanceMid_) return distanceMid_ > distanceLo_ ? (plain - distanceLo_) / (distanceMid_ - distanceLo_) / 2 : 0.5;
  return hi > distanceMid_ ? 0.5 + (plain - distanceMid_) / (hi - distanceMid_) / 2 : 0.5;
}

double Space::SpacingTop(double distance) const { return std::min(spacingDim_.hi, 2 * distance); }

std::string Space::Text(const Dim& d, double plain) const {
  const std::string text = plugin_->FormatValue(d.param.id, plugin_->ToNormalized(d.param.id, plain));
  // The display text of the value that text stands for, which is the one
  // the plug-in shows once it is set ("1 m" rather than "100 cm").
  core::Result<double> n = plugin_->ParseValue(d.param, text);
  return n ? plugin_->FormatValue(d.param.id, *n) : text;
}

// x needs one coordinate for each searched parameter, in the order of dims_.
std::vector<cli::Setting> Space::Settings(std::span<const double> x) const {
  // The value a display text stands for.
  const auto plainOf = [&](const Dim& d, const std::string& text) {
    core::Result<double> n = plugin_->ParseValue(d.param, text);
    return n ? plugin_->ToPlain(d.param.id, *n) : 0.0;
  };
  std::vector<cli::Setting> out;
  double distance = keptDistance_;
  for (size_t i = 0; i < dims_.size(); ++i) {
    if (i == spacing_) continue;  // below, once the listener distance is known
    const Dim& d = dims_[i];
    const std::string text = i == distance_ ? Text(d, Distance(x[i])) : Text(d, Plain(d, d.lo, d.hi, x[i]));
    // Taken from the text and not from the coordinate, because the rounded value is the one the
    // plug-in will be set to.
    if (i == distance_) distance = plainOf(d, text);
    out.push_back({d.param.title, text});
  }
  if (spacing_) {
    const Dim& d = dims_[*spacing_];
    const double top = 2 * distance;
    double plain = Plain(d, d.lo, SpacingTop(distance), x[*spacing_]);
    std::string text = Text(d, plain);
    // Its text may round beyond what the listener distance allows: step down.
    for (double excess = plainOf(d, text) - top, step = 1; excess > 0 && step < 1e6; step *= 2) {
      plain -= excess * step;
      text = Text(d, plain);
      excess = plainOf(d, text) - top;
    }
    // Put back at its own index, so the entries keep the order of the coordinates.
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(*spacing_), cli::Setting{d.param.title, text});
  }
  return out;
}

}  // namespace pelmor::fit
