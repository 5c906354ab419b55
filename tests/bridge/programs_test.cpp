// Factory programs through the module's interfaces: the IUnitInfo face, the
// program-change parameter, and selections handed to the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "core/text.h"
#include "framework/param/registry.h"
#include "runtime/testing/fake_frame.h"
#include "test_host.h"
#include "vst3/fake_stream.h"

namespace pelmor::testing {
namespace {

using namespace vst3;
using Seen = ProgramProcessor::Seen;

std::string text(const char16* units) { return core::TakeUTF16(units); }

TEST(UnitInfo, IsOfferedOnlyWithFactoryPrograms) {
  Instance plain(kEffectID);
  EXPECT_EQ(plain.Face<IUnitInfo>(), nullptr);
  Instance inst(kProgramsID);
  IUnitInfo* u = inst.Face<IUnitInfo>();
  ASSERT_NE(u, nullptr);
  void* obj = nullptr;
  // The query adds a reference to the component, released below along with the one the face itself
  // holds.
  ASSERT_EQ(u->vtbl->queryInterface(u, IComponent::iid.data(), &obj), kResultOk);
  EXPECT_EQ(obj, inst.component) << "the face reaches the object it belongs to";
  Release(static_cast<IComponent*>(obj));
  Release(u);
}

TEST(UnitInfo, AnInvalidProgramListCreatesNoInstance) {
  IPluginFactory* f = GetPluginFactory();
  void* obj = reinterpret_cast<void*>(0x1);
  ::testing::internal::CaptureStderr();
  // An unregistered class ID gets the same kNoInterface from the factory, so the captured error
  // text is what shows that the program list caused the refusal.
  EXPECT_EQ(f->vtbl->createInstance(f, ClassID(kBadProgramsID).data(), IComponent::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "pelmor: invalid factory program list: invalid argument\n");
  EXPECT_EQ(obj, nullptr);
  Release(f);
}

TEST(UnitInfo, DescribesOneRootUnitWithTheProgramList) {
  Instance inst(kProgramsID);
  IUnitInfo* u = inst.Face<IUnitInfo>();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->vtbl->getUnitCount(u), 1);
  UnitInfo unit;
  // Junk in the record beforehand exposes a field that the call forgets to write.
  std::memset(&unit, 0x55, sizeof unit);
  ASSERT_EQ(u->vtbl->getUnitInfo(u, 0, &unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(text(unit.name), "Test Programs");
  EXPECT_EQ(unit.programListId, 3);
  EXPECT_EQ(u->vtbl->getProgramListCount(u), 1);
  ProgramListInfo list;
  std::memset(&list, 0x55, sizeof list);
  ASSERT_EQ(u->vtbl->getProgramListInfo(u, 0, &list), kResultOk);
  EXPECT_EQ(list.id, 3);
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(text(list.name), "Test Programs");
  String128 name{};
  // The arguments are the list's ID, 3, and then a program index counted from 0, so index 2 is the
  // third and last program. The list calls above take a list index instead, which is 0 for this
  // same list.
  ASSERT_EQ(u->vtbl->getProgramName(u, 3, 2, name), kResultOk);
  EXPECT_EQ(text(name), "Two");

  struct Case {
    const char* what;
    tresult got, want;
  };
  // The calls run while the table is being built, and a braced list is evaluated in order. The
  // refused selectUnit(1) therefore follows the accepted root selection, and the check after the
  // loop shows that it left the root unit selected.
  const Case cases[] = {
      {"unit 1", u->vtbl->getUnitInfo(u, 1, &unit), kInvalidArgument},
      {"unit into null", u->vtbl->getUnitInfo(u, 0, nullptr), kInvalidArgument},
      {"list 1", u->vtbl->getProgramListInfo(u, 1, &list), kInvalidArgument},
      {"list into null", u->vtbl->getProgramListInfo(u, 0, nullptr), kInvalidArgument},
      {"name of another list", u->vtbl->getProgramName(u, 0, 0, name), kResultFalse},
      {"name past the end", u->vtbl->getProgramName(u, 3, 3, name), kResultFalse},
      {"negative program", u->vtbl->getProgramName(u, 3, -1, name), kResultFalse},
      {"name into null", u->vtbl->getProgramName(u, 3, 0, nullptr), kInvalidArgument},
      {"program info", u->vtbl->getProgramInfo(u, 3, 0, "name", name), kResultFalse},
      {"pitch names", u->vtbl->hasProgramPitchNames(u, 3, 0), kResultFalse},
      {"pitch name", u->vtbl->getProgramPitchName(u, 3, 0, 60, name), kResultFalse},
      {"select the root unit", u->vtbl->selectUnit(u, kRootUnitId), kResultOk},
      {"select unit 1", u->vtbl->selectUnit(u, 1), kInvalidArgument},
      {"unit by bus", u->vtbl->getUnitByBus(u, kAudio, kInput, 0, 0, &unit.id), kResultFalse},
      {"program data", u->vtbl->setUnitProgramData(u, 3, 0, nullptr), kNotImplemented},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(u->vtbl->getSelectedUnit(u), kRootUnitId);
  Release(u);
}

TEST(UnitInfo, TheProgramChangeParameterIsListedLast) {
  Instance inst(kProgramsID);
  IEditController* ec = inst.controller;
  // Three parameters give indices 0 to 2, so the program parameter is read at index 2.
  ASSERT_EQ(ec->vtbl->getParameterCount(ec), 3);
  ParameterInfo info{};
  ASSERT_EQ(ec->vtbl->getParameterInfo(ec, 2, &info), kResultOk);
  EXPECT_EQ(info.id, kProgramParam);
  EXPECT_EQ(text(info.title), "Program");
  // A list of three programs has two steps between its ends, so program i sits at i / 2: 0, 0.5
  // and 1. The default of 0.5 is therefore program 1.
  EXPECT_EQ(info.stepCount, 2);
  EXPECT_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange);
  String128 s{};
  ASSERT_EQ(ec->vtbl->getParamStringByValue(ec, kProgramParam, 0.0, s), kResultOk);
  EXPECT_EQ(text(s), "Zero");
}

// Runs each test on an instance that is already processing blocks of up to 64 frames, so a
// controller selection is left pending for the audio side instead of being applied inside the
// call. The processor records the program indices it applies and, for each stretch of audio, the
// frame count, gain and program value it saw. The tests compare those records.
class ProgramSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    inst.Start(64);
    // inst is built before SetUp runs, so the plug-in's last created processor is the one behind
    // it. The pointer does not own the processor and is good only while inst lives.
    proc = programsPlugin->last.load();
  }
  tresult select(double v) { return inst.controller->vtbl->setParamNormalized(inst.controller, kProgramParam, v); }
  double program() { return inst.controller->vtbl->getParamNormalized(inst.controller, kProgramParam); }
  tresult process(std::vector<std::pair<int32, double>> programChanges = {}) {
    // Each call gets a new block, so program changes given to one call cannot leak into the next.
    Block b(64);
    if (!programChanges.empty()) b.changes.Add(kProgramParam, programChanges);
    return inst.Process(b.data);
  }

  Instance inst{kProgramsID};
  ProgramProcessor* proc = nullptr;
};

TEST_F(ProgramSelection, AControllerSelectionWhileProcessingTakesEffectBeforeTheNextBlocksAudio) {
  ASSERT_EQ(select(1.0), kResultOk);
  EXPECT_TRUE(proc->Indices().empty());
  // Until a block has run, the host still reads the old program, 0.5, although the selection was
  // accepted.
  EXPECT_EQ(program(), 0.5);
  ASSERT_EQ(process(), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{2});
  // The whole block of 64 frames already has program 2's gain of 0.2, so the selection was applied
  // before any audio was processed.
  EXPECT_EQ(proc->seen, (std::vector<Seen>{{64, 0.2, 1.0}}));
  // NaN matches no program and is refused at the call, so nothing is left pending.
  EXPECT_EQ(select(std::nan("")), kResultFalse);
}

TEST_F(ProgramSelection, ProgramChangesInsideABlockApplyAtTheirOffsets) {
  // The points cut the 64 frames at 10, 40 and 50, giving stretches of 10, 30, 10 and 14. The
  // point at 50 names program 2 again: it still cuts the block, but the program is not applied a
  // second time.
  ASSERT_EQ(process({{10, 0.0}, {40, 1.0}, {50, 1.0}}), kResultOk);
  EXPECT_EQ(proc->Indices(), (std::vector<int32_t>{0, 2})) << "the current program is not applied again";
  EXPECT_EQ(proc->seen, (std::vector<Seen>{{10, 0.5, 0.5}, {30, 0.0, 0.0}, {10, 0.2, 1.0}, {14, 0.2, 1.0}}));
}

TEST_F(ProgramSelection, APendingSelectionOfTheProgramTheBlockSelectsIsAppliedOnceAtTheOffset) {
  ASSERT_EQ(select(1.0), kResultOk);
  // The pending selection and the point at 16 both name program 2. The pending one gives way, so
  // the first 16 frames keep the starting gain of 0.5 and the other 48 get 0.2.
  ASSERT_EQ(process({{16, 1.0}}), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{2});
  EXPECT_EQ(proc->seen, (std::vector<Seen>{{16, 0.5, 0.5}, {48, 0.2, 1.0}}));
  // An empty block follows to show that the pending selection was used up and does not come back
  // later.
  ASSERT_EQ(process(), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{2});
}

TEST_F(ProgramSelection, APendingSelectionWaitsWhileTheBlockSelectsAnotherProgram) {
  ASSERT_EQ(select(1.0), kResultOk);
  // Program 0 at offset 16 conflicts with the pending program 2. The block's own change wins for
  // this block, and the pending one is applied at the start of the next, which is why the order is
  // 0, then 2.
  ASSERT_EQ(process({{16, 0.0}}), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{0});
  ASSERT_EQ(process(), kResultOk);
  EXPECT_EQ(proc->Indices(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(proc->seen, (std::vector<Seen>{{16, 0.5, 0.5}, {48, 0.0, 0.0}, {64, 0.2, 1.0}}));
}

TEST_F(ProgramSelection, APendingSelectionSurvivesAStopAndIsDroppedByAStateLoad) {
  ASSERT_EQ(select(0.0), kResultOk);
  // Stopping neither applies nor discards the selection; the first block after the restart applies
  // it.
  ASSERT_EQ(inst.audio->vtbl->setProcessing(inst.audio, 0), kResultOk);
  EXPECT_TRUE(proc->Indices().empty());
  ASSERT_EQ(inst.audio->vtbl->setProcessing(inst.audio, 1), kResultOk);
  ASSERT_EQ(process(), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{0});

  FakeStream saved;
  ASSERT_EQ(inst.component->vtbl->getState(inst.component, &saved), kResultOk);
  ASSERT_EQ(select(1.0), kResultOk);
  // The save moved the stream's position, so it goes back to the start for setState to read the
  // same bytes.
  saved.pos = 0;
  ASSERT_EQ(inst.component->vtbl->setState(inst.component, &saved), kResultOk);
  // Program 2 was selected after the save but before the load. Had the load kept it pending, this
  // block would add a 2 to the indices.
  ASSERT_EQ(process(), kResultOk);
  EXPECT_EQ(proc->Indices(), std::vector<int32_t>{0});
  EXPECT_EQ(program(), 0.0);
}

TEST_F(ProgramSelection, SelectionsFromAnotherThreadWhileProcessingAreAppliedByTheAudioThread) {
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    // The block carries no program changes of its own, so the programs applied here come from the
    // selecting thread.
    Block b(64);
    while (!stop.load()) {
      inst.Process(b.data);
      blocks.fetch_add(1);
    }
  });
  const std::thread::id audioThread = audio.get_id();
  constexpr int kSelections = 3000;
  for (int i = 0; i < kSelections; ++i) {
    // The values cycle through 0, 0.5 and 1, which are programs 0, 1 and 2, so two selections in a
    // row always differ.
    ASSERT_EQ(select((i % 3) / 2.0), kResultOk);
    if (i % 64 == 0) {
      // Waiting for one more finished block now and then makes the two threads interleave;
      // otherwise the 3000 selections could be over before much audio had run.
      const int seenBlocks = blocks.load();
      while (blocks.load() < seenBlocks + 1) std::this_thread::yield();
    }
  }
  // Two more blocks are needed: the first to finish may have begun before the last selection was
  // made, but the second began after it.
  const int last = blocks.load();
  while (blocks.load() < last + 2) std::this_thread::yield();
  stop.store(true);
  audio.join();

  // The last selection won and was applied once the audio thread got to it.
  const int32_t lastIndex = (kSelections - 1) % 3;
  // 2999 % 3 is 2, so the last selection is program 2 and the parameter reads 1.0.
  EXPECT_EQ(program(), lastIndex / 2.0);
  // The processor's records are plain containers written by the audio thread, so they are read
  // only after join.
  const std::vector<int32_t> applied = proc->Indices();
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.back(), lastIndex);
  // Selections may overwrite each other before a block picks one up, so the number applied is not
  // checked. Neighbours must still differ, because the current program is not applied again.
  for (size_t i = 1; i < applied.size(); ++i) ASSERT_NE(applied[i], applied[i - 1]) << i;
  for (const ProgramProcessor::Applied& a : proc->applied) ASSERT_EQ(a.thread, audioThread);
  // Every block saw a whole program: its gain belongs to its program.
  for (const Seen& s : proc->seen) {
    // A gain of 0.5 is the starting value, seen before the first program is applied. Otherwise
    // program i sets the gain to i / 10: a program value of 1.0 gives round(2) / 10 = 0.2. A
    // mismatch would mean that a stretch of audio saw a half-applied program.
    if (s.gain != 0.5) {
      ASSERT_EQ(s.gain, std::round(s.program * 2) / 10) << s.program;
    }
  }
}

// After a program is applied the host hears restartComponent(kParamValuesChanged)
// on its UI thread, when the parameters already hold the program's values.
struct AnnouncingHost {
  explicit AnnouncingHost(const char* cls = kProgramsID) : inst(cls) {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(inst.component->vtbl->initialize(inst.component, nullptr), kResultOk);
    EXPECT_EQ(ec->vtbl->setComponentHandler(ec, &handler), kResultOk);
    // What the host reads back while it handles the restart.
    handler.duringRestart = [this](int32) { readBack.push_back({value(kGain), value(kProgramParam)}); };
  }
  // Members are destroyed in reverse order, so handler goes before inst. Detaching it first keeps
  // the controller from holding a pointer to a dead handler.
  ~AnnouncingHost() { ec->vtbl->setComponentHandler(ec, nullptr); }
  double value(ParamID id) { return ec->vtbl->getParamNormalized(ec, id); }
  tresult set(ParamID id, double v) { return ec->vtbl->setParamNormalized(ec, id, v); }

