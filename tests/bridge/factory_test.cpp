/*
 * Calls the plug-in factory through its function tables, as a host does, and checks its reference
 * count, the records it fills in and the instances it creates. GetPluginFactory hands out one
 * shared object while references to it are held, so the tests give back what they take. Outputs
 * are often filled with junk before a call, so that a cleared result proves the call wrote it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_host.h"

namespace pelmor::testing {
namespace {

using namespace vst3;

TEST(Factory, IsOneSharedObjectWithAReferencePerCaller) {
  ASSERT_TRUE(ModuleEntry(nullptr));
  IPluginFactory* a = GetPluginFactory();
  IPluginFactory* b = GetPluginFactory();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Release returns the references left: a and b are one object holding two, so giving one back
  // leaves 1.
  EXPECT_EQ(Release(b), 1u);
  void* obj = nullptr;
  EXPECT_EQ(QueryInterface(a, FUnknown::iid, &obj), kResultOk);
  EXPECT_EQ(obj, a);
  EXPECT_EQ(QueryInterface(a, IPluginFactory::iid, &obj), kResultOk);
  // The object now holds three references, one from GetPluginFactory and two from the successful
  // queries. This refused query adds none, so the releases below count down 2, 1, 0.
  EXPECT_EQ(QueryInterface(a, IPluginFactory2::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(Release(a), 2u);
  EXPECT_EQ(Release(a), 1u);
  EXPECT_EQ(Release(a), 0u);
  IPluginFactory* fresh = GetPluginFactory();  // rebuilt after the last release
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Release(fresh), 0u);
  EXPECT_TRUE(ModuleExit());
}

TEST(Factory, ReportsTheProductsFactoryInfo) {
  IPluginFactory* f = GetPluginFactory();
  PFactoryInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(f->vtbl->getFactoryInfo(f, &info), kResultOk);
  EXPECT_STREQ(info.vendor, "Tarnwick");
  EXPECT_STREQ(info.url, "");
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(f->vtbl->getFactoryInfo(f, nullptr), kInvalidArgument);
  Release(f);
}

TEST(Factory, DescribesEachClassAndZeroesBadRequests) {
  IPluginFactory* f = GetPluginFactory();
  ASSERT_EQ(f->vtbl->countClasses(f), 12);
  PClassInfo info;
  ASSERT_EQ(f->vtbl->getClassInfo(f, 0, &info), kResultOk);
  EXPECT_EQ(Uid::FromBytes(info.cid), ClassID(kEffectID));
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Test Effect");

  struct Case {
    int32 index;
    std::string name;
  };
  // The name field has 64 bytes including its terminator, so 63 characters is the longest name
  // that fits whole.
  for (const Case& c : {Case{4, std::string(63, 'n')}, Case{5, std::string(62, 'u')}}) {
    ASSERT_EQ(f->vtbl->getClassInfo(f, c.index, &info), kResultOk);
    EXPECT_EQ(std::string(info.name), c.name) << c.index;
  }
  // With 12 classes the valid indices are 0 to 11, which makes 12 the first one past the end.
  for (int32 bad : {-1, 12, 1000}) {
    std::memset(&info, 0x55, sizeof info);
    EXPECT_EQ(f->vtbl->getClassInfo(f, bad, &info), kResultFalse) << bad;
    const PClassInfo zero{};
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0) << bad;
  }
  EXPECT_EQ(f->vtbl->getClassInfo(f, 0, nullptr), kInvalidArgument);
  Release(f);
}

TEST(Factory, CreatesInstancesOnlyForValidRequests) {
  IPluginFactory* f = GetPluginFactory();
  const Uid cid = ClassID(kEffectID);
  const Uid unknown = ClassID("dev.pelmor.none");
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(f->vtbl->createInstance(f, cid.data(), IComponent::iid.data(), nullptr), kInvalidArgument);
  EXPECT_EQ(f->vtbl->createInstance(f, nullptr, IComponent::iid.data(), &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(f->vtbl->createInstance(f, cid.data(), nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(f->vtbl->createInstance(f, unknown.data(), IComponent::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  // These counters are static and outlive a single test, so the checks compare against a baseline
  // instead of fixed numbers.
  const int alive = TestProcessor::alive.load();
  const int terminated = TestProcessor::terminatedTotal.load();
  EXPECT_EQ(f->vtbl->createInstance(f, cid.data(), IPlugView::iid.data(), &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(TestProcessor::alive.load(), alive) << "the instance built for the attempt is destroyed";
  EXPECT_EQ(TestProcessor::terminatedTotal.load(), terminated + 1) << "and terminated";

  void* controller = nullptr;
  void* component = nullptr;
  ASSERT_EQ(f->vtbl->createInstance(f, cid.data(), IEditController::iid.data(), &controller), kResultOk);
  ASSERT_EQ(f->vtbl->createInstance(f, cid.data(), IComponent::iid.data(), &component), kResultOk);
  EXPECT_EQ(TestProcessor::alive.load(), alive + 2) << "two independent instances";
  void* base = nullptr;
  // One object may have a different address for each interface, so the controller is asked for its
  // IComponent before comparing. The query adds a reference, which must go back before the
  // controller's own release can reach 0.
  QueryInterface(static_cast<IEditController*>(controller), IComponent::iid, &base);
  EXPECT_NE(base, component);
  Release(static_cast<IComponent*>(base));
  EXPECT_EQ(Release(static_cast<IEditController*>(controller)), 0u);
  EXPECT_EQ(Release(static_cast<IComponent*>(component)), 0u);
  EXPECT_EQ(TestProcessor::alive.load(), alive);
  Release(f);
}

}  // namespace
}  // namespace pelmor::testing
