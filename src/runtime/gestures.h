// Open host edit gestures, counted per parameter. An instance keeps one set
// for all its editors, so that the host sees one beginEdit when the first
// gesture on a parameter opens and one endEdit when the last one closes; each
// editor's gateway keeps one of its own, so that the gestures a view leaves
// open when it goes can be closed for it. Used on the UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace pelmor::runtime {

class openGestures {
 public:
  // Counts one more open gesture on `id`; true when it is the first.
  bool open(uint32_t id);
  // Counts one gesture on `id` closed; false when none was open.
  bool close(uint32_t id);
  bool isOpen(uint32_t id) const { return counts_.contains(id); }
  // Every open gesture, an id as often as it is open, in id order; none is
  // left open.
  std::vector<uint32_t> takeAll();

 private:
  std::map<uint32_t, int> counts_;  // ids with at least one open gesture
};

}  // namespace pelmor::runtime
