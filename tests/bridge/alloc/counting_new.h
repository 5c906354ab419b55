// Counts heap allocations made by operator new while counting is on.
#pragma once

#include <cstddef>

namespace pelmor::testing {

void StartCountingAllocations();
// The number of allocations since StartCountingAllocations.
size_t StopCountingAllocations();

}  // namespace pelmor::testing
