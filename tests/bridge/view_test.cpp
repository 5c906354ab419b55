// The editor view as a host sees it: createView, the IPlugView and content
// scale faces, the attachment state machine, resize requests through the
// frame and timers through its run loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/format.h"
#include "runtime/boundary.h"
#include "runtime/testing/fake_frame.h"
#include "runtime/view/handles.h"
#include "test_host.h"
#include "vst3/error_codes.h"

namespace pelmor::testing {
namespace {

using namespace vst3;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();
// X11 embedding passes a window ID in the pointer argument, so this is a number and must not be
// dereferenced. The editor's log shows it in decimal, as 44040199.
void* const kParent = reinterpret_cast<void*>(uintptr_t{0x2a00007});

bool SameRect(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One instance of the editor class; `proc` is configured before Open.
struct ViewHost {
  // Declared first on purpose: proc reads the processor that creating inst has just published.
  // Members are destroyed in reverse order, after the destructor body, so the view is released
  // while both the frame and the instance still exist.
  Instance inst{kEditorID};
  EditorProcessor* proc = editorPlugin->last.load();
  FakeFrame frame;
  IPlugView* view = nullptr;

  ~ViewHost() {
    if (view != nullptr) Release(view);
  }
  // Call this once per host. The view is stored with the one reference createView returned, and
  // the destructor gives back just that one.
  IPlugView* Open(const char* name = kEditorViewType) {
    view = inst.controller->vtbl->createView(inst.controller, name);
    return view;
  }
  // Open, set the frame, attach.
  void Attach() {
    // A failed ASSERT leaves this function, not the test that called it. The frame is set before
    // attaching, so the editor can already start timers from inside its attach call.
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(view->vtbl->setFrame(view, &frame), kResultOk);
    ASSERT_EQ(view->vtbl->attached(view, kParent, kPlatformTypeX11EmbedWindowID), kResultTrue);
  }
  // Valid only while a view is open: the editor is destroyed with its view, so a test that
  // releases the view must not use this reference afterwards.
  FakeEditor& Editor() const { return *proc->editor; }
  FullEditor& Full() const { return *proc->Full(); }
  ViewRect Size() const {
    // Starts from values no test expects, so a getSize that returns success without writing the
    // rectangle still fails the comparison.
    ViewRect r{-1, -1, -1, -1};
    EXPECT_EQ(view->vtbl->getSize(view, &r), kResultOk);
    return r;
  }
  // Starts a timer through the editor's context; the ticks are counted.
  core::Result<plugin::TimerStop> StartTimer(std::chrono::nanoseconds interval, int* ticks) {
    // The lambda keeps the pointer, not the count, so the caller's counter must outlive the timer.
    return Editor().ctx.StartTimer(interval, [ticks] { ++*ticks; });
  }
};

// Each row opens a fresh instance and asks for one view. The view must exist only for the right
// type name, a processor that provides an editor, and an initial size with both sides above zero.
TEST(EditorView, IsCreatedOnlyForTheEditorTypeOfAProcessorWithAnEditor) {
  struct Case {
    const char* what;
    const char* cls;
    const char* name;
    std::function<void(EditorProcessor&)> configure;
    bool made;
  };
  const Case cases[] = {
      {"the editor type", kEditorID, "editor", nullptr, true},
      {"another view type", kEditorID, "other", nullptr, false},
      {"no view type", kEditorID, nullptr, nullptr, false},
      {"a processor without an editor", kEffectID, "editor", nullptr, false},
      {"a provider that makes no editor", kEditorID, "editor", [](EditorProcessor& p) { p.provide = false; }, false},
      {"an empty initial width", kEditorID, "editor", [](EditorProcessor& p) { p.initial = {0, 200}; }, false},
      {"an empty initial height", kEditorID, "editor", [](EditorProcessor& p) { p.initial = {320, -1}; }, false},
  };
  for (const Case& c : cases) {
    Instance inst(c.cls);
    // The processor just created is the one in last, because inst was made on the line above. The
    // row for the effect class has no configure function, so it never changes a processor of the
    // wrong class.
    if (c.configure) c.configure(*editorPlugin->last.load());
    IPlugView* v = inst.controller->vtbl->createView(inst.controller, c.name);
    EXPECT_EQ(v != nullptr, c.made) << c.what;
    if (v == nullptr) continue;
    ViewRect r{};
    EXPECT_EQ(v->vtbl->getSize(v, &r), kResultOk);
    // The initial size is placed at the origin: 320 by 200 becomes the rectangle 0, 0, 320, 200.
    EXPECT_TRUE(SameRect(r, {0, 0, 320, 200})) << c.what;
    Release(v);
  }
}

// The view outlives the instance that created it. Destroying the instance must not terminate the
// processor while the view holds its component reference; the view's final release must do so,
// exactly once.
TEST(EditorView, KeepsItsComponentAliveUntilTheLastViewReference) {
  // The total is shared by all processors in the test run, so the test compares against a starting
  // value and not against zero.
  const int before = TestProcessor::terminatedTotal.load();
  IPlugView* v = nullptr;
  {
    Instance inst(kEditorID);
    v = inst.controller->vtbl->createView(inst.controller, kEditorViewType);
    ASSERT_NE(v, nullptr);
  }
  EXPECT_EQ(TestProcessor::terminatedTotal.load(), before) << "the view holds a component reference";
  // Both calls answer with the new count. The view starts at 1, so the sequence is 2, 1, 0, and
  // the last step destroys it.
  EXPECT_EQ(v->vtbl->addRef(v), 2u);
  EXPECT_EQ(v->vtbl->release(v), 1u);
  EXPECT_EQ(v->vtbl->release(v), 0u);
  EXPECT_EQ(TestProcessor::terminatedTotal.load(), before + 1);
}

TEST(EditorView, AnswersQueriesForItsFacesOnly) {
  for (bool scalable : {true, false}) {
    ViewHost h;
    h.proc->full = scalable;
    ASSERT_NE(h.Open(), nullptr);
    IPlugView* v = h.view;
    // Starts as a non-null pointer so that the check below proves the failed query cleared it.
    void* obj = &h;
    EXPECT_EQ(v->vtbl->queryInterface(v, IPlugView::iid.data(), nullptr), kInvalidArgument);
    EXPECT_EQ(v->vtbl->queryInterface(v, nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    for (const Uid& iid : {FUnknown::iid, IPlugView::iid}) {
      ASSERT_EQ(v->vtbl->queryInterface(v, iid.data(), &obj), kResultOk);
      EXPECT_EQ(obj, v);
      Release(v);
    }
    EXPECT_EQ(v->vtbl->queryInterface(v, IEditController::iid.data(), &obj), kNoInterface);
    auto* scale = Query<IPlugViewContentScaleSupport>(v);
    EXPECT_EQ(scale != nullptr, scalable);
    if (scale == nullptr) continue;
    // The scale interface has an address of its own, so a caller must use the pointer the query
    // returned and not cast the view.
    EXPECT_NE(static_cast<void*>(scale), static_cast<void*>(v));
    EXPECT_EQ(Query<IPlugView>(scale), v) << "the scale face answers for the view";
    // The view's count went from 1 to 2 with the scale query and to 3 with the query back. These
    // two releases, one through each face, bring it to 1, which is why the next addRef answers 2.
    Release(v);
    Release(scale);
    EXPECT_EQ(v->vtbl->addRef(v), 2u) << "both faces share one count";
    Release(v);
  }
}

// One host call in an attachment sequence.
enum class Op { Attach, AttachOther, AttachNoParent, AttachNoType, Remove };

// Turns one step of a sequence into the host call, so the table below can pair each step with its
// expected result. The HWND type belongs to Windows and is refused by an editor that is offered
// X11 embedding here.
tresult Apply(IPlugView* v, Op op) {
  switch (op) {
    case Op::Attach: return v->vtbl->attached(v, kParent, kPlatformTypeX11EmbedWindowID);
    case Op::AttachOther: return v->vtbl->attached(v, kParent, "HWND");
    case Op::AttachNoParent: return v->vtbl->attached(v, nullptr, kPlatformTypeX11EmbedWindowID);
    case Op::AttachNoType: return v->vtbl->attached(v, kParent, nullptr);
    case Op::Remove: return v->vtbl->removed(v);
  }
  return kInternalError;
}

// Runs each sequence of host calls on a new view and checks both sides: the result code the host
// gets at each step, and the calls that reached the editor. Refused steps, such as a second
// attach, must leave no entry in the editor's log.
TEST(EditorView, AttachmentFollowsItsStateMachine) {
  const std::string attach = "Attach X11EmbedWindowID " + std::to_string(reinterpret_cast<uintptr_t>(kParent));
  struct Case {
    const char* what;
    std::function<void(FakeEditor&)> configure;
    std::vector<std::pair<Op, tresult>> steps;
    Calls calls;
  };
  // An error and an exception in attach look the same to the host but not to the editor. After an
  // error the editor gets no Remove, so two tries log two attaches. After an exception it does get
  // a Remove, to close what it may have half opened. An exception in remove answers kResultFalse,
  // yet the view counts as detached and the next attach succeeds.
  const Case cases[] = {
      {"attach, remove, attach again",
       nullptr,
       {{Op::Attach, kResultTrue}, {Op::Remove, kResultTrue}, {Op::Attach, kResultTrue}},
       {attach, "Remove", attach}},
      {"attach twice", nullptr, {{Op::Attach, kResultTrue}, {Op::Attach, kResultFalse}}, {attach}},
      {"remove before attach", nullptr, {{Op::Remove, kResultFalse}}, {}},
      {"remove twice",
       nullptr,
       {{Op::Attach, kResultTrue}, {Op::Remove, kResultTrue}, {Op::Remove, kResultFalse}},
       {attach, "Remove"}},
      {"an unsupported platform", nullptr, {{Op::AttachOther, kResultFalse}, {Op::Attach, kResultTrue}}, {attach}},
      {"no parent or no type",
       nullptr,
       {{Op::AttachNoParent, kInvalidArgument}, {Op::AttachNoType, kInvalidArgument}},
       {}},
      {"a failing attach leaves the view detached",
       [](FakeEditor& e) { e.attachError = ErrInvalidArgument; },
       {{Op::Attach, kResultFalse}, {Op::Remove, kResultFalse}, {Op::Attach, kResultFalse}},
       {attach, attach}},
      {"an attach that raises a fatal error is closed and can be tried again",
       [](FakeEditor& e) { e.throwInAttach = true; },
       {{Op::Attach, kResultFalse}, {Op::Remove, kResultFalse}},
       {attach, "Remove"}},
      {"a remove that raises a fatal error still detaches",
       [](FakeEditor& e) { e.throwInRemove = true; },
       {{Op::Attach, kResultTrue}, {Op::Remove, kResultFalse}, {Op::Attach, kResultTrue}},
       {attach, "Remove", attach}},
  };
  for (const Case& c : cases) {
    ViewHost h;
    ASSERT_NE(h.Open(), nullptr);
    // The editor exists only after Open, so its failure switches are set here and not before.
    if (c.configure) c.configure(h.Editor());
    ::testing::internal::CaptureStderr();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(Apply(h.view, c.steps[i].first), c.steps[i].second) << c.what << ", step " << i;
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(h.Editor().calls, c.calls) << c.what;
    // Exceptions must also be reported on stderr. The shorter prefix matches whichever view entry
    // point the exception passed through.
    if (h.Editor().throwInAttach || h.Editor().throwInRemove) {
      EXPECT_NE(log.find("pelmor: panic in PlugView"), std::string::npos) << c.what << ": " << log;
    }
  }
}

// The processor's trace records the host calls that arrive, not just those that succeed: the
// second removed is refused and still listed. The setFrame call made by Attach does not appear.
TEST(EditorView, AttachAndRemoveAreTraced) {
  ViewHost h;
  h.Attach();
  ASSERT_EQ(h.view->vtbl->removed(h.view), kResultTrue);
  EXPECT_EQ(h.view->vtbl->removed(h.view), kResultFalse);
  std::vector<std::string_view> methods;
  for (const plugin::HostCall& c : h.proc->calls) methods.push_back(c.Method);
  EXPECT_EQ(methods, (std::vector<std::string_view>{"IEditController.createView", "IPlugView.attached",
                                                    "IPlugView.removed", "IPlugView.removed"}));
}

// Sends the same four input calls before attach, while attached and after remove. An editor
// without the input interface refuses them even while attached.
TEST(EditorView, InputReachesOnlyAnAttachedEditorThatTakesInput) {
  for (bool full : {true, false}) {
    ViewHost h;
    h.proc->full = full;
    ASSERT_NE(h.Open(), nullptr);
    IPlugView* v = h.view;
    // The calls run in the order written, since a braced list is evaluated from left to right; the
    // expected log below depends on that.
    auto send = [&] {
      return std::vector<tresult>{v->vtbl->onWheel(v, 1.5f), v->vtbl->onKeyDown(v, u'a', 0, kShiftKey),
                                  v->vtbl->onKeyUp(v, 0, KEY_ESCAPE, 0), v->vtbl->onFocus(v, 0)};
    };
    const std::vector<tresult> refused(4, kResultFalse);
    EXPECT_EQ(send(), refused) << "before attach";
    EXPECT_TRUE(h.Editor().calls.empty());
    ASSERT_EQ(v->vtbl->attached(v, kParent, kPlatformTypeX11EmbedWindowID), kResultTrue);
    // Drops the attach entry so the later comparison covers input alone.
    h.Editor().calls.clear();
    if (!full) {
      EXPECT_EQ(send(), refused) << "an editor without input";
      continue;
    }
    EXPECT_EQ(send(), (std::vector<tresult>{kResultTrue, kResultTrue, kResultTrue, kResultOk}));
    // The editor's own answer decides the result: the wheel call still reaches it, but the host is
    // told it was not handled.
    h.Full().handled = false;
    EXPECT_EQ(v->vtbl->onWheel(v, -1), kResultFalse);
    // A key entry reads character, key code, modifiers and whether the key went down. Shift with
    // the letter a gives 97 0 1 true; letting go of Escape gives 0 6 0 false.
    EXPECT_EQ(h.Editor().calls, (Calls{"OnWheel 1.5", "OnKey 97 0 1 true", "OnKey 0 6 0 false", "OnFocus 0",
                                       "OnWheel -1"}));
    ASSERT_EQ(v->vtbl->removed(v), kResultTrue);
    h.Editor().calls.clear();
    EXPECT_EQ(send(), refused) << "after remove";
    EXPECT_TRUE(h.Editor().calls.empty());
  }
}

// A new rectangle is stored only if its size is valid and the editor accepts it. In every failing
// row getSize must still return the initial rectangle.
TEST(EditorView, OnSizeStoresTheRectangleTheEditorAccepts) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  IPlugView* v = h.view;
  const ViewRect initial{0, 0, 320, 200};
  struct Case {
    const char* what;
    ViewRect rect;
    bool editorFails;
    tresult want;
  };
  // The negative height is 10 - 50 = -40. The wide row spans 2147483647 - (-2147483648) =
  // 4294967295, which does not fit a signed 32-bit width, so the subtraction must not be done in
  // 32 bits.
  const Case cases[] = {
      {"zero width", {0, 0, 0, 200}, false, kInvalidArgument},
      {"negative height", {0, 50, 320, 10}, false, kInvalidArgument},
      {"a width beyond 32 bits", {-2147483647 - 1, 0, 2147483647, 200}, false, kInvalidArgument},
      {"refused by the editor", {0, 0, 640, 400}, true, kResultFalse},
  };
  for (const Case& c : cases) {
    h.Editor().resizeError = c.editorFails ? core::Error(ErrInvalidArgument) : core::Error();
    ViewRect r = c.rect;
    EXPECT_EQ(v->vtbl->onSize(v, &r), c.want) << c.what;
    EXPECT_TRUE(SameRect(h.Size(), initial)) << c.what;
  }
  EXPECT_EQ(v->vtbl->onSize(v, nullptr), kInvalidArgument);
  EXPECT_EQ(v->vtbl->getSize(v, nullptr), kInvalidArgument);
  h.Editor().resizeError = {};
  ViewRect moved{10, 20, 650, 420};
  ASSERT_EQ(v->vtbl->onSize(v, &moved), kResultOk);
  EXPECT_TRUE(SameRect(h.Size(), moved)) << "the whole rectangle is kept";
  // Two entries, both 640 by 400: one from the row the editor refused and one from the moved
  // rectangle, 650 - 10 by 420 - 20. The three invalid rectangles never reached the editor.
  EXPECT_EQ(h.Editor().calls, (Calls{"Resize 640x400", "Resize 640x400"}));
}

// The editor proposes a size and the view turns it into a rectangle that keeps the top left
// corner. When the call fails, the host's rectangle must be left as it was.
TEST(EditorView, SizeConstraintsComeFromAResizableEditor) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  IPlugView* v = h.view;
  EXPECT_EQ(v->vtbl->canResize(v), kResultTrue);
  struct Case {
    const char* what;
    ViewRect rect;
    plugin::EditorSize constrained;
    tresult want;
    ViewRect after;
  };
  // In the changed row, 500 by 250 from corner 5, 6 ends at 505, 256. Past the last edge, 100 +
  // 2147483600 = 2147483700 exceeds 2147483647, so the editor's answer is refused. In the last row
  // the host's own width, 10 + 2147483648, is already too large, which makes it an invalid
  // argument instead.
  const Case cases[] = {
      {"kept", {5, 6, 405, 306}, {400, 300}, kResultOk, {5, 6, 405, 306}},
      {"changed", {5, 6, 405, 306}, {500, 250}, kResultOk, {5, 6, 505, 256}},
      {"empty", {0, 0, 400, 300}, {0, 300}, kResultFalse, {0, 0, 400, 300}},
      {"past the last edge", {100, 0, 200, 300}, {2147483600, 300}, kResultFalse, {100, 0, 200, 300}},
      {"unrepresentable", {-2147483647 - 1, 0, 10, 300}, {1, 1}, kInvalidArgument, {-2147483647 - 1, 0, 10, 300}},
  };
  for (const Case& c : cases) {
    // Ignores the size it is asked about and answers with the row's size, so the result depends on
    // the view's arithmetic alone.
    h.Full().constrain = [&](plugin::EditorSize) { return c.constrained; };
    ViewRect r = c.rect;
    EXPECT_EQ(v->vtbl->checkSizeConstraint(v, &r), c.want) << c.what;
    EXPECT_TRUE(SameRect(r, c.after)) << c.what;
  }
  EXPECT_EQ(v->vtbl->checkSizeConstraint(v, nullptr), kInvalidArgument);

  // An editor without the resizable interface has a fixed size, so it refuses both calls, even for
  // a well-formed rectangle.
  ViewHost fixed;
  fixed.proc->full = false;
  ASSERT_NE(fixed.Open(), nullptr);
  ViewRect r{0, 0, 400, 300};
  EXPECT_EQ(fixed.view->vtbl->canResize(fixed.view), kResultFalse);
  EXPECT_EQ(fixed.view->vtbl->checkSizeConstraint(fixed.view, &r), kResultFalse);
}

TEST(EditorView, ContentScaleFactorsMustBePositiveAndFinite) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  auto* scale = Query<IPlugViewContentScaleSupport>(h.view);
  ASSERT_NE(scale, nullptr);
  // NaN needs its own row because it compares false with zero: a test for factors at or below zero
  // would let it through.
  for (float bad : {0.0f, -1.0f, kNaNf, kInfF}) {
    EXPECT_EQ(scale->vtbl->setContentScaleFactor(scale, bad), kInvalidArgument) << bad;
  }
  EXPECT_EQ(scale->vtbl->setContentScaleFactor(scale, 2), kResultOk);
  h.Full().scaleError = ErrInvalidArgument;
  EXPECT_EQ(scale->vtbl->setContentScaleFactor(scale, 3), kResultFalse);
  // The four bad factors never reached the editor. Factor 3 did, and the editor's refusal became
  // kResultFalse.
  EXPECT_EQ(h.Editor().calls, (Calls{"SetScaleFactor 2", "SetScaleFactor 3"}));
  Release(scale);
}

// Counts the references the view takes on each frame. Setting the same frame twice must leave one
// reference, and replacing or clearing it must leave none on the old one.
TEST(EditorView, TheFrameIsRetainedUntilReplacedOrTheLastRelease) {
  // Declared outside the block so the counts can still be read after the view is gone.
  FakeFrame a, b;
  {
    ViewHost h;
    ASSERT_NE(h.Open(), nullptr);
    IPlugView* v = h.view;
    EXPECT_EQ(v->vtbl->setFrame(v, &a), kResultOk);
    EXPECT_EQ(v->vtbl->setFrame(v, &a), kResultOk);
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(v->vtbl->setFrame(v, &b), kResultOk);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(v->vtbl->setFrame(v, nullptr), kResultOk);
    EXPECT_EQ(b.refs, 0);
    // Left set on purpose, so that the view's destruction has a frame to release.
    EXPECT_EQ(v->vtbl->setFrame(v, &a), kResultOk);
  }
  EXPECT_EQ(a.refs, 0) << "the last release lets go of the frame";
}

// Follows a resize request from the editor's context to the host's frame and back. The request
// only asks: the stored size changes when the host calls onSize, whether later or from inside the
// request.
TEST(EditorView, ResizeRequestsGoThroughTheFrameAndWaitForOnSize) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  FakeEditor& e = h.Editor();
  core::Error err = e.ctx.RequestResize({400, 300});
  // Code 1 is kResultFalse: without a frame the request ends as if the host had refused it.
  EXPECT_EQ(err.String(), "host resizeView returned 1") << "no frame";
  ASSERT_EQ(h.view->vtbl->setFrame(h.view, &h.frame), kResultOk);

