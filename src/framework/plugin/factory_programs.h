// The factory programs a processor publishes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmor::plugin {

struct FactoryProgramList {
  int32_t ID = 0;  // program list id, >= 0
  std::string Name;
  uint32_t ParameterID = 0;  // id of the program-change parameter to create
  std::vector<std::string> Names;
  int32_t DefaultIndex = 0;
};

}  // namespace pelmor::plugin
