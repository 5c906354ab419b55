// A stable sort that allocates nothing, for the audio thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

namespace pelmor::core {

// Sorts `items` by key(item), ascending, keeping the order of equal keys,
// through `scratch`, which holds at least as many elements. Elements are
// moved, never copied or created. Items already in order cost one pass.
template <class T, class Key>
void StableSortBy(std::span<T> items, std::span<T> scratch, Key key) {
  const size_t n = items.size();
  if (n < 2) return;
  T* a = items.data();
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = !(key(a[i]) < key(a[i - 1]));
  if (sorted) return;
  if (n <= 32) {
    for (size_t i = 1; i < n; ++i) {
      T c = std::move(a[i]);
      size_t j = i;
      for (; j > 0 && key(c) < key(a[j - 1]); --j) a[j] = std::move(a[j - 1]);
      a[j] = std::move(c);
    }
    return;
  }
  // Bottom-up merge sort, the runs going back and forth between the arrays;
  // on ties the left run goes first.
  T* src = a;
  T* dst = scratch.data();
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t l = lo, r = mid, o = lo;
      while (l < mid && r < hi) dst[o++] = std::move(key(src[r]) < key(src[l]) ? src[r++] : src[l++]);
      while (l < mid) dst[o++] = std::move(src[l++]);
      while (r < hi) dst[o++] = std::move(src[r++]);
    }
    std::swap(src, dst);
  }
  if (src != a) std::move(src, src + n, a);
}

}  // namespace pelmor::core
