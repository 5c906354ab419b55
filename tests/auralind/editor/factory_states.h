// The graphite skin's states at the first factory program, shared by its
// tests and its benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "auralind/controls/controls.h"
#include "panel/panelkit/description.h"

namespace auralind::testing {

// The panel's widgets at the first factory program: 1 m, 1 m, 8 steps,
// −6 dB, 1.4 kHz, −10 dB, −3 dB, Bypass and AGC off.
inline std::vector<pelmor::panelkit::State> factoryStates() {
  auto state = [](std::uint32_t id, double value, std::string text) {
    pelmor::panelkit::State s;
    s.ID = id;
    s.Value = value;
    s.Text = std::move(text);
    s.Disabled = !rowOf(id).editor.enabled;
    return s;
  };
  return {state(0, 99.0 / 499, "1 m"),        state(1, 99.0 / 499, "1 m"),
          state(2, 7.0 / 15, "8"),            state(3, 0.6, "-6 dB"),
          state(5, std::log(70) / std::log(1000), "1.4 kHz"), state(6, 1.0 / 3, "-10 dB"),
          state(7, 0.8, "-3 dB"),             state(8, 0, "Off"),
          state(9, 0, "Off")};
}

}  // namespace auralind::testing
