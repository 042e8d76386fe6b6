// Installing and uninstalling package files through the registry: placed
// files, exports, archives, refusals, roll back of a failed install and what
// an uninstall leaves.
#include "install.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "plugin.h"
#include "registry.h"
#include "test_packages.h"
#include "test_support.h"
#include "updater.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using plgtest::PackageDraft;

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir / "reg";
        Plg_SetRegistryPath(root.c_str());
    }
    void TearDown() override {
        Registry::instance().terminate();
        Plg_SetRegistryPath("");
    }
    int32_t install(const PackageDraft& draft, const std::string& file = "") {
        std::string path = dir / (file.empty() ? draft.name + "-" + draft.version + ".zip" : file);
        EXPECT_TRUE(plgtest::writePackage(path, draft));
        return Registry::instance().install(path, false, nullptr);
    }
    Plugin* plugin(const std::string& name) {
        auto& t = Registry::instance().plugins();
        return t.count(name) ? t[name].get() : nullptr;
    }
    plgtest::TempDir dir;
    std::string root;
};

PackageDraft htmlPackage() {
    PackageDraft p{"alpha", "1.2"};
    p.sharedExports = R"({"html":[".*\\.html","*broken"],"archives":[".*"]})";
    p.files = {{"html/index.html", "i"}, {"html/sub/page.html", "p"}, {"html/notes.txt", "n"},
               {"archives/evil.zip", "x"}};
    p.extra = R"(,"linux.x86_64":{"exports":["libalpha_x64.so","missing.so"]})";
    return p;
}

TEST_F(InstallTest, PlacesFilesExportsAndArchiveAndReportsEachStep) {
    PackageDraft p = htmlPackage();
    // The manifest lists two platform exports; the package holds one.
    std::vector<plgtest::Member> members = plgtest::packageMembers(p);
    members.push_back({"linux.x86_64/libalpha_x64.so", "lib"});
    std::string path = dir / "alpha.zip";
    ASSERT_TRUE(plgtest::writeZip(path, members));
    plgtest::Recorder recorder;
    Plugin* out = nullptr;
    ASSERT_EQ(Registry::instance().install(path, false, &out), PLG_OK);
    ASSERT_EQ(out, plugin("alpha"));

    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/libalpha_x64.so"), "lib");
    EXPECT_FALSE(stdfs::exists(root + "/alpha/linux.x86_64/libalpha_x64.so"));  // moved, not copied
    EXPECT_EQ(plgtest::readFile(root + "/html/index.html"), "i");
    EXPECT_EQ(plgtest::readFile(root + "/html/sub/page.html"), "p");
    EXPECT_FALSE(stdfs::exists(root + "/html/notes.txt"));
    EXPECT_FALSE(stdfs::exists(root + "/archives/evil.zip"));  // "archives" is never a shared export
    EXPECT_TRUE(stdfs::is_regular_file(root + "/archives/alpha/1.2.0.0/alpha.zip"));
    EXPECT_TRUE(stdfs::is_regular_file(root + "/alpha/manifest.json"));
    EXPECT_EQ(plgtest::registryNames(root), R"({"plugins":[{"name":"alpha"}]})");
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));

    std::vector<std::pair<std::string, double>> steps;
    for (const auto& n : recorder.all)
        if (n.key != "Plugin.install.extract" || n.message == "manifest.json")
            steps.emplace_back(n.key, std::round(n.progress * 1000) / 1000);
    const std::vector<std::pair<std::string, double>> expected = {
        {"Plugin.install.path", 0},   {"Plugin.install", 0.1},  {"Plugin.install", 0.7},
        {"Plugin.install.export", 0.75},  // one of two listed exports moved: 1/2 of the step
        {"Plugin.install.exports", 0.8}, {"Plugin.install.exports", 0.85}, {"Plugin.install.archive", 0.9},
        {"Plugin.install.extract", 0.95}, {"Plugin.install", 1}};
    EXPECT_EQ(steps, expected);
}

