// IEditController entries.
#include "runtime/boundary.h"
#include "runtime/boundary_support.h"
#include "runtime/component.h"
#include "vst3/stream_wrapper.h"

namespace pelmor::runtime {

using namespace vst3;

// Runs the shared component-state load on the controller side, so both interfaces accept the same
// bytes. The lambdas in these entries can capture by reference because withComponent runs them
// before it returns.
tresult EditControllerSetComponentState(ComponentID id, IBStream* state) {
  // The string is the name the guard prints, so it has to follow a rename of the function. The
  // first kResultFalse answers a failed start-up or an unknown id, the second a caught fatal
  // error.
  return withComponent("EditControllerSetComponentState", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.setComponentState"});
    return loadComponentState(w, state);
  });
}

// The processor's own controller state, else the component state.
tresult EditControllerSetState(ComponentID id, IBStream* state) {
  return withComponent("EditControllerSetState", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.setState"});
    plugin::EditorStateProvider* editor = w.component().editorState();
    // This fallback comes before the null check, so loadComponentState can receive a null stream.
    if (editor == nullptr) return loadComponentState(w, state);
    if (state == nullptr) return kResultFalse;
    // The stream is read to its end before the processor sees a byte: a read error returns here
    // and LoadEditorState is not called.
    core::Result<std::vector<uint8_t>> bytes = StreamWrapper(state).ReadAll();
    if (!bytes) return kResultFalse;
    state::BytesReader r(*bytes);
    return resultOf(editor->LoadEditorState(r));
  });
}

// Makes the same choice by editorState() as EditControllerSetState. The two must stay in step, or
// a saved state would be loaded by the other format's reader.
tresult EditControllerGetState(ComponentID id, IBStream* state) {
  return withComponent("EditControllerGetState", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.getState"});
    plugin::EditorStateProvider* editor = w.component().editorState();
    if (editor == nullptr) return saveComponentState(w, state);
    if (state == nullptr) return kResultFalse;
    state::BytesWriter out;
    // A true value is an error here. The state is collected in memory first, so a failed save
    // writes nothing to the host's stream.
    if (editor->SaveEditorState(out)) return kResultFalse;
    return resultOf(StreamWrapper(state).Write(out.Bytes()).err);
  });
}

int32 EditControllerGetParameterCount(ComponentID id) {
  // A missing component and a caught fatal error both answer 0, which a host reads as no
  // parameters.
  return withComponent("EditControllerGetParameterCount", id, 0, 0,
                       [](componentWrapper& w) { return w.component().getParameterCount(); });
}

tresult EditControllerGetParameterInfo(ComponentID id, int32 index, ParameterInfo* info) {
  return withComponent("EditControllerGetParameterInfo", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    return resultOf(w.component().getParameterInfo(index, info));
  });
}

tresult EditControllerGetParamStringByValue(ComponentID id, ParamID param, double value, char16* text) {
  return withComponent("EditControllerGetParamStringByValue", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) {
                         return resultOf(w.component().getParamStringByValue(param, value, text));
                       });
}

tresult EditControllerGetParamValueByString(ComponentID id, ParamID param, char16* text, double* value) {
  return withComponent("EditControllerGetParamValueByString", id, kResultFalse, kResultFalse,
                       [&](componentWrapper& w) {
                         return resultOf(w.component().getParamValueByString(param, text, value));
                       });
}

double EditControllerNormalizedParamToPlain(ComponentID id, ParamID param, double value) {
  // The two fallbacks differ: with an unknown id 0.5 comes back as 0.5, after a caught fatal error
  // as 0.0.
  return withComponent("EditControllerNormalizedParamToPlain", id, value, 0.0,
                       [&](componentWrapper& w) { return w.component().normalizedParamToPlain(param, value); });
}

double EditControllerPlainParamToNormalized(ComponentID id, ParamID param, double value) {
  // With an unknown id the plain value comes back unconverted, so 440 stays 440 although
  // normalized values lie in 0..1.
  return withComponent("EditControllerPlainParamToNormalized", id, value, 0.0,
                       [&](componentWrapper& w) { return w.component().plainParamToNormalized(param, value); });
}

// Hosts poll values through getParamNormalized and send them through
// setParamNormalized on their UI thread, so both entries run the host
// announcement step (componentWrapper::announceToHost) for a program applied
// since, by the call itself or by the audio thread; the reading and the
// setting themselves do not talk to the host.
double EditControllerGetParamNormalized(ComponentID id, ParamID param) {
  return withComponent("EditControllerGetParamNormalized", id, 0.0, 0.0, [&](componentWrapper& w) {
    // Comes before the reading, so the announcement step has run by the time the host receives the
    // value.
    w.announceToHost();
    return w.component().getParamNormalized(param);
  });
}

tresult EditControllerSetParamNormalized(ComponentID id, ParamID param, double value) {
  return withComponent("EditControllerSetParamNormalized", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    w.component().trace(plugin::HostCall{"IEditController.setParamNormalized", {param, 0, 0}, value});
    // The result is kept across the announcement, which runs even when the setting failed; the
    // host gets the outcome of the setting alone.
    const tresult r = resultOf(w.component().setParamNormalized(param, value));
    w.announceToHost();
    return r;
  });
}

tresult EditControllerSetComponentHandler(ComponentID id, IComponentHandler* handler) {
  return withComponent("EditControllerSetComponentHandler", id, kResultFalse, kResultFalse, [&](componentWrapper& w) {
    // Traces only whether a handler was given, as 1 or 0, not its address. A null handler is
    // passed on like any other and also answers kResultOk.
    w.component().trace(plugin::HostCall{"IEditController.setComponentHandler", {handler ? 1 : 0, 0, 0}});
    w.setComponentHandler(handler);
    return kResultOk;
  });
}

}  // namespace pelmor::runtime
