// The process-wide table from component ids to live components. Ids start at
// 1 and are never reused; lookups are lock-free and safe on the audio thread.
#pragma once

#include <memory>

#include "runtime/wrapper.h"

namespace pelmor::runtime {

// Takes ownership and returns the new id (also stored in the wrapper).
ComponentID registerComponent(std::unique_ptr<componentWrapper> wrapper);
// Removes and returns the wrapper; null for id 0, unknown or removed ids.
std::unique_ptr<componentWrapper> unregisterComponent(ComponentID id);
// The live wrapper or null; no lock, no allocation.
componentWrapper* lookupComponent(ComponentID id);

}  // namespace pelmor::runtime