  ASSERT_TRUE(e.ctx.RequestResize({400, 300}).Ok());
  ASSERT_EQ(h.frame.resizes.size(), 1u);
  EXPECT_TRUE(SameRect(h.frame.resizes[0], {0, 0, 400, 300}));
  EXPECT_TRUE(SameRect(h.Size(), {0, 0, 320, 200})) << "not before the host's onSize";

  for (plugin::EditorSize bad : {plugin::EditorSize{0, 300}, plugin::EditorSize{400, -3}}) {
    EXPECT_TRUE(e.ctx.RequestResize(bad).Is(ErrInvalidArgument)) << bad.Width << "x" << bad.Height;
  }
  // Moves the view away from the origin, so the requests below show that the right and bottom
  // edges are computed from the current corner.
  ViewRect moved{100, 100, 420, 300};
  ASSERT_EQ(h.view->vtbl->onSize(h.view, &moved), kResultOk);
  // With the left edge at 100, a width of 2147483647 - 100 puts the right edge exactly on the
  // largest 32-bit value. One more would overflow, so the next request is refused.
  EXPECT_TRUE(e.ctx.RequestResize({2147483647 - 100, 10}).Ok());
  EXPECT_TRUE(e.ctx.RequestResize({2147483647 - 99, 10}).Is(ErrInvalidArgument)) << "the right edge overflows";
  EXPECT_TRUE(SameRect(h.frame.resizes.back(), {100, 100, 2147483647, 110})) << "from the current corner";