TEST_F(InstallTest, RefusedPackagesChangeNothing) {
    ASSERT_EQ(install({"base", "1.3"}), PLG_OK);
    stdfs::create_directories(dir / "folder.zip");
    struct Case {
        const char* what;
        PackageDraft draft;
        std::string path;  // instead of writing the package
        int32_t code;
        const char* key;
    } cases[] = {
        {"missing file", {}, dir / "none.zip", PLG_E_FILE_NOT_FOUND, "Plugin.install.error.fileNotFound"},
        {"a folder", {}, dir / "folder.zip", PLG_E_FILE_INVALID, "Plugin.install.error.fileInvalid"},
        {"same version", {"base", "1.3.0.0"}, "", PLG_E_ALREADY_INSTALLED, "Plugin.install.error.notInstallable"},
        {"missing dependency", {"x", "1", {}, "", R"([{"name":"nope","version":"1","condition":"ge"}])"}, "",
         PLG_E_DEPENDENCY_MISSING, "Plugin.install.error.notInstallable"},
        // ">=" reads "dependency >= installed": 1.2 >= 1.3 fails, while "ge" (installed >= 1.2) holds.
        {"symbol condition", {"y", "1", {}, "", R"([{"name":"base","version":"1.2","condition":">="}])"}, "",
         PLG_E_DEPENDENCY_MISSING, "Plugin.install.error.notInstallable"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        if (path.empty()) {
            path = dir / (std::string(c.what) + ".zip");
            ASSERT_TRUE(plgtest::writePackage(path, c.draft));
        }
        plgtest::Recorder recorder;
        EXPECT_EQ(Registry::instance().install(path, false, nullptr), c.code) << c.what;
        bool reported = false;
        for (const auto& n : recorder.all) reported = reported || n.key == c.key;
        EXPECT_TRUE(reported) << c.what;
        EXPECT_EQ(Registry::instance().plugins().size(), 1u) << c.what;
        EXPECT_FALSE(stdfs::exists(root + "/x") || stdfs::exists(root + "/y")) << c.what;
    }
    EXPECT_EQ(install({"z", "1", {}, "", R"([{"name":"base","version":"1.2","condition":"ge"}])"}), PLG_OK);
}

TEST_F(InstallTest, FailedStepRollsBackToTheInstalledVersion) {
    PackageDraft v1{"beta", "1"};
    v1.platformExports = {"libbeta_x64.so"};
    v1.sharedExports = R"({"html":["b\\.html"]})";
    v1.files = {{"html/b.html", "v1"}};
    ASSERT_EQ(install(v1), PLG_OK);
    const std::string registryBefore = plgtest::registryNames(root);

    PackageDraft v2 = v1;
    v2.version = "2";
    v2.files = {{"html/b.html", "v2"}, {"html/new.html", "new"}};
    v2.sharedExports = R"({"html":[".*\\.html"]})";
    // A file where the new version's archive folder belongs fails the last
    // file step, after the exports were replaced.
    plgtest::writeFile(root + "/archives/beta/2.0.0.0", "in the way");
    EXPECT_EQ(install(v2), PLG_E_FAILED);
    stdfs::remove(root + "/archives/beta/2.0.0.0");
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));

    EXPECT_EQ(std::string(plugin("beta")->version()), "1.0.0.0");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/libbeta_x64.so"), "beta 1 libbeta_x64.so");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v1");
    EXPECT_FALSE(stdfs::exists(root + "/html/new.html"));
    EXPECT_NE(plgtest::readFile(root + "/beta/manifest.json").find("\"1\""), std::string::npos);
    EXPECT_FALSE(stdfs::exists(root + "/archives/beta/2.0.0.0"));
    EXPECT_EQ(plgtest::registryNames(root), registryBefore);

    // A registry file that cannot be written: the new version's files go
    // again and the table keeps the installed version.
    stdfs::remove(root + "/registry.json");
    stdfs::create_directories(root + "/registry.json/blocker");
    EXPECT_EQ(install(v2), PLG_E_FAILED);
    EXPECT_EQ(std::string(plugin("beta")->version()), "1.0.0.0");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v1");
    stdfs::remove_all(root + "/registry.json");

    // And a good update replaces the files and keeps the same handle, also
    // when an interrupted run left its old copies where the set-aside puts
    // this one's.
    plgtest::writeFile(root + "/__tmp/exports/linux.x86_64/libbeta_x64.so", "stale");
    plgtest::writeFile(root + "/__tmp/html", "a file where a folder goes");
    Plugin* before = plugin("beta");
    ASSERT_EQ(install(v2), PLG_OK);
    EXPECT_EQ(plugin("beta"), before);
    EXPECT_EQ(std::string(before->version()), "2.0.0.0");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v2");
    EXPECT_TRUE(stdfs::exists(root + "/archives/beta/1.0.0.0"));
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
}

