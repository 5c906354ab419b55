/*
 * Compares StableSortBy with std::stable_sort on the same keys, over empty, short, long, tied and
 * already ordered inputs. Each item carries its starting index, so a swap of two equal keys is
 * visible in the result.
 */
#include "core/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace pelmor::core {
namespace {

// Move-only, so the sort cannot copy; `tag` records the original position.
struct item {
  int key = 0;
  std::unique_ptr<int> tag;
};

// Reads through every tag, so an item that was moved from and never refilled would be a null
// dereference here.
std::vector<std::pair<int, int>> keysAndTags(const std::vector<item>& v) {
  std::vector<std::pair<int, int>> out;
  for (const item& i : v) out.emplace_back(i.key, *i.tag);
  return out;
}

TEST(StableSortBy, OrdersByKeyKeepingEqualKeysInTheirOrder) {
  // The fixed seed makes a failing case repeat.
  std::mt19937 rng(7);
  struct Case {
    const char* what;
    size_t n;
    int keys;  // keys drawn from 0..keys-1; 0: already ascending, -1: descending
  };
  const Case cases[] = {{"empty", 0, 5},           {"one", 1, 5},           {"two", 2, 2},
                        {"short", 31, 4},          {"at the short limit", 32, 1000},
                        {"past it", 33, 3},        {"many ties", 1000, 3},  {"few ties", 5000, 100000},
                        {"ascending", 3000, 0},    {"descending", 3000, -1}};
  for (const Case& c : cases) {
    std::vector<item> items(c.n), scratch(c.n);
    for (size_t i = 0; i < c.n; ++i) {
      const int key = c.keys > 0 ? static_cast<int>(rng() % static_cast<unsigned>(c.keys))
                                 : (c.keys == 0 ? static_cast<int>(i) : -static_cast<int>(i));
      items[i] = {key, std::make_unique<int>(static_cast<int>(i))};
    }
    // Taken before the sort, since the items cannot be copied and are reordered in place.
    std::vector<std::pair<int, int>> want = keysAndTags(items);
    // Compares keys alone so that ties keep index order: keys 2, 0, 2 become (0,1), (2,0), (2,2).
    std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first < b.first; });
    StableSortBy(std::span(items), std::span(scratch), [](const item& i) { return i.key; });
    EXPECT_EQ(keysAndTags(items), want) << c.what;
  }
}

}  // namespace
}  // namespace pelmor::core
