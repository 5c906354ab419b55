#include "auralind/editor/mapping.h"

#include <cmath>
#include <string>

#include "auralind/controls/conversions.h"
#include "framework/param/builder.h"

namespace auralind {

namespace param = pelmor::param;

namespace {

// Never null: TryBuild hands back the parameter even when it reports problems.
std::unique_ptr<param::Parameter> mirror(uint32_t id, const param::Parameter& host, double min, double max,
                                         double plainDefault) {
  param::Builder b = param::New(id, host.Name);
  b.ShortName(host.Name).Range(min, max).Default(plainDefault).Unit(host.Unit);
  return b.TryBuild().first;  // a fixed definition; its problems would show in the tests
}

bool mapped(uint32_t id) { return id < kControlCount && rowOf(id).editor.mapped; }

// The mirror of a mapped dial: the range of its scale, the default value.
std::unique_ptr<param::Parameter> mirrorOf(uint32_t id, const param::Parameter& host) {
  const double factory = rowOf(id).plainDefault;
  if (rowOf(id).editor.scale == dialScale::hertz) {
    return mirror(id, host, 0, kHertzPositions,
                  kHertzPositions * std::log(factory / kLowestHertz) / std::log(kHertzSpan));
  }
  return mirror(id, host, kLowestDecibels, 0, factory);
}

// The dial value of a host plain value, and back.
double travelOf(uint32_t id, double plain) {
  return rowOf(id).editor.scale == dialScale::hertz ? hertzTravel(plain) : decibelTravel(plain);
}
double plainOf(uint32_t id, double travel) {
  return rowOf(id).editor.scale == dialScale::hertz ? hertzAt(travel) : decibelsAt(travel);
}

}  // namespace

dialTable dialParameters(const parameterTable& host) {
  dialTable t;
  t.dial = host;
  // A mapped dial without its host parameter stays unbound, so that the
  // panel reports the missing parameter.
  for (const controlRow& r : kControls) {
    if (!r.editor.mapped || !host[r.id]) continue;
    std::unique_ptr<param::Parameter> p = mirrorOf(r.id, *host[r.id]);
    t.dial[r.id] = p.get();
    t.mirrors.push_back(std::move(p));
  }
  return t;
}

param::Parameter* editorParams::Get(uint32_t id) const { return id < dials.dial.size() ? dials.dial[id] : nullptr; }

std::pair<double, bool> editorParams::Normalized(uint32_t id) const {
  auto [v, ok] = Params->Normalized(id);
  if (!mapped(id) || !host[id]) return {v, ok};
  return {travelOf(id, host[id]->Denormalize(v)), ok};
}

pelmor::core::Error editorParams::PerformEdit(uint32_t id, double value) const {
  if (mapped(id) && host[id] && std::isfinite(value)) value = host[id]->Normalize(plainOf(id, value));
  return Params->PerformEdit(id, value);
}

}  // namespace auralind