// A library that comes out short fails the install as any failed extraction
// does: nothing of the package stays and an installed version is kept.
TEST_F(InstallTest, PackageWhoseLibraryComesOutShortIsNotInstalled) {
    const auto cutPackage = [&](const PackageDraft& draft) {
        std::vector<plgtest::Member> members = plgtest::packageMembers(draft);
        members.at(1).deflatedBytes = members.at(1).content.size() / 2;  // the library
        std::string path = dir / (draft.name + "-" + draft.version + "-cut.zip");
        EXPECT_TRUE(plgtest::writeZip(path, members));
        return Registry::instance().install(path, false, nullptr);
    };
    PackageDraft fresh{"gamma", "1", {"libgamma_x64.so"}};
    EXPECT_EQ(cutPackage(fresh), PLG_E_FAILED);
    EXPECT_EQ(plugin("gamma"), nullptr);
    EXPECT_FALSE(stdfs::exists(root + "/gamma"));
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64/libgamma_x64.so"));

    ASSERT_EQ(install(fresh), PLG_OK);
    PackageDraft update = fresh;
    update.version = "2";
    EXPECT_EQ(cutPackage(update), PLG_E_FAILED);
    EXPECT_EQ(std::string(plugin("gamma")->version()), "1.0.0.0");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/libgamma_x64.so"), "gamma 1 libgamma_x64.so");
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
}

TEST_F(InstallTest, UninstallRefusalsAndWhatStays) {
    PackageDraft lib{"lib", "1.5"};
    lib.platformExports = {"shared_x64.so", "libonly_x64.so"};
    lib.sharedExports = R"({"html":[".*"]})";
    lib.files = {{"html/common.html", "c"}, {"html/lib.html", "l"}};
    PackageDraft user{"user", "1", {"shared_x64.so"}, R"({"html":["common\\.html"]})",
                     R"([{"name":"lib","version":"1.0","condition":"ge"}])"};
    user.files = {{"html/common.html", "c"}};
    PackageDraft locked{"locked", "1"};
    locked.extra = R"(,"uninstallable":false)";
    ASSERT_EQ(install(lib), PLG_OK);
    ASSERT_EQ(install(user), PLG_OK);
    ASSERT_EQ(install(locked), PLG_OK);
    Plugin* libPlugin = plugin("lib");
    libPlugin->start();

    plgtest::Recorder recorder;
    EXPECT_EQ(Registry::instance().uninstall(*libPlugin), PLG_E_UNINSTALL_FORBIDDEN);
    EXPECT_EQ(libPlugin->status(), kRunning);  // refused before it was stopped
    plugin("locked")->start();
    EXPECT_EQ(Registry::instance().uninstall(*plugin("locked")), PLG_E_UNINSTALL_FORBIDDEN);
    EXPECT_EQ(plugin("locked")->status(), kStopped);
    EXPECT_EQ(recorder.all.back().key, "Plugin.uninstall.error.notUninstallable");

    ASSERT_EQ(Registry::instance().uninstall(*plugin("user")), PLG_OK);
    // What "lib" brought too stays; the rest of "user" goes.
    EXPECT_TRUE(stdfs::exists(root + "/exports/linux.x86_64/shared_x64.so"));
    EXPECT_TRUE(stdfs::exists(root + "/html/common.html"));
    EXPECT_FALSE(stdfs::exists(root + "/user"));
    ASSERT_EQ(Registry::instance().uninstall(*libPlugin), PLG_OK);
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64/shared_x64.so"));
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64/libonly_x64.so"));
    EXPECT_FALSE(stdfs::exists(root + "/html"));  // emptied, so removed
    EXPECT_TRUE(stdfs::exists(root + "/archives/lib/1.5.0.0/lib-1.5.zip"));
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
    EXPECT_EQ(plgtest::registryNames(root), R"({"plugins":[{"name":"locked"}]})");
}

