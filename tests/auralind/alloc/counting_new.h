// Allocation counting through the binary's replaced global operator new.
#pragma once

#include <cstdint>

namespace auralind::testing {

// Allocations made by any thread since the program started.
uint64_t allocationCount();

}  // namespace auralind::testing
