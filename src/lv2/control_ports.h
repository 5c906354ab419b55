// The control input ports of one instance: what the host wrote since the
// last run reaches the processor's parameters, in port order, clamped to each
// parameter's range; NaN and unconnected ports leave the parameter as it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lv2/definition.h"

namespace pelmor::param {
class Parameter;
class Registry;
}  // namespace pelmor::param

namespace pelmor::lv2 {

class ControlPorts {
 public:
  // The control inputs of `ports`; a port whose parameter the registry lacks
  // is left out (it is connected but never read).
  ControlPorts(std::span<const Port> ports, const param::Registry* params);
  ControlPorts(const ControlPorts&) = delete;
  ControlPorts& operator=(const ControlPorts&) = delete;

  // False for an index that is not a control input of this set.
  bool Connect(uint32_t portIndex, const float* data);

  // Applies every port whose value changed since the last Sync, in port
  // order. A change reaches `automation` (when given) after the parameter's
  // value is set; with `quiet` only the values are set, as a restore does.
  // Allocates nothing and takes no lock.
  void Sync(plugin::AutomationParameterProcessor* automation, bool quiet);

 private:
  struct entry {
    uint32_t port;
    param::Parameter* parameter;
    bool inverted;
    const float* data;  // the port's value; `raw` itself while unconnected, which never changes
    float raw;          // the port value last read (a NaN that no value equals bit for bit at first)
    double seen;  // the plain value last applied, NaN before the first
  };
  std::vector<entry> entries_;
};

}  // namespace pelmor::lv2
