// What a module offers in every format: the product's name, its vendor and
// its plug-in classes. Each format derives its own identities from it (the
// VST3 runtime the class ids from each class's Info.ID).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/plugin/contract.h"

namespace pelmor::plugin {

struct VendorInfo {
  std::string Name;
  std::string URL;
  std::string Email;
};

struct Product {
  std::string Name;
  VendorInfo Vendor;
  std::vector<std::shared_ptr<const Plugin>> Classes;
};

}  // namespace pelmor::plugin
