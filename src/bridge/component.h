// The interface object of one instance: one record with five faces sharing
// one reference count. It holds only the component id; every method forwards
// to the call boundary.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/wrapper.h"
#include "vst3/controller.h"
#include "vst3/audio_processor.h"

namespace pelmor::bridge {

struct Component;

struct AudioProcessorInterface {
  const vst3::IAudioProcessorVtbl* lpVtbl;
  Component* component;
};
struct EditControllerInterface {
  const vst3::IEditControllerVtbl* lpVtbl;
  Component* component;
};
struct MIDIMappingInterface {
  vst3::IMidiMapping iface;
  Component* component;
};
struct ProgramInfoInterface {
  vst3::IUnitInfo iface;
  vst3::FUnknown* owner;  // the IComponent face
  runtime::ComponentID componentID;
};

struct Component {
  const vst3::IComponentVtbl* lpVtbl;  // the IComponent face; the object's identity
  AudioProcessorInterface audioProcessor;
  EditControllerInterface editController;
  MIDIMappingInterface midiMapping;
  ProgramInfoInterface programs;
  std::atomic<int32_t> refCount;
  runtime::ComponentID componentID;  // never 0
};

// A new object for the registered component `id` with one reference; null
// when out of memory.
Component* createComponent(runtime::ComponentID id);

// The shared queryInterface of every face.
vst3::tresult queryComponent(Component* c, const char* iid, void** obj);
vst3::uint32 addRefComponent(Component* c);
// The last release unregisters and terminates the component, then frees the object.
vst3::uint32 releaseComponent(Component* c);

}  // namespace pelmor::bridge
