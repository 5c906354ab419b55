/*
 * Checks that a stack trace can name functions with no exported symbol, and that the trace of a
 * thrown exception is found again by the address of the exception object.
 */
#include "core/diagnostics/stack_trace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace pelmor::diagnostics {
namespace {

// Hidden, like every function of the module: only the symbol table names it.
[[gnu::noinline]] std::string traceHere() { return StackTrace(); }

// Inlining would remove the frame that the trace is searched for.
[[gnu::noinline]] void throwFromHere() { throw std::runtime_error("thrown on purpose"); }

TEST(StackTrace, NamesHiddenFunctionsOfTheCallingThread) {
  const std::string trace = traceHere();
  EXPECT_EQ(trace.rfind("#0 ", 0), 0u) << trace;
  EXPECT_NE(trace.find("traceHere"), std::string::npos) << trace;
  EXPECT_NE(trace.back(), '\n');
}

TEST(StackTrace, RecordsWhereTheLastExceptionWasThrown) {
  EXPECT_EQ(ThrowTrace(nullptr), "");
  try {
    throwFromHere();
  } catch (const std::exception& e) {
    // Casting to void pointer yields the start of the complete thrown object, even if its
    // std::exception base lies at an offset.
    const std::string trace = ThrowTrace(dynamic_cast<const void*>(&e));
    EXPECT_NE(trace.find("throwFromHere"), std::string::npos) << trace;
    int other = 0;
    EXPECT_EQ(ThrowTrace(&other), "") << "only the thrown object has a trace";
  }
}

}  // namespace
}  // namespace pelmor::diagnostics