  Instance inst;
  // Initialized from inst, so it must stay declared after it.
  IEditController* ec = inst.controller;
  FakeHandler handler;
  std::vector<std::pair<double, double>> readBack;  // gain, program
};

using ReadBack = std::vector<std::pair<double, double>>;

TEST(ProgramAnnouncement, AControllerSelectionIsAnnouncedOnceItsValuesAreVisible) {
  AnnouncingHost h;
  // Processing has not been started, so the program is applied and announced within this call,
  // with no block needed.
  ASSERT_EQ(h.set(kProgramParam, 1.0), kResultOk);
  EXPECT_EQ(h.handler.restarts, std::vector<int32>{kParamValuesChanged});
  EXPECT_EQ(h.readBack, (ReadBack{{0.2, 1.0}}));
  EXPECT_EQ(h.value(kGain), 0.2);
  EXPECT_EQ(h.handler.restarts.size(), 1u) << "announced once";

  // 0.9 falls on the last of the three programs, which is already current.
  ASSERT_EQ(h.set(kProgramParam, 0.9), kResultOk);
  ASSERT_EQ(h.set(kGain, 0.3), kResultOk);
  EXPECT_EQ(h.handler.restarts.size(), 1u) << "neither the current program again nor another parameter is announced";
  EXPECT_EQ(h.handler.refs, 1) << "the temporary references are given back";
}

TEST(ProgramAnnouncement, AProgramTheAudioThreadAppliesIsAnnouncedAtTheNextControllerCall) {
  struct Case {
    const char* what;
    bool fromController;                       // else a point in the block's changes
    std::function<void(AnnouncingHost&)> next;  // the UI-thread call that follows the block
  };
  const Case cases[] = {
      {"a point in the block, then a value is read", false, [](AnnouncingHost& h) { h.value(kMix); }},
      {"a point in the block, then a value is sent", false, [](AnnouncingHost& h) { h.set(kMix, 0.25); }},
      {"a selection while processing, then a value is read", true, [](AnnouncingHost& h) { h.value(kMix); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnnouncingHost h;
    h.inst.Start(64);
    Block b(64);
    // Both routes end in the audio thread applying program 2: a selection is left pending because
    // processing is on, while a point travels inside the block.
    if (c.fromController) {
      ASSERT_EQ(h.set(kProgramParam, 1.0), kResultOk);
    } else {
      b.changes.Add(kProgramParam, {{10, 1.0}});
    }
    EXPECT_TRUE(h.handler.restarts.empty()) << "nothing is applied yet";
    ASSERT_EQ(h.inst.Process(b.data), kResultOk);
    EXPECT_TRUE(h.handler.restarts.empty()) << "the audio thread does not call the host";
    // The block left an announcement owing, and this UI-thread call delivers it.
    c.next(h);
    // The handler reads two values back during the restart, and those reads are controller calls
    // too. A single entry shows that they do not announce the program again.
    EXPECT_EQ(h.handler.restarts, std::vector<int32>{kParamValuesChanged});
    EXPECT_EQ(h.readBack, (ReadBack{{0.2, 1.0}}));
    h.value(kMix);
    EXPECT_EQ(h.handler.restarts.size(), 1u) << "announced once";
  }
}

// With an attached editor the announcement also comes at the editor's next
// tick or host key, before the editor handles it; the editor's readings
// only read.
TEST(ProgramAnnouncement, AProgramTheAudioThreadAppliesIsAnnouncedAtTheEditorsNextTickOrKey) {
  struct Case {
    const char* what;
    bool key;  // else a tick
  };
  for (const Case& c : {Case{"a tick", false}, Case{"a host key", true}}) {
    SCOPED_TRACE(c.what);
    AnnouncingHost h(kProgramEditorID);
    ProgramEditorProcessor* proc = programEditorPlugin->last.load();
    FakeFrame frame;
    IPlugView* view = h.ec->vtbl->createView(h.ec, kEditorViewType);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
    ASSERT_EQ(view->vtbl->attached(view, reinterpret_cast<void*>(uintptr_t{7}), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    FullEditor& editor = *proc->Full();
    std::vector<size_t> restartsSeen;  // by the editor, as it handles the tick or the key
    // The timer callback notes how many restarts the host had heard by the time the editor got its
    // tick; the key callback below does the same for a key.
    ASSERT_TRUE(editor.ctx.StartTimer(std::chrono::milliseconds(16), [&] {
                  restartsSeen.push_back(h.handler.restarts.size());
                }).Ok());
    editor.duringKey = [&](FullEditor&) { restartsSeen.push_back(h.handler.restarts.size()); };

    h.inst.Start(64);
    Block b(64);
    b.changes.Add(kProgramParam, {{10, 1.0}});
    ASSERT_EQ(h.inst.Process(b.data), kResultOk);
    // The editor already reads the program's gain of 0.2 although the host has not been told yet.
    EXPECT_EQ(editor.ctx.Parameters->Normalized(kGain), (std::pair<double, bool>{0.2, true}));
    EXPECT_TRUE(h.handler.restarts.empty()) << "a reading only reads";
    if (c.key) {
      ASSERT_EQ(view->vtbl->onKeyDown(view, 0, KEY_UP, 0), kResultTrue);
    } else {
      frame.Fire();
    }
    EXPECT_EQ(h.handler.restarts, std::vector<int32>{kParamValuesChanged});
    // One entry with the value 1 means that the editor was called once and the host had heard the
    // restart by then. In the key case the timer has not fired yet, so the entry comes from the
    // key alone.
    EXPECT_EQ(restartsSeen, std::vector<size_t>{1}) << "announced before the editor handles it";
    EXPECT_EQ(h.readBack, (ReadBack{{0.2, 1.0}}));
    // A further tick finds nothing left to announce.
    frame.Fire();
    EXPECT_EQ(h.handler.restarts.size(), 1u) << "announced once";
    // The view is released while the frame and the host, both locals of this loop pass, still
    // exist.
    Release(view);
  }
}

}  // namespace
}  // namespace pelmor::testing
