/*
 * Creates a component through the factory and queries that object for its processor and controller
 * faces. Check Created() rather than createResult, since a success code without an object also
 * leaves the faces null.
 */
#include "tools/pluginhost/instance.h"

namespace pelmor::pluginhost {

Instance::Instance(vst3::IPluginFactory* factory, const vst3::Uid& cid) {
  void* obj = nullptr;
  createResult = factory->vtbl->createInstance(factory, cid.data(), vst3::IComponent::iid.data(), &obj);
  if (createResult != vst3::kResultOk || obj == nullptr) return;
  component = static_cast<vst3::IComponent*>(obj);
  audio = vst3::Query<vst3::IAudioProcessor>(component);
  controller = vst3::Query<vst3::IEditController>(component);
}

Instance::~Instance() {
  if (controller != nullptr) vst3::Release(controller);
  if (audio != nullptr) vst3::Release(audio);
  if (component != nullptr) vst3::Release(component);
}

}  // namespace pelmor::pluginhost
