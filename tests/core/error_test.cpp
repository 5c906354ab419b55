/*
 * Covers error values and results that hold either a value or an error. Fixed kinds turn into
 * errors, wrapping puts text in front of them, and Is looks through wraps and joins for the kind
 * underneath. An empty error means success, and it converts to false, so a true error is a
 * failure.
 */
#include "core/error.h"

#include <gtest/gtest.h>

#include "core/format.h"
#include "core/result.h"

namespace pelmor::core {
namespace {

constexpr ErrorKind kInvalidFormat{"state: invalid format", -10};
constexpr ErrorKind kShortRead{"short read", -4};

TEST(Error, EmptyIsSuccessAndSentinelsCarryTheirText) {
  Error ok;
  EXPECT_TRUE(ok.Ok());
  EXPECT_FALSE(ok);
  Error e = kInvalidFormat;
  EXPECT_FALSE(e.Ok());
  EXPECT_EQ(e.Text(), "state: invalid format");
  EXPECT_TRUE(Is(e, kInvalidFormat));
  EXPECT_FALSE(Is(e, kShortRead));
  EXPECT_FALSE(Is(ok, kShortRead));
}

TEST(Error, WrappedErrorsKeepTheCauseKindAndCode) {
  const Error inner = Error::Wrap("read header", kShortRead);
  // The verb %w makes inner the cause, so outer is two wraps away from kShortRead and still
  // reports its code, -4.
  const Error outer = Errorf("set component state: %w", inner);
  EXPECT_EQ(outer.Text(), "set component state: read header: short read");
  EXPECT_TRUE(Is(outer, kShortRead));
  EXPECT_FALSE(Is(outer, kInvalidFormat));
  EXPECT_EQ(outer.Code(), -4);
  EXPECT_EQ(outer.Cause().Text(), "read header: short read");
  // A sentinel passed as it is wraps too.
  const Error direct = Errorf("load %s: %w", "bank", kShortRead);
  EXPECT_EQ(direct.Text(), "load bank: short read");
  EXPECT_TRUE(Is(direct, kShortRead));
  // %v prints the text but does not wrap.
  EXPECT_FALSE(Is(Errorf("note: %v", inner), kShortRead));
}

TEST(Error, JoinSeparatesTextsByNewlinesAndTestsAsEveryPart) {
  // Empty parts add neither text nor a newline: four parts give two lines here, and a join of
  // nothing but empty errors is itself a success.
  const Error j = Error::Join({Error{}, kShortRead, Error{}, Error::Wrap("x", kInvalidFormat)});
  EXPECT_EQ(j.Text(), "short read\nx: state: invalid format");
  EXPECT_TRUE(Is(j, kShortRead));
  EXPECT_TRUE(Is(j, kInvalidFormat));
  EXPECT_TRUE(Error::Join({Error{}, Error{}}).Ok());
}

TEST(Result, HoldsAValueOrAnError) {
  Result<int> good = 5;
  ASSERT_TRUE(good.Ok());
  EXPECT_EQ(*good, 5);
  Result<int> bad = kShortRead;
  ASSERT_FALSE(bad.Ok());
  EXPECT_TRUE(Is(bad.Err(), kShortRead));
  // Asking a failed result for its value throws instead of returning a default.
  EXPECT_THROW(bad.Value(), FatalError);
}

}  // namespace
}  // namespace pelmor::core
