/*
 * Runs callables through Guarded, which hands back their result, or a given fallback when
 * something is thrown. Stderr is captured around each call, so the report can be compared as text:
 * a head line with the context name and message, then a stack trace. A call that throws nothing
 * must leave stderr empty.
 */
#include "runtime/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/fatal.h"

namespace pelmor::runtime {
namespace {

TEST(Guard, TurnsAnythingThrownIntoOneReportAndTheFallback) {
  struct Case {
    const char* what;
    std::function<int()> fn;
    const char* message;
  };
  const Case cases[] = {
      {"fatal", [] { core::Fatal("runtime: broken invariant"); return 1; }, "runtime: broken invariant"},
      {"std", []() -> int { throw std::out_of_range("index 7"); }, "index 7"},
      {"other", []() -> int { throw 42; }, "unknown exception"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const int got = Guarded("AudioProcess", -1, c.fn);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, -1) << c.what;
    const std::string head = std::string("pelmor: panic in AudioProcess: ") + c.message + "\n";
    EXPECT_EQ(log.rfind(head, 0), 0u) << c.what << ": " << log;
    // The + 1 asks for more than a lone newline after the head line, so a report without trace
    // text fails here.
    EXPECT_GT(log.size(), head.size() + 1) << c.what << ": a stack trace follows";
    EXPECT_EQ(log.back(), '\n');
    EXPECT_NE(log.find("#0 "), std::string::npos) << log;
  }
}

// Kept out of line so that it has a stack frame of its own, whose name the trace test can look
// for.
[[gnu::noinline]] int failDeepInside() {
  core::Fatal("runtime: deep failure");
  return 0;
}

TEST(Guard, TracesTheThreadWhereTheErrorWasRaised) {
  ::testing::internal::CaptureStderr();
  Guarded("ComponentSetActive", 0, [] { return failDeepInside(); });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("pelmor::core::Fatal"), std::string::npos) << log;
  EXPECT_NE(log.find("failDeepInside"), std::string::npos) << log;
}

TEST(Guard, PassesResultsThroughWhenNothingIsThrown) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Guarded("CountClasses", 0, [] { return 3; }), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace pelmor::runtime
