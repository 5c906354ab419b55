// The runtime's side of an editor as the crosstalk editor's tests see it:
// the processor's ten parameters holding the values, and every edit the
// editor sends, in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/editor/mapping.h"
#include "core/error.h"
#include "framework/plugin/editor.h"

namespace auralind::testing {

struct edit {
  std::string kind;  // "begin", "perform" or "end"
  uint32_t id = 0;
  double value = 0;  // the host-side normalised value of a perform
  bool operator==(const edit&) const = default;
};

class fakeHost final : public pelmor::plugin::EditorParams {
 public:
  fakeHost() {
    owned = buildControls();
    for (size_t i = 0; i < owned.size(); ++i) controls[i] = owned[i].get();
  }

  pelmor::core::Error BeginEdit(uint32_t id) const override {
    edits.push_back({"begin", id, 0});
    return {};
  }
  pelmor::core::Error EndEdit(uint32_t id) const override {
    edits.push_back({"end", id, 0});
    return {};
  }
  std::pair<double, bool> Normalized(uint32_t id) const override {
    if (id >= controls.size()) return {0, false};
    return {controls[id]->GetNormalized(), true};
  }
  pelmor::core::Error PerformEdit(uint32_t id, double value) const override {
    edits.push_back({"perform", id, value});
    if (id < controls.size()) controls[id]->SetNormalized(value);
    return {};
  }

  // Sets a parameter as the host would, in plain units.
  void setPlain(uint32_t id, double plain) { controls[id]->SetPlain(plain); }
  double plain(uint32_t id) const { return controls[id]->GetPlain(); }

  std::vector<std::unique_ptr<pelmor::param::Parameter>> owned;
  parameterTable controls{};
  mutable std::vector<edit> edits;
};

}  // namespace auralind::testing
