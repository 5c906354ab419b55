// The input half of the tick: a held number field's auto-repeat and the
// polling of an outstanding file chooser.
#include <gtest/gtest.h>

#include <thread>

#include "panel/panelkit/events.h"
#include "panel/panelkit/fakes.h"
#include "panel/panelkit/panel.h"

namespace pelmor::panelkit {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;
using testing::Press;
using testing::Release;

// tickAfter moves the clock and then ticks once, so that single Tick sees the whole interval
// however long it is.
struct Fixture : testing::ClockedFixture {
  void tickAfter(std::chrono::milliseconds d) {
    clock.Advance(d);
    panel->Tick();
  }
};

// Counted from the press: 0 ms steps 3/7 to 4/7, 400 ms gives 5/7, 450 ms gives 6/7, and the ticks
// at 399 and 449 ms send nothing.
TEST(AutoRepeat, AHeldNumberFieldButtonStepsAtOnceThenAfter400MsEvery50Ms) {
  Fixture f;  // Voices: 7 steps at 3/7; the plus button right of x 176
  f.panel->Event(Press(190, 212));
  EXPECT_EQ(f.params->take(), (Log{"begin 8", core::Format("perform 8 %v", 4.0 / 7)}));
  f.tickAfter(399ms);
  EXPECT_EQ(f.params->take(), Log{});
  f.tickAfter(1ms);
  EXPECT_EQ(f.params->take(), Log{core::Format("perform 8 %v", 5.0 / 7)});
  f.tickAfter(49ms);
  EXPECT_EQ(f.params->take(), Log{});
  f.tickAfter(1ms);
  EXPECT_EQ(f.params->take(), Log{core::Format("perform 8 %v", 6.0 / 7)});
  // Ten 50 ms periods fit in this gap, yet the value moves by one step, from 6/7 to 7/7, which is
  // logged as 1.
  f.tickAfter(500ms);  // one step per tick, however late the tick
  EXPECT_EQ(f.params->take(), Log{"perform 8 1"});
  f.tickAfter(50ms);  // at the top: nothing more to send
  EXPECT_EQ(f.params->take(), Log{});
  f.panel->Event(Release(190, 212));
  EXPECT_EQ(f.params->take(), Log{"end 8"});
  f.tickAfter(1s);
  EXPECT_EQ(f.params->take(), Log{});

  f.panel->Event(Press(100, 212));  // minus
  f.tickAfter(400ms);
  // Losing focus must close the gesture as a release does: "end 8" is logged without a Release,
  // and the next 400 ms add no step.
  f.panel->Event(testing::Simple(editorkit::EventFocusOut));
  f.tickAfter(400ms);
  EXPECT_EQ(f.params->take(), (Log{"begin 8", core::Format("perform 8 %v", 6.0 / 7),
                                   core::Format("perform 8 %v", 5.0 / 7), "end 8"}));
}

TEST(AutoRepeat, ADialDragDoesNotRepeat) {
  Fixture f;
  f.panel->Event(Press(160, 90));
  // Discards what the press itself logged, so the check below sees the tick's output alone.
  f.params->take();
  f.tickAfter(1s);
  EXPECT_EQ(f.params->take(), Log{});
}

TEST(FileChooser, TheTickDeliversAChosenPathToTheAttachmentThatStartedIt) {
  struct Case {
    const char* name;
    std::string path;
    bool reattach;
    std::vector<std::string> delivered;
  };
  const Case cases[] = {
      {"a chosen path", "/tmp/impulse.wav", false, {"/tmp/impulse.wav"}},
      {"cancelled", "", false, {}},
      {"re-attached meanwhile", "/tmp/a.wav", true, {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::vector<std::string> delivered;
    fileChooser chooser;
    chooser.done = [&](const std::string& path) { delivered.push_back(path); };
    chooser.attachment = f.panel->attachment();
    // The chooser is moved into the panel below, so the test keeps its own share of the result to
    // put a path into later.
    std::shared_ptr<chosenPath> result = chooser.result;
    f.panel->files = std::move(chooser);
    f.panel->Tick();  // nothing yet
    EXPECT_TRUE(f.panel->files) << c.name;
    if (c.reattach) {
      f.panel->files->kill = nullptr;  // the slot survives the test's own re-attachment
      // Moving from an optional leaves it engaged, so the slot still holds a moved-from chooser
      // while detach runs. The real one, with its old attachment value, waits in keep.
      std::optional<fileChooser> keep = std::move(f.panel->files);
      f.detach();
      f.attach(f.window);
      f.panel->files = std::move(keep);
    }
    // The join completes Put before the tick, so the path arrives from another thread but is
    // delivered by Tick on this one.
    std::thread([result, path = c.path] { result->Put(path); }).join();
    const int before = f.window.invalidates;
    f.panel->Tick();
    EXPECT_FALSE(f.panel->files) << c.name;
    EXPECT_EQ(delivered, c.delivered) << c.name;
    // A repaint is expected in all three cases, even when no path is delivered.
    EXPECT_GT(f.window.invalidates, before) << c.name;
  }
}

TEST(FileChooser, DetachEndsAnOutstandingChooser) {
  Fixture f;
  int kills = 0;
  bool called = false;
  fileChooser chooser;
  chooser.kill = [&] { ++kills; };
  chooser.done = [&](const std::string&) { called = true; };
  chooser.attachment = f.panel->attachment();
  std::shared_ptr<chosenPath> result = chooser.result;
  f.panel->files = std::move(chooser);
  f.panel->Detach();
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(f.panel->files);
  // The shared result outlives the ended chooser, so a late Put is still possible; after
  // re-attaching, it must not reach done.
  result->Put("/late.wav");
  f.panel->Attach(&f.window);
  f.panel->Tick();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pelmor::panelkit
