// The one place where the host's bus vocabulary meets the bus module's: VST3
// media types, bus directions and bus types on one side, the bus module's own
// constants on the other. The bus module uses the VST3 numbers, so a value
// crosses unchanged, numbers that name no media type or direction included
// (they find no bus, and error texts quote them as the host gave them).
#pragma once

#include <cstdint>

#include "framework/bus/bus_info.h"
#include "vst3/types.h"

namespace pelmor::runtime {

static_assert(bus::kAudio == vst3::kAudio && bus::kEvent == vst3::kEvent, "media types");
static_assert(bus::kInput == vst3::kInput && bus::kOutput == vst3::kOutput, "bus directions");
static_assert(bus::kMain == vst3::kMain && bus::kAux == vst3::kAux, "bus types");

// Host -> bus module.
constexpr int32_t busMediaType(vst3::MediaType type) { return type; }
constexpr int32_t busDirection(vst3::BusDirection direction) { return direction; }

// Bus module -> host.
constexpr vst3::MediaType vst3MediaType(int32_t type) { return type; }
constexpr vst3::BusDirection vst3Direction(int32_t direction) { return direction; }
constexpr vst3::BusType vst3BusType(int32_t type) { return type; }

}  // namespace pelmor::runtime
