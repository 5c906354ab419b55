/*
 * Rejects plug-in info whose ID is empty; no other field is checked.
 */
#include "framework/plugin/plugin_info.h"

namespace pelmor::plugin {

core::Error ValidateUID(const Info& info) {
  if (info.ID.empty()) return ErrEmptyID;
  return {};
}

}  // namespace pelmor::plugin
