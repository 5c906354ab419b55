/*
 * Checks the font manifest in two stages: the parser on handwritten texts, then the embedded
 * manifest's own entries. The parser accepts some values that the embedded list must not contain,
 * such as a negative size or a digest that is not hexadecimal, so the second stage checks those
 * itself.
 */
#include "panel/fontstore/manifest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pelmor::fontstore {
namespace {

// Exactly 64 characters, the length the parser demands; the error cases use 63 and 65 to miss it
// on either side.
const std::string kDigest(64, 'a');

TEST(ParseManifest, ReadsEntriesInFileOrderSkippingBlankAndCommentLines) {
  // Mixes the separators a line may have: runs of spaces, tabs, a leading tab, trailing blanks and
  // a CRLF ending. None of them may end up in a field.
  const std::string text = "# fonts\n\n   # indented comment\n" + kDigest +
                           "  1234  one/A.ttf  staged/one/A.ttf\r\n"
                           "\t" +
                           std::string(64, 'Z') + "\t-7\ttwo/B.otf\tstaged/two/B.otf   \n   \n";
  core::Result<std::vector<Entry>> got = ParseManifest(text);
  ASSERT_TRUE(got.Ok()) << got.Err().Text();
  const std::vector<Entry> want = {
      {kDigest, 1234, "one/A.ttf", "staged/one/A.ttf"},
      {std::string(64, 'Z'), -7, "two/B.otf", "staged/two/B.otf"},  // digest not checked to be hexadecimal
  };
  EXPECT_EQ(*got, want);
  EXPECT_TRUE(ParseManifest("").Ok());
  EXPECT_TRUE(ParseManifest("# only a comment").Value().empty());
}

TEST(ParseManifest, NamesTheFaultyLineCountingEveryLine) {
  const std::string good = kDigest + " 10 a b\n";
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"# c\n\n" + kDigest + " 10 a\n",
       "fontstore: manifest line 3: want SHA-256, size, store path and staged path"},
      {good + std::string(63, 'a') + " 10 a b\n",
       "fontstore: manifest line 2: want SHA-256, size, store path and staged path"},
      {good + kDigest + "b 10 a b\n", "fontstore: manifest line 2: want SHA-256, size, store path and staged path"},
      {kDigest + " 10 a b c\n", "fontstore: manifest line 1: want SHA-256, size, store path and staged path"},
      {"#\n#\n#\n" + kDigest + " 12x a b\n", "fontstore: manifest line 4: parsing \"12x\": invalid syntax"},
      {kDigest + " 1.5 a b", "fontstore: manifest line 1: parsing \"1.5\": invalid syntax"},
      {kDigest + " +-5 a b", "fontstore: manifest line 1: parsing \"+-5\": invalid syntax"},
      {kDigest + " 9223372036854775808 a b",
       "fontstore: manifest line 1: parsing \"9223372036854775808\": value out of range"},
  };
  for (const Case& c : cases) {
    core::Result<std::vector<Entry>> got = ParseManifest(c.text);
    ASSERT_FALSE(got.Ok()) << c.text;
    EXPECT_EQ(got.Err().Text(), c.want) << c.text;
  }
  // A single leading plus is accepted, unlike "+-5" above, and the lowest int64_t still fits.
  EXPECT_EQ(ParseManifest(kDigest + " +42 a b").Value().at(0).Size, 42);
  EXPECT_EQ(ParseManifest(kDigest + " -9223372036854775808 a b").Value().at(0).Size, INT64_MIN);
}

TEST(EmbeddedManifest, Lists22FontFilesEachStagedUnderItsStorePath) {
  const std::vector<Entry>& entries = Manifest();
  ASSERT_EQ(entries.size(), 22u);
  std::set<std::string> stores;
  for (const Entry& e : entries) {
    EXPECT_EQ(e.SHA256.find_first_not_of("0123456789abcdef"), std::string::npos) << e.Store;
    EXPECT_GT(e.Size, 0) << e.Store;
    EXPECT_EQ(e.Staged, "assets/fonts/staged/" + e.Store);
    stores.insert(e.Store);
  }
  // A set drops duplicates, so equal counts prove that no store path is listed twice.
  EXPECT_EQ(stores.size(), entries.size());
}

}  // namespace
}  // namespace pelmor::fontstore
