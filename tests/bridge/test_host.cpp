/*
 * Registers the test product and creates instances of its classes through the module's plug-in
 * factory. ProductStartup builds one shared TestPlugin per class, publishes raw pointers to
 * several of them in globals, and hands the shared pointers to Product. A test names a class by
 * its string ID; ClassID turns that into a UID, and Instance passes the UID to the factory. The
 * globals are null until ProductStartup has run, so they can be read only after that.
 */
#include "test_host.h"

#include "runtime/class_id.h"
#include "runtime/product.h"
#include "runtime/startup.h"

namespace pelmor::testing {

const char* const kEffectID = "dev.pelmor.test.effect";
const char* const kObservedID = "dev.pelmor.test.observed";
const char* const kNotesID = "dev.pelmor.test.notes";
const char* const kLatencyID = "dev.pelmor.test.latency";
const char* const kLongNameID = "dev.pelmor.test.long";
const char* const kUtf8NameID = "dev.pelmor.test.utf8";
const char* const kProgramsID = "dev.pelmor.test.programs";
const char* const kMappingID = "dev.pelmor.test.mapping";
const char* const kEditorStateID = "dev.pelmor.test.editorstate";
const char* const kBadProgramsID = "dev.pelmor.test.badprograms";
const char* const kEditorID = "dev.pelmor.test.editor";
const char* const kProgramEditorID = "dev.pelmor.test.programeditor";

// Non-owning: the shared pointers in ProductStartup and in the list given to Product own these
// objects.
TestPlugin<TestProcessor>* effectPlugin;
TestPlugin<ObservedProcessor>* observedPlugin;
TestPlugin<TestProcessor>* notesPlugin;
TestPlugin<LatencyProcessor>* latencyPlugin;
TestPlugin<ProgramProcessor>* programsPlugin;
TestPlugin<MappingProcessor>* mappingPlugin;
TestPlugin<EditorStateProcessor>* editorStatePlugin;
TestPlugin<EditorProcessor>* editorPlugin;
TestPlugin<ProgramEditorProcessor>* programEditorPlugin;

// The UID depends on the string alone, so a test needs no table to find a class.
vst3::Uid ClassID(const char* id) { return runtime::GenerateDeterministicUID(id); }

namespace {

// The factory with a reference for the duration of one creation.
struct heldFactory {
  vst3::IPluginFactory* f = GetPluginFactory();
  ~heldFactory() { f->vtbl->release(f); }
};

}  // namespace

// The temporary lives until the end of this initializer, so the factory reference covers the whole
// HostInstance constructor and is released right after it.
Instance::Instance(const char* id) : HostInstance(heldFactory().f, ClassID(id)) {}

}  // namespace pelmor::testing

// The test product: registered once, before the first entry point returns.
void pelmor::runtime::ProductStartup() {
  using namespace pelmor::testing;
  auto effect = std::make_shared<TestPlugin<TestProcessor>>(kEffectID, "Test Effect");
  auto observed = std::make_shared<TestPlugin<ObservedProcessor>>(kObservedID, "Observed");
  // Shares its processor type with the effect; the factory function passed last is what gives it
  // note buses.
  auto notes = std::make_shared<TestPlugin<TestProcessor>>(
      kNotesID, "Notes", [] { return std::make_unique<TestProcessor>(NoteBuses()); });
  auto latency = std::make_shared<TestPlugin<LatencyProcessor>>(kLatencyID, "Latency");
  auto programs = std::make_shared<TestPlugin<ProgramProcessor>>(kProgramsID, "Programs");
  auto mapping = std::make_shared<TestPlugin<MappingProcessor>>(kMappingID, "Mapping");
  auto editorState = std::make_shared<TestPlugin<EditorStateProcessor>>(kEditorStateID, "Editor State");
  auto editor = std::make_shared<TestPlugin<EditorProcessor>>(kEditorID, "Editor");
  auto programEditor = std::make_shared<TestPlugin<ProgramEditorProcessor>>(kProgramEditorID, "Program Editor");
  effectPlugin = effect.get();
  editorPlugin = editor.get();
  programEditorPlugin = programEditor.get();
  programsPlugin = programs.get();
  mappingPlugin = mapping.get();
  editorStatePlugin = editorState.get();
  observedPlugin = observed.get();
  notesPlugin = notes.get();
  latencyPlugin = latency.get();
  // The second long name is 62 one-byte letters plus the two bytes of one accented letter, 64 in
  // total. Cutting it after 63 bytes would split that letter.
  Product{"Test",
          {"Tarnwick", "", ""},
          {effect, observed, notes, latency,
           std::make_shared<TestPlugin<TestProcessor>>(kLongNameID, std::string(64, 'n')),
           std::make_shared<TestPlugin<TestProcessor>>(kUtf8NameID, std::string(62, 'u') + "\xC3\xA9"), programs,
           mapping, editorState,
           std::make_shared<TestPlugin<ProgramProcessor>>(kBadProgramsID, "Bad Programs",
                                                          [] {
                                                            auto p = std::make_unique<ProgramProcessor>();
                                                            // Changed on each new processor before it is handed
                                                            // out, so no instance of this class starts with a
                                                            // valid default program.
                                                            p->list.DefaultIndex = 5;
                                                            return p;
                                                          }),
           editor, programEditor}}
      .MustRegister();
}
