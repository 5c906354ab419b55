// A small in-test host: it reaches the module only through its C entry points
// and the VST3 interfaces, the way a DAW does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "bridge/host/instance.h"
#include "runtime/testing/fake_editor.h"
#include "runtime/testing/fake_host.h"
#include "runtime/testing/test_processor.h"
#include "vst3/vst3.h"

extern "C" {
bool ModuleEntry(void*);
bool ModuleExit();
pelmor::vst3::IPluginFactory* GetPluginFactory();
}

namespace pelmor::testing {

// The classes the test product registers (startup.cpp).
extern const char* const kEffectID;    // TestProcessor, stereo in and out
extern const char* const kObservedID;  // ObservedProcessor
extern const char* const kNotesID;     // TestProcessor with note buses
extern const char* const kLatencyID;   // LatencyProcessor
extern const char* const kLongNameID;  // a 64-byte ASCII name
extern const char* const kUtf8NameID;  // a name whose 64th byte is inside a character
extern TestPlugin<TestProcessor>* effectPlugin;
extern TestPlugin<ObservedProcessor>* observedPlugin;
extern TestPlugin<TestProcessor>* notesPlugin;
extern const char* const kProgramsID;     // ProgramProcessor
extern const char* const kMappingID;      // MappingProcessor
extern const char* const kEditorStateID;  // EditorStateProcessor
extern const char* const kBadProgramsID;  // ProgramProcessor whose default program does not exist
extern const char* const kEditorID;       // EditorProcessor
extern const char* const kProgramEditorID;  // ProgramEditorProcessor
extern TestPlugin<LatencyProcessor>* latencyPlugin;
extern TestPlugin<ProgramProcessor>* programsPlugin;
extern TestPlugin<MappingProcessor>* mappingPlugin;
extern TestPlugin<EditorStateProcessor>* editorStatePlugin;
extern TestPlugin<EditorProcessor>* editorPlugin;
extern TestPlugin<ProgramEditorProcessor>* programEditorPlugin;

vst3::Uid ClassID(const char* id);

// An instance of one of the test product's classes.
class Instance : public HostInstance {
 public:
  explicit Instance(const char* id);
};

}  // namespace pelmor::testing
