// Product and class registration: what the module offers the host's factory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "framework/plugin/contract.h"
#include "framework/plugin/product.h"
#include "vst3/types.h"

namespace pelmor::runtime {

struct FactoryInfo {
  std::string Vendor;
  std::string URL;
  std::string Email;

  bool Empty() const { return Vendor.empty() && URL.empty() && Email.empty(); }
};

// One registered class, as the factory serves it.
struct FactoryClass {
  std::shared_ptr<const plugin::Plugin> plugin;
  vst3::Uid cid;
  std::string name;
};

struct Product {
  std::string Name;  // prefixes registration errors
  FactoryInfo Factory;
  std::vector<std::shared_ptr<const plugin::Plugin>> Classes;

  // The format-neutral product, with its vendor as the factory information.
  static Product From(const plugin::Product& product);

  // Nothing to do for an empty class list. Otherwise replaces the factory
  // information (unless it is entirely empty) and registers the classes;
  // errors read "<Name>: <cause>".
  core::Error Register() const;
  // Register; an error is fatal (a faulty product definition).
  void MustRegister() const;
};

// Validates the plug-ins, derives their class ids and publishes the list with
// one atomic store, replacing any earlier one; on failure nothing is published.
core::Error RegisterClasses(const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins);

// The published class list (empty before registration). Read-only after start-up.
const std::vector<FactoryClass>& FactoryClasses();
// The factory information: "Pelmor" defaults until a product replaces it.
FactoryInfo GlobalFactoryInfo();
void SetFactoryInfo(FactoryInfo info);

// For tests: forget every registration and restore the default factory information.
void ResetRegistrationForTesting();

}  // namespace pelmor::runtime
