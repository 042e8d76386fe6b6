// Path through the exports: the standard folders from a temporary home, and
// the plug-in registry's folders from the framework library.
#include "cream_test_support.h"

namespace {

using creamtest::quoted;

class PathResource : public creamtest::CreamTest {
 protected:
  void SetUp() override {
    CreamTest::SetUp();
    env.set("HOME", dir.path());
    env.set("TMPDIR", dir.path() + "/tmp/");
    env.set("XDG_CONFIG_HOME", dir.path() + "/config");
    env.set("XDG_DESKTOP_DIR", dir.path() + "/Schreibtisch");
    addon = dlopen((creamtest::lib_dir() + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(addon, nullptr) << "libcream brings the framework library with it";
    auto setRegistry = reinterpret_cast<void (*)(char const*)>(dlsym(addon, "Plg_SetRegistryPath"));
    ASSERT_NE(setRegistry, nullptr);
    setRegistry(path("registry").c_str());
  }
  void TearDown() override {
    if (addon) dlclose(addon);
  }

  twtest::ScopedEnv env;
  void* addon = nullptr;
};

TEST_F(PathResource, AnswersEveryStandardFolder) {
  auto const exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  std::string const home = dir.path();
  for (std::string const query : {"{}", R"({"path":5})", ""}) {
    SCOPED_TRACE(query);
    auto const a = lib.get("Path", query);
    ASSERT_EQ(a.status, 200) << a.text;
    auto const& v = a.value();
    EXPECT_EQ(v.size(), 13u);
    EXPECT_EQ(v["executable"].toString(), exe);
    EXPECT_EQ(v["bundle"], v["executable"]);
    EXPECT_EQ(v["temporary"].toString(), home + "/tmp");
    EXPECT_EQ(v["common_application_data"].toString(), "/var/opt");
    EXPECT_EQ(v["user_application_data"].toString(), home + "/.local/share");
    EXPECT_EQ(v["home"].toString(), home);
    EXPECT_EQ(v["desktop"].toString(), home + "/Schreibtisch");
    EXPECT_TRUE(v["common_color_profile"].isString());
    EXPECT_TRUE(v["user_color_profile"].isString());
    EXPECT_EQ(v["system_root"].toString("unset"), "");
    EXPECT_EQ(v["registry"].toString(), path("registry"));
    EXPECT_EQ(v["html"].toString(), path("registry/html"));
    EXPECT_EQ(v["exports"].toString(), path("registry/exports/linux.x86_64"));
  }
}

TEST_F(PathResource, ResolvesRootsAnywhereInThePath) {
  std::string const home = dir.path();
  struct Case {
    std::string path;
    std::string resolved;
  };
  std::vector<Case> const cases = {
      {":temporary/file.txt", home + "/tmp/file.txt"},
      {":home/a/", home + "/a"},
      {":home/a\\", home + "/a"},
      {"/x/:desktop", "/x/" + home + "/Schreibtisch"},
      {":registry/:exports", path("registry") + "/" + path("registry/exports/linux.x86_64")},
      {":system_root/win", ":system_root/win"},
      {"plain", "plain"},
  };
  for (auto const& c : cases) {
    auto const a = lib.get("Path", R"({"path":)" + quoted(c.path) + "}");
    EXPECT_EQ(a.value().toString(), c.resolved) << c.path;
  }
  // Other resources resolve the same way.
  twtest::write_file(home + "/tmp/f", "x");
  EXPECT_EQ(lib.get("File", R"({"path":":temporary/f"})").value()["path"].toString(), home + "/tmp/f");
}

}  // namespace
