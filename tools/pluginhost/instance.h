// One instance of a plug-in class as the factory hands it out: its
// IComponent and, where the same object offers them, its IAudioProcessor and
// IEditController faces, each with a reference of its own that the instance
// releases. Creating an instance calls nothing else on it (no initialize).
#pragma once

#include "vst3/audio_processor.h"
#include "vst3/controller.h"
#include "vst3/plugin_factory.h"

namespace pelmor::pluginhost {

class Instance {
 public:
  // createInstance of class `cid` for IComponent; every face is null when the
  // factory refuses (`Created()` is false).
  Instance(vst3::IPluginFactory* factory, const vst3::Uid& cid);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Created() const { return component != nullptr; }
  // Another face of the instance with its own reference (null when not offered).
  template <class I>
  I* Face() const {
    return component ? vst3::Query<I>(component) : nullptr;
  }

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* audio = nullptr;
  vst3::IEditController* controller = nullptr;  // null for a separate controller class
  vst3::tresult createResult = vst3::kResultFalse;
};

}  // namespace pelmor::pluginhost