  h.frame.resizeResult = kInvalidArgument;
  EXPECT_EQ(e.ctx.RequestResize({400, 300}).String(), "host resizeView returned 2");

  h.frame.resizeResult = kResultOk;
  // The frame now calls onSize from inside resizeView, so the view is entered again while the
  // editor's request is still running. The new size, 500 by 350 from corner 100, 100, is visible
  // as soon as the request returns.
  h.frame.confirmResize = true;
  ASSERT_TRUE(e.ctx.RequestResize({500, 350}).Ok());
  EXPECT_TRUE(SameRect(h.Size(), {100, 100, 600, 450})) << "a host that confirms at once";
  EXPECT_EQ(h.frame.refs, 1) << "the call's own references are gone";

  // A copy, because the original is destroyed with the editor. A context kept past the view's end
  // must answer with an error and not reach for the view.
  const plugin::EditorContext kept = e.ctx;
  Release(h.view);
  // Cleared so that the ViewHost destructor does not release the view a second time.
  h.view = nullptr;
  EXPECT_TRUE(kept.RequestResize({400, 300}).Is(ErrNotImplemented)) << "after the view is destroyed";
  EXPECT_TRUE(kept.StartTimer(16ms, [] {}).Err().Is(ErrNotImplemented));
}

TEST(EditorView, TimerIntervalsAreWholeMillisecondsRoundedUp) {
  struct Case {
    std::chrono::nanoseconds interval;
    TimerInterval ms;
  };
  // A host timer takes whole milliseconds. Rounding down would turn 1 ns into an interval of 0 and
  // 1.5 ms into 1; rounding up gives 1 and 2. Exact values such as 16 ms must not gain a
  // millisecond.
  const Case cases[] = {{1500us, 2}, {16ms, 16}, {1ns, 1}, {1ms, 1}, {1000001ns, 2}, {2s, 2000}};
  ViewHost h;
  h.Attach();
  int ticks = 0;
  for (const Case& c : cases) {
    core::Result<plugin::TimerStop> stop = h.StartTimer(c.interval, &ticks);
    ASSERT_TRUE(stop.Ok()) << c.interval.count();
    EXPECT_EQ(h.frame.lastInterval, c.ms) << c.interval.count() << " ns";
    (*stop)();
  }
  EXPECT_TRUE(h.frame.timers.empty());
}

// Follows two timers from start to stop. Stopping one must leave the other running, and detaching
// the view must stop whatever is left and return every run-loop reference and handle.
TEST(EditorView, TimersTickUntilStoppedAndNeverAfter) {
  ViewHost h;
  h.Attach();
  // Taken after the attach, so the differences below count timers alone.
  const size_t handles = runtime::liveHandles();
  int a = 0, b = 0;
  core::Result<plugin::TimerStop> stopA = h.StartTimer(16ms, &a);
  core::Result<plugin::TimerStop> stopB = h.StartTimer(30ms, &b);
  ASSERT_TRUE(stopA.Ok() && stopB.Ok());
  ASSERT_EQ(h.frame.timers.size(), 2u);
  EXPECT_EQ(h.frame.loopRefs, 2) << "each timer keeps its run-loop reference";
  EXPECT_EQ(runtime::liveHandles(), handles + 2);
  h.frame.Fire();
  h.frame.Fire();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);

