// ParamDrag: one parameter gesture through the Params interface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/editorkit/kit_fixture.h"

namespace pelmor::editorkit {
namespace {

// Tests a gesture without a view or server, by comparing the calls that reach FakeParams with the
// values ParamDrag reports. Begin must come first; Set then clamps and sends, and End closes.
// Outside an open gesture, Set and End must send nothing, and a failed Begin must leave none open.
struct Drag {
  Log log;
  // Takes the address of log, which is therefore declared first and destroyed last.
  std::shared_ptr<FakeParams> params = std::make_shared<FakeParams>(&log);
  ParamDrag drag;
  Drag() { drag.Params = params; }
};

TEST(ParamDrag, SendsClampedValuesBetweenBeginAndEnd) {
  Drag d;
  ASSERT_FALSE(d.drag.Begin(1, 10, 20));
  EXPECT_TRUE(d.drag.Active());
  EXPECT_EQ(d.drag.ID(), 1u);
  EXPECT_EQ(d.drag.Value(), 0.25) << "the value at Begin";
  EXPECT_EQ(d.drag.Last(), -20) << "vertical: -y";
  struct Case {
    double in;
    double sent;
  };
  for (const Case& c : {Case{0.5, 0.5}, Case{1.7, 1}, Case{-0.2, 0}, Case{std::numeric_limits<double>::infinity(), 1}}) {
    d.drag.Set(c.in);
    EXPECT_EQ(d.drag.Value(), c.sent) << c.in;
  }
  // NaN has no place in the range, so it is dropped, and the value stays at the 1 sent for
  // infinity.
  d.drag.Set(std::nan(""));
  EXPECT_EQ(d.drag.Value(), 1) << "NaN sends nothing";
  d.drag.End();
  d.drag.End();
  d.drag.Set(0.3);
  EXPECT_FALSE(d.drag.Active());
  EXPECT_EQ(d.log, (Log{"BeginEdit 1", "PerformEdit 1 0.5", "PerformEdit 1 1", "PerformEdit 1 0", "PerformEdit 1 1",
                        "EndEdit 1"}));
}

TEST(ParamDrag, BeginClosesTheOpenGestureAndFailsCleanly) {
  Drag d;
  d.drag.Horizontal = true;
  ASSERT_FALSE(d.drag.Begin(1, 10, 20));
  EXPECT_EQ(d.drag.Last(), 10) << "horizontal: x";
  ASSERT_FALSE(d.drag.Begin(2, 0, 0));
  EXPECT_EQ(d.drag.ID(), 2u);
  EXPECT_EQ(d.log, (Log{"BeginEdit 1", "EndEdit 1", "BeginEdit 2"}));

  d.log.clear();
  // Gesture 2 is closed before the id is looked up, and the lookup fails before BeginEdit, so the
  // log holds only the EndEdit.
  const core::Error unknown = d.drag.Begin(99, 0, 0);
  EXPECT_EQ(unknown.String(), "editorkit: unknown parameter");
  EXPECT_FALSE(d.drag.Active()) << "no gesture is left open";
  EXPECT_EQ(d.log, (Log{"EndEdit 2"}));

  d.log.clear();
  // Any recognisable error serves here; the point is that Begin passes it on unchanged.
  d.params->beginError = ErrInvalidSize;
  EXPECT_TRUE(d.drag.Begin(1, 0, 0).Is(ErrInvalidSize)) << "BeginEdit's own error";
  EXPECT_FALSE(d.drag.Active());
  // Must log nothing, because the refused BeginEdit opened no gesture to close.
  d.drag.End();
  EXPECT_EQ(d.log, (Log{"BeginEdit 1"}));

  ParamDrag none;
  EXPECT_TRUE(none.Begin(1, 0, 0).Is(ErrUnknownParameter)) << "no Params";
}

}  // namespace
}  // namespace pelmor::editorkit
