#include "auralind/editor/mapping.h"

#include <cmath>
#include <string>

#include "auralind/editor/scales.h"
#include "framework/param/builder.h"

namespace auralind {

namespace param = pelmor::param;

namespace {

// Never null: TryBuild hands back the parameter even when it reports problems.
std::unique_ptr<param::Parameter> mirror(uint32_t id, const std::string& name, double min, double max,
                                         double plainDefault, std::string unit) {
  param::Builder b = param::New(id, name);
  b.ShortName(name).Range(min, max).Default(plainDefault).Unit(std::move(unit));
  return b.TryBuild().first;  // a fixed definition; its problems would show in the tests
}

bool mapped(uint32_t id) { return id == kFilterFrequency || id == kFilterGain || id == kOutputGain; }

}  // namespace

dialTable dialParameters(const parameterTable& host) {
  dialTable t;
  t.dial = host;
  auto use = [&t](uint32_t id, std::unique_ptr<param::Parameter> p) {
    t.dial[id] = p.get();
    t.mirrors.push_back(std::move(p));
  };
  // A mapped dial without its host parameter stays unbound, so that the
  // panel reports the missing parameter.
  if (host[kFilterFrequency]) {
    // 1400 Hz, the factory frequency, on the 0 … 10000 logarithmic scale.
    use(kFilterFrequency,
        mirror(kFilterFrequency, "Filter Frequency", 0, 10000, 10000 * std::log(70.0) / std::log(1000.0), ""));
  }
  for (uint32_t id : {kFilterGain, kOutputGain}) {
    if (host[id]) use(id, mirror(id, host[id]->Name, kLowestDecibels, 0, factoryValues[0][id], "dB"));
  }
  return t;
}

param::Parameter* editorParams::Get(uint32_t id) const { return id < dials.dial.size() ? dials.dial[id] : nullptr; }

std::pair<double, bool> editorParams::Normalized(uint32_t id) const {
  auto [v, ok] = Params->Normalized(id);
  if (!mapped(id) || !host[id]) return {v, ok};
  const double plain = host[id]->Denormalize(v);
  return {id == kFilterFrequency ? hertzTravel(plain) : decibelTravel(plain), ok};
}

pelmor::core::Error editorParams::PerformEdit(uint32_t id, double value) const {
  if (mapped(id) && host[id] && std::isfinite(value)) {
    value = host[id]->Normalize(id == kFilterFrequency ? hertzAt(value) : decibelsAt(value));
  }
  return Params->PerformEdit(id, value);
}

}  // namespace auralind