  // Fetched before the stop, since stopping removes the entry from the frame's list. The extra
  // reference keeps the handler object alive afterwards.
  ITimerHandler* late = h.frame.timers[0].handler;
  late->vtbl->addRef(late);  // a host that still holds the timer after unregistering it
  (*stopA)();
  (*stopA)();
  // The first timer was stopped twice and one timer remains, so the second stop did nothing.
  EXPECT_EQ(h.frame.timers.size(), 1u);
  // Calls the stopped handler directly, as a late host would. The handler still exists but must
  // not reach the tick, so a stays at 2 while the ordinary Fire raises b to 3.
  FakeFrame::FireHandler(late);
  h.frame.Fire();
  EXPECT_EQ(a, 2) << "no tick after stop";
  EXPECT_EQ(b, 3);
  void* obj = nullptr;
  EXPECT_EQ(late->vtbl->queryInterface(late, ITimerHandler::iid.data(), &obj), kResultOk);
  EXPECT_EQ(obj, late);
  // Gives back the reference the successful query added. The two failing queries below add none,
  // so the final Release drops the one taken by addRef and reaches 0.
  Release(late);
  EXPECT_EQ(late->vtbl->queryInterface(late, IPlugView::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(late->vtbl->queryInterface(late, nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(Release(late), 0u);

  ASSERT_EQ(h.view->vtbl->removed(h.view), kResultTrue);
  EXPECT_TRUE(h.frame.timers.empty()) << "removed stops every timer";
  EXPECT_EQ(h.frame.loopRefs, 0);
  EXPECT_EQ(runtime::liveHandles(), handles);
  h.frame.Fire();
  EXPECT_EQ(b, 3);
  (*stopB)();  // after removal: nothing
  EXPECT_TRUE(h.StartTimer(16ms, &a).Err().Is(ErrNotImplemented)) << "detached";
}

// Each row lacks one thing a timer needs. Besides the error kind, the test checks that a failed
// start leaves no registered timer, no run-loop reference and no tick handle.
TEST(EditorView, TimersNeedAnAttachmentAValidTickAndAHostRunLoop) {
  struct Case {
    const char* what;
    std::function<void(ViewHost&)> setup;
    std::chrono::nanoseconds interval;
    bool tick;
    const core::ErrorKind& want;
    int registrations;
  };
  // The last number counts attempts to register with the host. Only the refusing run loop sees
  // one; the other rows fail before the host is asked.
  const Case cases[] = {
      {"detached", [](ViewHost& h) { ASSERT_NE(h.Open(), nullptr); }, 16ms, true, ErrNotImplemented, 0},
      {"no tick", [](ViewHost& h) { h.Attach(); }, 16ms, false, ErrInvalidArgument, 0},
      {"no interval", [](ViewHost& h) { h.Attach(); }, 0ms, true, ErrInvalidArgument, 0},
      {"a negative interval", [](ViewHost& h) { h.Attach(); }, -5ms, true, ErrInvalidArgument, 0},
      {"a frame without a run loop",
       [](ViewHost& h) {
         h.frame.offersRunLoop = false;
         h.Attach();
       },
       16ms, true, ErrNotImplemented, 0},
      {"a run loop that refuses timers",
       [](ViewHost& h) {
         h.frame.refuseTimers = true;
         h.Attach();
       },
       16ms, true, ErrNotImplemented, 1},
      {"no frame",
       [](ViewHost& h) {
         // Attaches without setFrame. The attach succeeds, so a frame is needed for timers but not
         // for attaching.
         ASSERT_NE(h.Open(), nullptr);
         ASSERT_EQ(h.view->vtbl->attached(h.view, kParent, kPlatformTypeX11EmbedWindowID), kResultTrue);
       },
       16ms, true, ErrNotImplemented, 0},
  };
  for (const Case& c : cases) {
    ViewHost h;
    c.setup(h);
    // Sampled after the setup, so handles that belong to the open view are not mistaken for a
    // leak.
    const size_t handles = runtime::liveHandles();
    int ticks = 0;
    plugin::TimerTick tick;
    // When the row asks for no tick, the callback stays empty, and that is the argument being
    // refused.
    if (c.tick) tick = [&ticks] { ++ticks; };
    core::Result<plugin::TimerStop> r = h.Editor().ctx.StartTimer(c.interval, tick);
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_TRUE(r.Err().Is(c.want)) << c.what << ": " << r.Err().String();
    EXPECT_EQ(h.frame.registrations, c.registrations) << c.what;
    EXPECT_TRUE(h.frame.timers.empty()) << c.what;
    EXPECT_EQ(h.frame.loopRefs, 0) << c.what << ": nothing is kept from the host";
    EXPECT_EQ(runtime::liveHandles(), handles) << c.what << ": no tick handle is left";
  }
}

// Timers may be started while the attach is still running, before its outcome is known. If it then
// fails, the host will not call removed, so the view must stop them itself.
TEST(EditorView, AFailedAttachStopsTheTimersItStarted) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  ASSERT_EQ(h.view->vtbl->setFrame(h.view, &h.frame), kResultOk);
  int ticks = 0;
  h.Editor().duringAttach = [&](FakeEditor& e) {
    ASSERT_TRUE(e.ctx.StartTimer(16ms, [&] { ++ticks; }).Ok());
    e.attachError = ErrInvalidArgument;
  };
  EXPECT_EQ(h.view->vtbl->attached(h.view, kParent, kPlatformTypeX11EmbedWindowID), kResultFalse);
  // One registration proves the timer really started, so the empty list below means it was
  // stopped.
  EXPECT_EQ(h.frame.registrations, 1);
  EXPECT_TRUE(h.frame.timers.empty());
  EXPECT_EQ(h.frame.loopRefs, 0);
}

// A host may drop an attached view without calling removed. The last release must then detach the
// editor, stop its timer and let go of the frame.
TEST(EditorView, TheLastReleaseOfAnAttachedViewRemovesTheEditor) {
  FakeFrame frame;
  Calls calls;
  const size_t handles = runtime::liveHandles();
  {
    ViewHost h;
    ASSERT_NE(h.Open(), nullptr);
    // The editor's log goes with the editor, so it is copied to this list on destruction. The list
    // is declared outside the block and therefore outlives the editor.
    h.Editor().callsAtDestruction = &calls;
    ASSERT_EQ(h.view->vtbl->setFrame(h.view, &frame), kResultOk);
    ASSERT_EQ(h.view->vtbl->attached(h.view, kParent, kPlatformTypeX11EmbedWindowID), kResultTrue);
    int ticks = 0;
    ASSERT_TRUE(h.StartTimer(16ms, &ticks).Ok());
    // One handle belongs to the timer; the other came with opening the host and its view.
    EXPECT_EQ(runtime::liveHandles(), handles + 2);
    Release(h.view);
    h.view = nullptr;
    ASSERT_EQ(calls.size(), 2u) << "the editor is gone with the view";
    EXPECT_EQ(calls[1], "Remove");
    std::vector<std::string_view> methods;
    for (const plugin::HostCall& c : h.proc->calls) methods.push_back(c.Method);
    // The implied removal is traced under the same name as a call from the host, so the
    // processor's trace ends the same way in both cases.
    EXPECT_EQ(methods.back(), "IPlugView.removed");
  }
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(frame.loopRefs, 0);
  EXPECT_EQ(frame.refs, 0);
  EXPECT_EQ(runtime::liveHandles(), handles);
}

// The first tick throws. The exception must stop at the boundary and be logged with its message,
// since it may not pass into the host's timer code, and the timer must stay registered for the
// next tick.
TEST(EditorView, ATickThatFailsIsReportedAndTheNextOneRuns) {
  ViewHost h;
  h.Attach();
  int ticks = 0;
  ASSERT_TRUE(h.Editor()
                  .ctx.StartTimer(16ms,
                                  [&] {
                                    if (++ticks == 1) throw std::runtime_error("test: tick failed on purpose");
                                  })
                  .Ok());
  ::testing::internal::CaptureStderr();
  h.frame.Fire();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("pelmor: panic in PlugViewTimerTick: test: tick failed on purpose"), std::string::npos) << log;
  h.frame.Fire();
  EXPECT_EQ(ticks, 2);
}

// Stopping from inside the tick unregisters the handler while it is still running. The second Fire
// then finds no timer, so the count stays at 1.
TEST(EditorView, ATickMayStopItsOwnTimer) {
  ViewHost h;
  h.Attach();
  int ticks = 0;
  // Captured by reference because the stop function is known only once StartTimer returns. It is
  // filled in before the first Fire, so the tick never calls an empty function.
  plugin::TimerStop stop;
  core::Result<plugin::TimerStop> r = h.Editor().ctx.StartTimer(16ms, [&] {
    ++ticks;
    stop();
  });
  ASSERT_TRUE(r.Ok());
  stop = *r;
  h.frame.Fire();
  h.frame.Fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(h.frame.timers.empty());
}

// Edits made through the context must reach the host's component handler in the order they were
// made and also update the value the editor reads back.
TEST(EditorView, TheEditorReachesParametersAndTheDirtyFlagThroughItsContext) {
  ViewHost h;
  ASSERT_NE(h.Open(), nullptr);
  FakeHandler handler;
  handler.offersHandler2 = true;
  ASSERT_EQ(h.inst.controller->vtbl->setComponentHandler(h.inst.controller, &handler), kResultOk);
  const plugin::EditorContext& ctx = h.Editor().ctx;
  ASSERT_TRUE(ctx.Parameters->BeginEdit(kGain).Ok());
  ASSERT_TRUE(ctx.Parameters->PerformEdit(kGain, 0.25).Ok());
  ASSERT_TRUE(ctx.Parameters->EndEdit(kGain).Ok());
  EXPECT_EQ(ctx.Parameters->Normalized(kGain), (std::pair<double, bool>{0.25, true}));
  EXPECT_TRUE(ctx.MarkDirty().Ok());
  std::vector<std::string> seen;
  for (const FakeHandler::Call& c : handler.calls) seen.push_back(c.what);
  EXPECT_EQ(seen, (std::vector<std::string>{"beginEdit", "performEdit", "endEdit", "setDirty"}));
  // Marking the state dirty needs the optional second handler interface. Once the host stops
  // offering it, the next call answers ErrNotImplemented.
  handler.offersHandler2 = false;
  EXPECT_TRUE(ctx.MarkDirty().Is(ErrNotImplemented));
  // The handler was declared after h and is destroyed first, so the controller has to let go of it
  // here.
  ASSERT_EQ(h.inst.controller->vtbl->setComponentHandler(h.inst.controller, nullptr), kResultOk);
}

// Two views of one instance, each with its own editor, and the host's
// component handler.
struct TwoViews {
  // Uses EXPECT because ASSERT returns from the function, which a constructor does not allow. Each
  // editor is fetched right after its view is created: the processor exposes the latest one, so
  // fetching both at the end would give the second editor twice.
  TwoViews() {
    EXPECT_EQ(inst.controller->vtbl->setComponentHandler(inst.controller, &handler), kResultOk);
    for (View* v : {&a, &b}) {
      v->view = inst.controller->vtbl->createView(inst.controller, kEditorViewType);
      EXPECT_NE(v->view, nullptr);
      v->editor = proc->Full();
      EXPECT_EQ(v->view->vtbl->setFrame(v->view, &frame), kResultOk);
    }
  }
  // Releases the views while the handler is still set, so that any gesture left open can still be
  // ended with the host. A view that a test released itself is null and is skipped.
  ~TwoViews() {
    for (View* v : {&a, &b}) {
      if (v->view != nullptr) Release(v->view);
    }
    EXPECT_EQ(inst.controller->vtbl->setComponentHandler(inst.controller, nullptr), kResultOk);
  }
  struct View {
    IPlugView* view = nullptr;
    FullEditor* editor = nullptr;
    const plugin::EditorParams& params() const { return *editor->ctx.Parameters; }
    tresult attach() const { return view->vtbl->attached(view, kParent, kPlatformTypeX11EmbedWindowID); }
  };
  // What the host heard, as "beginEdit 1", "performEdit 1 0.5", "endEdit 1".
  Calls heard() const {
    Calls out;
    for (const FakeHandler::Call& c : handler.calls) {
      out.push_back(c.what == "performEdit" ? core::Format("%s %d %v", c.what, c.id, c.value)
                                            : core::Format("%s %d", c.what, c.id));
    }
    return out;
  }

  Instance inst{kEditorID};
  EditorProcessor* proc = editorPlugin->last.load();
  FakeFrame frame;
  FakeHandler handler;
  View a, b;
};

// The host should see one gesture per parameter however many views edit it. The first begin and
// the last end are passed on, the ones between are not, and every value is.
TEST(EditorView, TwoViewsOfOneInstanceMakeOneHostGesturePerParameter) {
  TwoViews t;
  ASSERT_EQ(t.a.attach(), kResultTrue);
  ASSERT_EQ(t.b.attach(), kResultTrue);
  // A drags the parameter while the host sends a key through B, which steps it.
  t.b.editor->duringKey = [](FullEditor& e) {
    const plugin::EditorParams& p = *e.ctx.Parameters;
    ASSERT_TRUE(p.BeginEdit(kGain).Ok());
    ASSERT_TRUE(p.PerformEdit(kGain, 0.7).Ok());
    ASSERT_TRUE(p.EndEdit(kGain).Ok());
  };
  ASSERT_TRUE(t.a.params().BeginEdit(kGain).Ok());
  ASSERT_TRUE(t.a.params().PerformEdit(kGain, 0.6).Ok());
  ASSERT_EQ(t.b.view->vtbl->onKeyDown(t.b.view, 0, KEY_UP, 0), kResultTrue);
  ASSERT_TRUE(t.a.params().PerformEdit(kGain, 0.8).Ok());
  EXPECT_EQ(t.heard(), (Calls{"beginEdit 1", "performEdit 1 0.6", "performEdit 1 0.7", "performEdit 1 0.8"}))
      << "the host's gesture stays open while A drags";
  // A holds the last open gesture, so this end reaches the host as the fifth and final call.
  ASSERT_TRUE(t.a.params().EndEdit(kGain).Ok());
  EXPECT_EQ(t.heard().back(), "endEdit 1");
  EXPECT_EQ(t.heard().size(), 5u);
}

// A view that goes while its editor holds a gesture open: the host gets its
// endEdit then, unless the other view still holds a gesture on the parameter.
TEST(EditorView, AViewThatGoesEndsTheGesturesItsEditorLeftOpen) {
  struct Case {
    const char* what;
    std::function<void(TwoViews::View&)> go;  // opens a gesture on Gain and lets the view go
  };
  auto begin = [](const TwoViews::View& v) { ASSERT_TRUE(v.params().BeginEdit(kGain).Ok()); };
  // The four ways to lose a view differ in who ends the gesture: an explicit removed, the last
  // release with or without an attachment, or a failing attach. The third row also shows that an
  // editor may open a gesture before it is attached.
  const Case cases[] = {
      {"removed",
       [&](TwoViews::View& v) {
         ASSERT_EQ(v.attach(), kResultTrue);
         begin(v);
         ASSERT_EQ(v.view->vtbl->removed(v.view), kResultTrue);
       }},
      {"released while attached",
       [&](TwoViews::View& v) {
         ASSERT_EQ(v.attach(), kResultTrue);
         begin(v);
         Release(v.view);
         v.view = nullptr;
       }},
      {"released without an attach",
       [&](TwoViews::View& v) {
         begin(v);
         Release(v.view);
         v.view = nullptr;
       }},
      {"an attach that fails after the gesture opened",
       [&](TwoViews::View& v) {
         v.editor->duringAttach = [&](FakeEditor& e) {
           begin(v);
           e.attachError = ErrInvalidArgument;
         };
         // The gesture opens during the attach and the error follows, so by the time this returns
         // the gesture must already be ended.
         ASSERT_EQ(v.attach(), kResultFalse);
       }},
  };
  for (const Case& c : cases) {
    for (bool otherHolds : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (otherHolds ? ", the other view holding the parameter" : ""));
      // A new pair for each round, so the list of host calls starts out empty.
      TwoViews t;
      if (otherHolds) {
        ASSERT_TRUE(t.b.params().BeginEdit(kGain).Ok());
      }
      c.go(t.a);
      if (!otherHolds) {
        EXPECT_EQ(t.heard(), (Calls{"beginEdit 1", "endEdit 1"}));
        continue;
      }
      // B opened the gesture, so A's begin was not sent, and A's departure must not end what B
      // still holds. The endEdit follows when B ends its own.
      EXPECT_EQ(t.heard(), (Calls{"beginEdit 1"}));
      ASSERT_TRUE(t.b.params().EndEdit(kGain).Ok());
      EXPECT_EQ(t.heard(), (Calls{"beginEdit 1", "endEdit 1"}));
    }
  }
}

TEST(EditorView, AStaleHandleIsAFatalErrorAnsweredAtTheBoundary) {
  // The value 2 to the power of 50 matches no live view or timer. Both entry points must catch the
  // failed lookup themselves, because an exception may not cross into the host.
  const runtime::ViewHandle stale = runtime::ViewHandle{1} << 50;
  ::testing::internal::CaptureStderr();
  ViewRect r{};
  EXPECT_EQ(runtime::PlugViewGetSize(stale, &r), kResultFalse);
  // Returns nothing, so the log line checked below is the only sign that the lookup failed.
  runtime::PlugViewTimerTick(stale);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("pelmor: panic in PlugViewGetSize: view: view handle"), std::string::npos) << log;
  EXPECT_NE(log.find("pelmor: panic in PlugViewTimerTick: view: timer handle"), std::string::npos) << log;
}

}  // namespace
}  // namespace pelmor::testing
