/*
 * Builds the class list that the factory serves and keeps the vendor information beside it.
 * Registration fills a private list, and only when every plug-in has passed does one atomic
 * pointer move to it, so readers take no lock and see either the earlier list or the complete new
 * one. The vendor information is copied in and out under a mutex of its own, so the two do not
 * change as one step.
 */
#include "runtime/product.h"

#include <atomic>
#include <mutex>

#include "core/fatal.h"
#include "core/format.h"
#include "runtime/class_id.h"

namespace pelmor::runtime {
namespace {

FactoryInfo defaultFactoryInfo() { return {"Pelmor", "https://pelmor.dev", "support@pelmor.dev"}; }

std::mutex infoMu;
FactoryInfo& factoryInfo() {
  static FactoryInfo info = defaultFactoryInfo();
  return info;
}

const std::vector<FactoryClass> noClasses;
std::atomic<const std::vector<FactoryClass>*> published{&noClasses};
// Published lists stay alive for the life of the process: readers hold plain
// references into them without any lock.
std::mutex keepMu;
std::vector<std::unique_ptr<const std::vector<FactoryClass>>>& kept() {
  static std::vector<std::unique_ptr<const std::vector<FactoryClass>>> lists;
  return lists;
}

}  // namespace

core::Error RegisterClasses(const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins) {
  if (plugins.empty()) return core::Errorf("register classes: at least one plugin is required");
  auto list = std::make_unique<std::vector<FactoryClass>>();
  for (size_t i = 0; i < plugins.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!plugins[i]) return core::Errorf("register class %d: plugin is nil", index);
    const plugin::Info info = plugins[i]->GetInfo();
    if (core::Error err = plugin::ValidateUID(info)) return core::Errorf("register class %d: %w", index, err);
    const vst3::Uid cid = GenerateDeterministicUID(info.ID);
    // Compares the derived class ids rather than the ID strings, so different strings that gave
    // the same class id would be refused too.
    for (const FactoryClass& earlier : *list) {
      if (earlier.cid == cid) return core::Errorf("register class %d: duplicate class ID for %q", index, info.ID);
    }
    list->push_back(FactoryClass{plugins[i], cid, info.Name});
  }
  std::lock_guard lock(keepMu);
  // The release store pairs with the acquire load in FactoryClasses, so a reader that sees the
  // pointer also sees the filled list. Moving the owner into kept() does not move the vector, so
  // the address stays valid.
  published.store(list.get(), std::memory_order_release);
  kept().push_back(std::move(list));
  return {};
}

const std::vector<FactoryClass>& FactoryClasses() { return *published.load(std::memory_order_acquire); }

FactoryInfo GlobalFactoryInfo() {
  std::lock_guard lock(infoMu);
  return factoryInfo();
}

void SetFactoryInfo(FactoryInfo info) {
  std::lock_guard lock(infoMu);
  factoryInfo() = std::move(info);
}

Product Product::From(const plugin::Product& product) {
  return {product.Name, {product.Vendor.Name, product.Vendor.URL, product.Vendor.Email}, product.Classes};
}

core::Error Product::Register() const {
  if (Classes.empty()) return {};
  if (!Factory.Empty()) SetFactoryInfo(Factory);
  if (core::Error err = RegisterClasses(Classes)) return core::Errorf("%s: %w", Name, err);
  return {};
}

void Product::MustRegister() const {
  if (core::Error err = Register()) core::Fatal(err.String());
}

void ResetRegistrationForTesting() {
  // Only the pointer goes back to the empty list; the earlier lists stay in kept(), so references
  // already handed out remain usable.
  published.store(&noClasses, std::memory_order_release);
  SetFactoryInfo(defaultFactoryInfo());
}

}  // namespace pelmor::runtime
