// Registry roots resolved through the real libAddon, and the answer when the
// framework library cannot help.
#include "bridge/plugin_roots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bridge/library_loaders.h"

namespace {

// An unloaded libAddon loader: every look-up fails as it does when the
// library is absent.
DynamicLibrary const& absentAddon() {
  static brioche::libAddonLoader never_loaded;
  return never_loaded;
}

int g_asked = 0;
DynamicLibrary const& countingAbsentAddon() {
  ++g_asked;
  return absentAddon();
}

class PluginRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/plugin_roots.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    setRegistry("");
    std::filesystem::remove_all(root_);
  }
  static void setRegistry(std::string const& folder) {
    auto& addon = brioche::libAddonLoader::loader();
    auto set = reinterpret_cast<void (*)(char const*)>(addon.symbol("Plg_SetRegistryPath"));
    if (set != nullptr) set(folder.c_str());
  }
  std::string root_;
};

TEST_F(PluginRootsTest, FrameworkRootsBecomeTheRegistryFolders) {
  ASSERT_TRUE(brioche::libAddonLoader::loader().isLoaded()) << "libAddon_x64.so is expected beside the tests";
  setRegistry(root_);
  struct Case {
    char const* text;
    std::string expected;
  };
  Case const cases[] = {
      {":registry/plugins/", root_ + "/plugins"},
      {":html/index.html", root_ + "/html/index.html"},
      {":exports/a::exports/b", root_ + "/exports/linux.x86_64/a:" + root_ + "/exports/linux.x86_64/b"},
      {":registry", root_},
      {"/plain/path", "/plain/path"},
  };
  for (auto const& c : cases) EXPECT_EQ(brioche::resolve_standard_path(c.text).string(), c.expected) << c.text;

  setRegistry("");  // not set: the roots resolve to nothing
  EXPECT_EQ(brioche::resolve_standard_path(":registry/x").string(), "/x");
}

TEST_F(PluginRootsTest, StandardRootsResolveFirst) {
  setRegistry(root_);
  EXPECT_EQ(brioche::resolve_standard_path(":executable/x").string(),
            fs::resolve_standard_path(":executable/x").string());
}

TEST_F(PluginRootsTest, WithoutFrameworkOnlyTextsNamingItsRootsFail) {
  g_asked = 0;
  EXPECT_EQ(brioche::resolve_standard_path("/a/b/", &countingAbsentAddon).string(), "/a/b");
  EXPECT_EQ(brioche::resolve_standard_path(":executable/x", &countingAbsentAddon).string(),
            fs::resolve_standard_path(":executable/x").string());
  EXPECT_EQ(g_asked, 0);  // no root of the framework: libAddon is never asked

  try {
    brioche::resolve_standard_path(":executable/:html/x", &countingAbsentAddon);
    FAIL() << "expected FunctionNotFoundError";
  } catch (BridgeResultError const& e) {
    EXPECT_EQ(e.statusCode, BridgeStatusNotFound);
    EXPECT_EQ(e.error.name, "FunctionNotFoundError");
    EXPECT_EQ(e.error.message, "libAddon does not have a requested function.");
  }
}

}  // namespace
