/*
 * A gesture count stays in the map only while it is above zero: the first open creates it, and the
 * close that reaches zero erases it.
 */
#include "runtime/gestures.h"

#include <cstddef>

namespace pelmor::runtime {

bool openGestures::open(uint32_t id) { return ++counts_[id] == 1; }

bool openGestures::close(uint32_t id) {
  const auto it = counts_.find(id);
  if (it == counts_.end()) return false;
  if (--it->second == 0) counts_.erase(it);
  return true;
}

std::vector<uint32_t> openGestures::takeAll() {
  std::vector<uint32_t> all;
  for (const auto& [id, n] : counts_) all.insert(all.end(), static_cast<std::size_t>(n), id);
  counts_.clear();
  return all;
}

}  // namespace pelmor::runtime