TEST_F(InstallTest, UninstallOfAVanishedFolderRestoresItsExports) {
    PackageDraft p{"gone", "1", {"libgone_x64.so"}};
    ASSERT_EQ(install(p), PLG_OK);
    stdfs::remove_all(root + "/gone");
    EXPECT_EQ(Registry::instance().uninstall(*plugin("gone")), PLG_E_FAILED);
    EXPECT_TRUE(stdfs::exists(root + "/exports/linux.x86_64/libgone_x64.so"));
    EXPECT_NE(plugin("gone"), nullptr);
}

// Runs action in a child process that is killed at the framework's report
// of key with that progress, the way a crash or a power cut ends an install
// or an uninstall half way. True when the child died there.
bool killedAt(const char* key, double progress, const std::function<void()>& action) {
    static std::string wantedKey;
    static double wantedProgress;
    wantedKey = key;
    wantedProgress = progress;
    const pid_t pid = fork();
    if (pid == 0) {
        Plg_SetCallback(
            [](const char* k, const char*, double p, void*) {
                if (wantedKey == k && std::fabs(p - wantedProgress) < 1e-9) raise(SIGKILL);
            },
            nullptr);
        action();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(InstallTest, WhatAKilledInstallOrUninstallLeavesIsSettledAtStartUp) {
    PackageDraft v1{"beta", "1", {"libbeta_x64.so", "hooks/lin.x86_64/libhook.so"}, R"({"html":["b\\.html"]})"};
    v1.files = {{"html/b.html", "v1"}};
    ASSERT_EQ(install(v1), PLG_OK);
    // A platform export named below the exports folder gets its folders.
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/hooks/lin.x86_64/libhook.so"),
              "beta 1 hooks/lin.x86_64/libhook.so");

    // An update killed right after its first export replaced the old one.
    PackageDraft v2 = v1;
    v2.version = "2";
    const std::string update = dir / "beta-2.zip";
    ASSERT_TRUE(plgtest::writePackage(update, v2));
    ASSERT_TRUE(killedAt("Plugin.install.export", 0.75, [&] { Registry::instance().install(update, false, nullptr); }));
    ASSERT_TRUE(stdfs::exists(root + "/__tmp/exports/linux.x86_64/libbeta_x64.so"));
    ASSERT_TRUE(stdfs::exists(root + "/__tmp/beta/manifest.json"));
    plgtest::writeFile(root + "/__tmp/gamma/linux.x86_64/libgamma_x64.so", "of no listed plug-in");

    Registry::instance().terminate();
    ASSERT_EQ(Registry::instance().init(false), PLG_OK);
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
    EXPECT_FALSE(stdfs::exists(root + "/gamma"));
    // The new version never got its manifest: the installed one is whole again.
    ASSERT_NE(plugin("beta"), nullptr);
    EXPECT_EQ(std::string(plugin("beta")->version()), "1.0.0.0");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/libbeta_x64.so"), "beta 1 libbeta_x64.so");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v1");
    PackageDraft v3 = v1;
    v3.version = "3";
    v3.files = {{"html/b.html", "v3"}};
    ASSERT_EQ(install(v3), PLG_OK);
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/hooks/lin.x86_64/libhook.so"),
              "beta 3 hooks/lin.x86_64/libhook.so");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v3");

    // An uninstall killed after everything went into the trash but before
    // the table was saved: the table still lists the plug-in, so it all
    // comes back.
    ASSERT_TRUE(killedAt("Plugin.uninstall", 1, [&] { Registry::instance().uninstall(*plugin("beta")); }));
    ASSERT_FALSE(stdfs::exists(root + "/beta"));
    Registry::instance().terminate();
    ASSERT_EQ(Registry::instance().init(false), PLG_OK);
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
    EXPECT_EQ(plgtest::readFile(root + "/beta/manifest.json").find("\"3\"") != std::string::npos, true);
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/libbeta_x64.so"), "beta 3 libbeta_x64.so");
    EXPECT_EQ(plgtest::readFile(root + "/exports/linux.x86_64/hooks/lin.x86_64/libhook.so"),
              "beta 3 hooks/lin.x86_64/libhook.so");
    EXPECT_EQ(plgtest::readFile(root + "/html/b.html"), "v3");

    ASSERT_EQ(Registry::instance().uninstall(*plugin("beta")), PLG_OK);
    EXPECT_FALSE(stdfs::exists(root + "/exports/linux.x86_64/hooks"));  // no empty folders stay
    EXPECT_FALSE(stdfs::exists(root + "/__tmp"));
}

}  // namespace
}  // namespace plg
