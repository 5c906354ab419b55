// The effect as an LV2 plug-in: its definition over the crosstalk
// processor, and what it saves beside its ports.
#pragma once

#include "core/error.h"
#include "lv2/definition.h"

namespace auralind::lv2 {

inline constexpr pelmor::core::ErrorKind ErrForeignState{"lv2 state: not a Crosstalk Cancellation state"};

// The distance the user changed last, as 5 bytes: "XTLD" and 0 or 1. The
// control ports hold everything else.
class lastDistanceState final : public pelmor::lv2::StateCodec {
 public:
  pelmor::core::Error Save(pelmor::plugin::Processor& processor, pelmor::state::Writer& w) const override;
  // ErrForeignState for anything but those 5 bytes, or a processor of
  // another kind; nothing changes then.
  pelmor::core::Error Load(pelmor::plugin::Processor& processor, pelmor::state::Reader& r) const override;
};

const pelmor::lv2::Definition& definition();

}  // namespace auralind::lv2
