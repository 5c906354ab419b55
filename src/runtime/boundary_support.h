// What every boundary entry does around its runtime call.
#pragma once

#include <string_view>

#include "core/error.h"
#include "runtime/guard.h"
#include "runtime/component_registry.h"
#include "runtime/startup.h"
#include "vst3/unknown.h"

namespace pelmor::runtime {

// Waits for start-up, guards, looks up `id` and runs fn(wrapper). `absent`
// answers for a failed start-up or a missing component, `onPanic` for a
// caught fatal error.
template <class R, class F>
R withComponent(std::string_view entry, ComponentID id, R absent, R onPanic, F&& fn) noexcept {
  if (!EnsureStartup()) return absent;
  return Guarded(entry, onPanic, [&]() -> R {
    componentWrapper* w = lookupComponent(id);
    if (w == nullptr) return absent;
    return fn(*w);
  });
}

// Waits for start-up and guards an entry that needs no component.
template <class R, class F>
R guardedEntry(std::string_view entry, R absent, R onPanic, F&& fn) noexcept {
  if (!EnsureStartup()) return absent;
  return Guarded(entry, onPanic, std::forward<F>(fn));
}

// The component state load and save shared by the IComponent and
// IEditController state entries (boundary_component.cpp).
vst3::tresult loadComponentState(componentWrapper& w, vst3::IBStream* stream);
vst3::tresult saveComponentState(componentWrapper& w, vst3::IBStream* stream);

inline vst3::tresult resultOf(const core::Error& err) { return err ? vst3::kResultFalse : vst3::kResultOk; }

}  // namespace pelmor::runtime
