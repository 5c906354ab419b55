/*
 * Defines the LV2 plug-in over the processor and the small state saved beside its ports. Save
 * writes a tag and the ID of the distance changed last; Load checks both and replays that change,
 * so that conflicting distances are settled the same way after a session is restored.
 */
#include "auralind/lv2/plugin.h"

#include <array>
#include <memory>

#include "auralind/lv2/ports.h"
#include "auralind/processor.h"
#include "auralind/product.h"
#include "lv2/product.h"

namespace auralind::lv2 {

namespace {

constexpr std::array<uint8_t, 4> kMagic{'X', 'T', 'L', 'D'};

}  // namespace

pelmor::core::Error lastDistanceState::Save(pelmor::plugin::Processor& p, pelmor::state::Writer& w) const {
  auto* effect = dynamic_cast<processor*>(&p);
  if (effect == nullptr) return ErrForeignState;
  const std::array<uint8_t, 5> bytes{kMagic[0], kMagic[1], kMagic[2], kMagic[3],
                                     static_cast<uint8_t>(effect->lastDistance())};
  return pelmor::state::WriteAll(w, bytes);
}

pelmor::core::Error lastDistanceState::Load(pelmor::plugin::Processor& p, pelmor::state::Reader& r) const {
  auto* effect = dynamic_cast<processor*>(&p);
  if (effect == nullptr) return ErrForeignState;
  // One byte more than a valid state, so that a longer one shows up: it reads as 6 bytes and fails
  // the test for 5.
  std::array<uint8_t, 6> bytes{};
  const pelmor::core::Result<size_t> n = pelmor::state::ReadAtMost(r, bytes);
  // All tests run before the processor is touched. The last byte is used as a control ID below,
  // hence the limit of 1.
  if (!n || *n != 5 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) || bytes[4] > 1) {
    return ErrForeignState;
  }
  // Setting a distance to the value it has marks it as the one changed last.
  const uint32_t id = bytes[4];
  effect->ControllerParameterChanged(id, effect->control(id).GetNormalized());
  return {};
}

const pelmor::lv2::Definition& definition() {
  // The definition keeps this object's address, so both are static and the state is made first.
  static const lastDistanceState state;
  static const pelmor::lv2::Definition def{
      kPluginURI, product().Classes.front(), ports, 4096, &state};
  return def;
}

}  // namespace auralind::lv2

std::span<const pelmor::lv2::Definition> pelmor::lv2::ProductDefinitions() { return {&auralind::lv2::definition(), 1}; }
