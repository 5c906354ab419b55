// What a plug-in class tells the factory about itself.
#pragma once

#include <string>

#include "core/error.h"

namespace pelmor::plugin {

inline constexpr core::ErrorKind ErrEmptyID{"plugin ID cannot be empty"};

struct Info {
  std::string ID;  // stable: the class id is derived from it
  std::string Name;
  std::string Version;
  std::string Vendor;
  std::string Category;  // VST3 sub-categories, e.g. "Fx|Spatial"
};

// ErrEmptyID for an empty ID.
core::Error ValidateUID(const Info& info);

}  // namespace pelmor::plugin
