/*
 * Tests ownership between components. A component built with an owner joins that owner's list, in
 * order of creation. Destroying an owner frees what it owns, starting with the one added last, and
 * each of those frees its own components in turn. A component freed early leaves its owner's list,
 * and a failed construction leaves no entry behind.
 */
#include "veredav/platform/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "veredav/platform/Exceptions.h"

namespace vrd {
namespace {

// Records its destruction in a log.
class TProbe : public TComponent {
 public:
  TProbe(TComponent* AOwner, std::string AId, std::vector<std::string>& ALog)
      : TComponent(AOwner), FId(std::move(AId)), FLog(ALog) {}
  // This body runs before the TComponent base destructor, so a probe logs itself before the
  // components it owns.
  ~TProbe() override { FLog.push_back(FId); }

 private:
  std::string FId;
  std::vector<std::string>& FLog;
};

class TFailing : public TComponent {
 public:
  explicit TFailing(TComponent* AOwner) : TComponent(AOwner) { throw std::runtime_error("no"); }
};

TEST(TComponent, OwnerFreesWhatItOwnsLastFirst) {
  std::vector<std::string> log;
  {
    auto root = std::make_unique<TProbe>(nullptr, "root", log);
    // These are never deleted by the test; root and a must free them.
    auto* a = new TProbe(root.get(), "a", log);
    new TProbe(a, "a1", log);
    new TProbe(root.get(), "b", log);
    EXPECT_EQ(root->GetComponentCount(), 2);
    EXPECT_EQ(root->GetComponents(0), a);
    EXPECT_EQ(a->GetOwner(), root.get());
    EXPECT_EQ(root->GetOwner(), nullptr);
    EXPECT_THROW(root->GetComponents(2), EListError);
  }
  // Root logs first, then b (the last added), then a, and a's destructor is followed by a1.
  EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a1"}));
}

TEST(TComponent, FreedBeforeItsOwnerLeavesTheList) {
  std::vector<std::string> log;
  TProbe root(nullptr, "root", log);
  auto* a = new TProbe(&root, "a", log);
  auto* b = new TProbe(&root, "b", log);
  // Deleting a removes it from root's list, so root neither frees it again nor counts it.
  delete a;
  ASSERT_EQ(root.GetComponentCount(), 1);
  EXPECT_EQ(root.GetComponents(0), b);
  root.DestroyComponents();
  EXPECT_EQ(root.GetComponentCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(TComponent, FailedConstructionLeavesTheOwnerClean) {
  TComponent root(nullptr);
  // The TComponent base is already built when the derived constructor throws, yet the owner must
  // end up with no entry for it.
  EXPECT_THROW(new TFailing(&root), std::runtime_error);
  EXPECT_EQ(root.GetComponentCount(), 0);
}

TEST(TComponent, NameAndTag) {
  TComponent c(nullptr);
  EXPECT_EQ(c.GetName(), u"");
  EXPECT_EQ(c.GetTag(), 0);
  c.SetName(u"Map1");
  c.SetTag(-99999);
  EXPECT_EQ(c.GetName(), u"Map1");
  EXPECT_EQ(c.GetTag(), -99999);
}

}  // namespace
}  // namespace vrd
