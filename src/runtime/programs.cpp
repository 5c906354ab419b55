#include "runtime/programs.h"

namespace pelmor::runtime {

core::Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(plugin::FactoryProgramProvider&, param::Registry*) {
  return std::unique_ptr<factoryPrograms>();
}

}  // namespace pelmor::runtime
