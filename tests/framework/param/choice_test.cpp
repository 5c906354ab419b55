/*
 * Choice parameters are checked here from both ends: the built parameter, and the formatter and
 * parser that can also be made on their own from a list of options. Option values become the plain
 * range with one step between neighbours, so they must be consecutive. Formatting turns a plain
 * value into a name, and parsing turns a name or alias back into a plain value, which the
 * parameter then normalizes.
 */
#include "framework/param/choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/errors.h"

namespace pelmor::param {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The third option has non-ASCII letters in both its name and its alias, so case folding is tested
// beyond ASCII.
std::vector<ChoiceOption> Shelves() {
  return {{0, "Low Shelf", {"ls", "low"}}, {1, "High Shelf", {"hs"}}, {2, "Äpfel", {"ÉTÉ"}}};
}

TEST(Choice, BuildsAListParameterOverItsOptions) {
  auto [p, err] = Choice(4, "Filter", Shelves()).TryBuild();
  ASSERT_FALSE(err) << err.Text();
  EXPECT_EQ(p->Min, 0);
  EXPECT_EQ(p->Max, 2);
  EXPECT_EQ(p->StepCount, 2);
  EXPECT_EQ(p->Flags, kCanAutomate | kIsList);
  EXPECT_EQ(p->DefaultValue, 0);
  // Normalized 0.5 over two steps is plain 1, the second option.
  EXPECT_EQ(p->FormatValue(0.5), "High Shelf");
  // The parser finds plain value 2, and ParseValue returns it normalized: 2 / 2 = 1.
  EXPECT_EQ(*p->ParseValue("äPFEL"), 1);

  EXPECT_TRUE(Choice(6, "Gaps", {{0, "A", {}}, {5, "B", {}}}).TryBuild().second.Is(ErrInvalidStepCount))
      << "non-consecutive values fail validation";

  // Without options an error is reported, yet the parameter can still be used: it keeps a range up
  // to 1 and formats as empty text.
  auto [none, noneErr] = Choice(7, "Empty", {}).TryBuild();
  EXPECT_EQ(noneErr.Text(), "\"Empty\": choice parameter requires at least one option");
  EXPECT_TRUE(noneErr.Is(ErrNoOptions));
  EXPECT_EQ(none->FormatValue(1), "");
  EXPECT_EQ(none->Max, 1);
}

TEST(Choice, FormatsByExactValueThenByTruncatedIndex) {
  FormatFunc format = ChoiceFormatter({{0, "Off", {}}, {1, "On", {}}});
  struct Case {
    double plain;
    const char* text;
  };
  // When no value matches exactly, the plain value is cut towards zero and used as a list index:
  // 1.7 gives 1, -0.5 gives 0. NaN, infinities and indexes outside the list give "Unknown".
  const Case cases[] = {{0, "Off"},      {1, "On"},       {1.7, "On"},       {0.3, "Off"},       {5, "Unknown"},
                        {-0.5, "Off"},   {-1, "Unknown"}, {kNaN, "Unknown"}, {kInf, "Unknown"}, {2, "Unknown"}};
  for (const Case& c : cases) EXPECT_EQ(format(c.plain), c.text) << c.plain;

  // With values starting at 1, value and index disagree, which shows which one is tried first: 2
  // would be past the end as an index.
  FormatFunc shifted = ChoiceFormatter({{1, "One", {}}, {2, "Two", {}}});
  EXPECT_EQ(shifted(2), "Two") << "exact value wins over the index";
  EXPECT_EQ(shifted(0), "One") << "index 0 when no value matches";
}

TEST(Choice, ParsesNamesIgnoringCaseAndAliasesAfterTrimming) {
  ParseFunc parse = ChoiceParser(Shelves());
  struct Case {
    const char* text;
    double value;  // NaN: no match
  };
  const Case cases[] = {
      {"Low Shelf", 0},   {"low shelf", 0}, {"HIGH SHELF", 1}, {"äpfel", 2},     {"ÄPFEL", 2},
      {" Low Shelf", kNaN} /* a name with blanks matches only through an alias */,
      {"  LS\t", 0},      {"Hs", 1},        {" été ", 2},      {"low", 0},       {"", kNaN},
      {"shelf", kNaN},    {"Low Shelf x", kNaN},
  };
  for (const Case& c : cases) {
    auto r = parse(c.text);
    if (std::isnan(c.value)) {
      ASSERT_FALSE(r.Ok()) << '"' << c.text << '"';
      EXPECT_TRUE(r.Err().Is(ErrUnknownOption));
      // The message repeats the text as typed, with its blanks, not the trimmed form used for
      // aliases.
      EXPECT_EQ(r.Err().Text(), std::string("unknown option: ") + c.text);
    } else {
      ASSERT_TRUE(r.Ok()) << '"' << c.text << '"';
      EXPECT_EQ(*r, c.value) << c.text;
    }
  }
  auto aliasOnly = ChoiceParser({{0, "Alpha", {"Alpha"}}});
  EXPECT_EQ(*aliasOnly(" alpha "), 0) << "a trimmed name matches when it is also an alias";
}

}  // namespace
}  // namespace pelmor::param
