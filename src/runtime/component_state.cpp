// componentImpl::setState / getState: the component state through a state
// Manager built for each call.
#include "core/format.h"
#include "framework/state/manager.h"
#include "runtime/component.h"

namespace pelmor::runtime {
namespace {

// `s` is the processor's StatefulProcessor face, or null.
core::Result<state::Manager> managerFor(plugin::Processor* processor, plugin::StatefulProcessor* s) {
  // Both tests give their own error, and the first must precede GetParameters, which is called on
  // the processor.
  if (processor == nullptr) return ErrNoProcessor;
  param::Registry* params = processor->GetParameters();
  if (params == nullptr) return ErrNoRegistry;
  state::Manager m(params);
  // Without this interface the manager gets no custom functions. The lambdas hold the bare pointer
  // `s`, so the manager must not outlive the processor; setState and getState keep it only for the
  // length of one call.
  if (s != nullptr) {
    m.SetCustomLoadFunc([s](state::Reader& r) { return s->LoadCustomState(r); });
    m.SetCustomSaveFunc([s](state::Writer& w) { return s->SaveCustomState(w); });
  }
  return m;
}

}  // namespace

core::Error componentImpl::setState(const std::vector<uint8_t>& bytes) {
  trace(plugin::HostCall{"IComponent.setState", {static_cast<int64_t>(bytes.size()), 0, 0}});
  core::Result<state::Manager> m = managerFor(processor_.get(), capabilities_.stateful);
  if (!m) return core::Errorf("set component state: %w", m.Err());
  if (core::Error err = m->LoadBytes(bytes)) return core::Errorf("set component state: %w", err);
  // Reached only after a successful load, so a failed one leaves a pending program selection in
  // place.
  if (programs_) programs_->discardPending();
  return {};
}

// A failure to build the manager and a failure to save both come back under the same prefix, with
// the cause wrapped inside.
core::Result<std::vector<uint8_t>> componentImpl::getState() {
  trace(plugin::HostCall{"IComponent.getState"});
  core::Result<state::Manager> m = managerFor(processor_.get(), capabilities_.stateful);
  if (!m) return core::Errorf("get component state: %w", m.Err());
  core::Result<std::vector<uint8_t>> bytes = m->SaveBytes();
  if (!bytes) return core::Errorf("get component state: %w", bytes.Err());
  return bytes;
}

}  // namespace pelmor::runtime
