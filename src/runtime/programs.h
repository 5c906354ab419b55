// Factory-program support of one component: the program-change parameter,
// the IUnitInfo answers and the selection hand-over to the audio thread.
//
// Not offered yet: newFactoryPrograms builds nothing, so instances of a
// FactoryProgramProvider are created without program support, IUnitInfo is
// not offered and the program entries of the boundary answer kNotImplemented.
// The component already calls every hook below at the right moment.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result.h"
#include "framework/plugin/processor.h"

namespace pelmor::param {
class Registry;
}
namespace pelmor::process {
class Context;
}

namespace pelmor::runtime {

class factoryPrograms {
 public:
  virtual ~factoryPrograms() = default;

  // The id of the program-change parameter.
  virtual uint32_t parameterID() const = 0;
  // setProcessing(true): pending selections now belong to the audio thread.
  virtual void markAudioOwned() = 0;
  // setProcessing(false).
  virtual void releaseAudioOwned() = 0;
  // After a successful component state load.
  virtual void discardPending() = 0;
  // Audio thread, once per block after the changes are collected.
  virtual void applyPending(process::Context& ctx) = 0;
  // A program-change value from the block's automation; false when it maps to no program.
  virtual bool applyValue(double normalized) = 0;
};

// Program support for a processor that provides factory programs; null when
// none is built (see above).
core::Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(plugin::FactoryProgramProvider& provider,
                                                                  param::Registry* params);

}  // namespace pelmor::runtime
