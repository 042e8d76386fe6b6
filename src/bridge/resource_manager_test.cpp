/*
 * Checks a registry that files int handles under string identifiers and passes them to a deleter
 * when they are unregistered or the registry is destroyed. The deleter notes each released handle
 * in a global list that the fixture empties before each test, so the list shows what was released
 * and in which order. Negative handles make a release fail, and a scripted subclass decides which
 * identifiers are offered.
 */
#include "bridge/resource_manager.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

std::vector<int> g_released;

struct RecordingDeleter {
  void operator()(int handle) const {
    // Thrown before the handle is noted, so a failed release leaves no trace in g_released.
    if (handle < 0) throw std::runtime_error("release failed");
    g_released.push_back(handle);
  }
};

using Manager = ResourceManager<int, RecordingDeleter>;

// Hands out scripted identifiers, to provoke empty and repeated ones.
class ScriptedManager : public Manager {
 public:
  explicit ScriptedManager(std::deque<std::string> ids) : ids_(std::move(ids)) {}

 protected:
  std::string newIdentifier() override {
    // An exhausted script keeps returning "", which lets a test run the manager out of
    // identifiers.
    if (ids_.empty()) return "";
    std::string id = ids_.front();
    ids_.pop_front();
    return id;
  }

 private:
  std::deque<std::string> ids_;
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_released.clear(); }
};

TEST_F(ResourceManagerTest, UnregisterReleasesOnceAndIgnoresUnknownIdentifiers) {
  Manager manager;
  std::string const a = manager.registerResource(1, true);
  std::string const b = manager.register_resource(2);
  EXPECT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  EXPECT_EQ(manager.find(a), 1);
  EXPECT_EQ(manager.find(b), 2);

  manager.unregisterResource(a, true);
  // The repeated call must do nothing, or 1 would be listed twice below.
  manager.unregisterResource(a, true);
  manager.unregister_resource("not-registered");
  EXPECT_EQ(g_released, std::vector<int>{1});
  EXPECT_FALSE(manager.find(a).has_value());
  EXPECT_EQ(manager.size(), 1u);
}

TEST_F(ResourceManagerTest, DestructionReleasesTheRestInIdentifierOrderPastFailures) {
  {
    // Handle 30 gets "c", -1 gets "a" and 20 gets "b". Sorted by identifier, the failing "a" comes
    // first, then 20, then 30, which differs from the order of registration.
    ScriptedManager manager({"c", "a", "b"});
    manager.register_resource(30);
    manager.register_resource(-1);  // "a": its release throws
    manager.register_resource(20);
  }
  EXPECT_EQ(g_released, (std::vector<int>{20, 30}));
}

TEST_F(ResourceManagerTest, TakenOrEmptyIdentifiersAreNeverReused) {
  ScriptedManager manager({"x", "", "x", "y"});
  EXPECT_EQ(manager.register_resource(1), "x");
  EXPECT_EQ(manager.register_resource(2), "y");  // "" and the taken "x" skipped
  EXPECT_EQ(manager.find("x"), 1);
  EXPECT_THROW(manager.register_resource(3), std::runtime_error);  // no identifier left
  EXPECT_EQ(manager.size(), 2u);
  // The failed third registration doesn't release its handle either.
  EXPECT_TRUE(g_released.empty());
}

TEST_F(ResourceManagerTest, FailedReleaseKeepsTheEntryForAnotherTry) {
  Manager manager;
  std::string const id = manager.register_resource(-5);
  EXPECT_THROW(manager.unregister_resource(id), std::runtime_error);
  EXPECT_TRUE(manager.find(id).has_value());
}

}  // namespace
