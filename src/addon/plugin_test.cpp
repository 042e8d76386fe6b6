// Plug-in objects with real main libraries: start, stop and unload call the
// module's exports (each call leaves a line in "calls.log" beside the loaded
// copy), and information read from real packages.
#include "plugin.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "json_file.h"
#include "signature.h"
#include "test_support.h"
#include "zip_file.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;
using plgtest::Member;
using plgtest::Notification;
using Notes = std::vector<Notification>;

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { Plg_SetRegistryPath(root().c_str()); }
    void TearDown() override {
        Registry::instance().plugins().clear();
        Plg_SetRegistryPath("");
    }
    std::string root() const { return dir / "reg"; }
    std::string exports() const { return root() + "/exports/linux.x86_64"; }
    std::string platformFolder(const std::string& name) const { return root() + "/" + name + "/linux.x86_64"; }

    // A plug-in whose main library is a copy of the test module in folder.
    std::unique_ptr<Plugin> plugin(const std::string& name, const std::string& folder,
                                   const char* source = ADDON_TEST_PLUGIN) {
        auto p = std::make_unique<Plugin>();
        p->fields.name = name;
        p->fields.version.parse("1.0");
        p->fields.mainLibrary = "lib" + name + "_x64.so";
        plgtest::copyFile(source, folder + "/" + p->fields.mainLibrary);
        return p;
    }
    static std::string calls(const std::string& folder) { return plgtest::readFile(folder + "/calls.log"); }
    // Whether the library file is mapped into the process right now.
    static bool mapped(const std::string& path) {
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }

    plgtest::TempDir dir;
};

// The exit handler that stops a host's plug-ins is registered when a start
// loads a library, not at every start: a handler that the host registers
// after the load still finds the plug-in running at exit, however often it
// was stopped and started since.
namespace atexitprobe {
std::string report;
void probe() {
    const auto& table = Registry::instance().plugins();
    auto it = table.find("alpha");
    plgtest::writeFile(report, it != table.end() && it->second->status() == kRunning ? "running" : "stopped");
}
}  // namespace atexitprobe

TEST_F(PluginTest, ExitHandlerIsRegisteredOncePerLoad) {
    atexitprobe::report = dir / "probe.txt";
    const std::string folder = platformFolder("alpha");
    const pid_t pid = fork();
    if (pid == 0) {
        Registry::instance().plugins()["alpha"] = plugin("alpha", folder);
        Plugin& p = *Registry::instance().plugins()["alpha"];
        p.start();
        std::atexit(atexitprobe::probe);
        for (int i = 0; i < 3; ++i) {
            p.stop();
            p.start();
        }
        std::exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(plgtest::readFile(atexitprobe::report), "running");
    // The one handler still stops them, after the host's.
    EXPECT_EQ(calls(folder), "start\nstop\nstart\nstop\nstart\nstop\nstart\nstop\n");
}

TEST_F(PluginTest, StartStopAndUnloadCallTheModuleAndFollowTheStatusTable) {
    auto p = plugin("alpha", platformFolder("alpha"));
    const std::string library = platformFolder("alpha") + "/libalpha_x64.so";
    plgtest::Recorder recorder;
    EXPECT_EQ(p->status(), kUnloaded);

    EXPECT_EQ(p->start(), PLG_OK);
    EXPECT_EQ(p->status(), kRunning);
    EXPECT_TRUE(mapped(library));
    EXPECT_EQ(p->stop(), PLG_OK);
    EXPECT_EQ(p->status(), kStopped);
    EXPECT_EQ(p->stop(), PLG_OK);  // stopping a stopped plug-in does nothing
    EXPECT_EQ(p->start(), PLG_OK);  // the library stayed loaded: called again, not reloaded
    EXPECT_EQ(p->start(), PLG_OK);  // a second start of a running plug-in calls it again too
    EXPECT_EQ(p->unload(), PLG_OK);
    EXPECT_EQ(p->status(), kUnloaded);
    EXPECT_FALSE(mapped(library));
    EXPECT_EQ(p->unload(), PLG_OK);  // already unloaded: nothing

    EXPECT_EQ(calls(platformFolder("alpha")), "start\nstop\nstart\nstart\nstop\n");
    EXPECT_EQ(recorder.all, (Notes{{"Plugin.start", "alpha", -1},
                                   {"Plugin.stop", "alpha", -1},
                                   {"Plugin.start", "alpha", -1},
                                   {"Plugin.start", "alpha", -1},
                                   {"Plugin.stop", "alpha", -1},
                                   {"Plugin.unload", "alpha", -1}}));
}

TEST_F(PluginTest, MainLibraryComesFromExportsOnlyWhenListedThere) {
    auto listed = plugin("alpha", exports());
    listed->fields.platformExports = {"other.so", "libalpha_x64.so"};
    auto own = plugin("beta", platformFolder("beta"));
    own->fields.platformExports = {"libalpha_x64.so"};  // a different name: not the main library
    EXPECT_EQ(listed->mainLibraryPath().string(), exports() + "/libalpha_x64.so");
    EXPECT_EQ(own->mainLibraryPath().string(), platformFolder("beta") + "/libbeta_x64.so");
    listed->start();
    own->start();
    EXPECT_EQ(calls(exports()), "start\n");
    EXPECT_EQ(calls(platformFolder("beta")), "start\n");
}

TEST_F(PluginTest, MissingMainLibraryIsOnlyNotified) {
    auto p = plugin("alpha", platformFolder("alpha"));
    stdfs::remove(platformFolder("alpha") + "/libalpha_x64.so");
    plgtest::Recorder recorder;
    EXPECT_EQ(p->start(), PLG_OK);
    EXPECT_EQ(p->status(), kRunning);
    EXPECT_FALSE(p->libraryLoaded());
    p->unload();
    EXPECT_EQ(p->status(), kUnloaded);
    EXPECT_EQ(recorder.all, (Notes{{"Plugin.start.error.failedToLoadMainLibrary",
                                    platformFolder("alpha") + "/libalpha_x64.so", -1},
                                   {"Plugin.start", "alpha", -1},
                                   {"Plugin.stop", "alpha", -1},
                                   {"Plugin.unload", "alpha", -1}}));
}

TEST_F(PluginTest, NoMainLibraryOrNoExportsStillRuns) {
    Plugin none;
    none.fields.name = "empty";
    EXPECT_EQ(none.mainLibrary(), nullptr);  // null, not ""
    plgtest::Recorder recorder;
    none.start();
    EXPECT_EQ(none.status(), kRunning);
    EXPECT_FALSE(none.libraryLoaded());

    auto bare = plugin("bare", platformFolder("bare"), ADDON_TEST_BARE_PLUGIN);
    bare->start();
    EXPECT_TRUE(bare->libraryLoaded());
    bare->unload();
    EXPECT_EQ(bare->status(), kUnloaded);
    EXPECT_EQ(recorder.all, (Notes{{"Plugin.start", "empty", -1},
                                   {"Plugin.start", "bare", -1},
                                   {"Plugin.stop", "bare", -1},
                                   {"Plugin.unload", "bare", -1}}));
}

TEST_F(PluginTest, NotStoppablePluginStopsWithoutItsStopExport) {
    auto p = plugin("alpha", platformFolder("alpha"));
    p->fields.stoppable = false;
    p->start();
    plgtest::Recorder recorder;
    p->stop();
    EXPECT_EQ(p->status(), kStopped);
    p->unload();
    EXPECT_EQ(calls(platformFolder("alpha")), "start\n");
    EXPECT_EQ(recorder.all, (Notes{{"Plugin.stop", "alpha", -1}, {"Plugin.unload", "alpha", -1}}));
}

TEST_F(PluginTest, StartWithoutRegistryFolderLoadsNothing) {
    auto p = plugin("alpha", platformFolder("alpha"));
    Plg_SetRegistryPath("");
    plgtest::Recorder recorder;
    p->start();
    EXPECT_FALSE(p->libraryLoaded());
    EXPECT_EQ(recorder.all.at(0).key, "Plugin.start.error.failedToLoadMainLibrary");
}

TEST_F(PluginTest, AssignCopiesEverythingButTheLibrary) {
    auto running = plugin("alpha", platformFolder("alpha"));
    running->start();
    Plugin newer;
    newer.fields.name = "alpha";
    newer.fields.version.parse("2.0");
    newer.fields.status = kStopped;
    running->assign(newer);
    EXPECT_STREQ(running->version(), "2.0.0.0");
    EXPECT_EQ(running->mainLibrary(), nullptr);
    EXPECT_TRUE(running->libraryLoaded());
}

// ---------------------------------------------------------------- packages

class PackageTest : public PluginTest {
protected:
    static void SetUpTestSuite() { keys = new plgtest::KeyPair(); }
    static void TearDownTestSuite() {
        delete keys;
        keys = nullptr;
    }
    void SetUp() override {
        PluginTest::SetUp();
        setPackagePublicKeyPem(keys->publicPem());
    }
    void TearDown() override {
        setPackagePublicKeyPem("");
        PluginTest::TearDown();
    }
    std::string package(const std::string& manifest, const std::string& file = "p.zip") {
        std::string path = dir / file;
        EXPECT_TRUE(plgtest::writeSignedPackage(
            path,
            {{"manifest.json", manifest},
             {"linux.x86_64/", "", plgtest::kUnixFolder},
             {"linux.x86_64/libalpha_x64.so", plgtest::readFile(ADDON_TEST_PLUGIN)}},
            *keys));
        return path;
    }
    static Plg_Error read(const std::string& path, std::unique_ptr<PluginInformation>& out) {
        PluginInformation* info = nullptr;
        Plg_Error result = PluginInformation::readFromPackage(path, &info);
        out.reset(info);
        return result;
    }
    static plgtest::KeyPair* keys;
    const std::string manifest =
        R"({"name":"alpha","version":"1.2","win.x86_64":{"main":"alpha.dll"},)"
        R"("linux.x86_64":{"main":"libalpha_x64.so"},"options":{"b":1,"a":[true]},"autoStart":true})";
};
plgtest::KeyPair* PackageTest::keys = nullptr;

TEST_F(PackageTest, InformationIsReadWithoutInstallingAndNeverRuns) {
    std::string path = package(manifest);
    std::unique_ptr<PluginInformation> info;
    ASSERT_EQ(read(path, info), PLG_OK);
    EXPECT_STREQ(info->name(), "alpha");
    EXPECT_STREQ(info->version(), "1.2.0.0");
    EXPECT_STREQ(info->mainLibrary(), "libalpha_x64.so");
    EXPECT_STREQ(info->options(), R"({"a":[true],"b":1})");
    EXPECT_EQ(info->status(), kNoStatus);
    EXPECT_EQ(info->latestVersion(), nullptr);
    EXPECT_FALSE(info->isInstalled());
    EXPECT_TRUE(info->isFileInformation());
    plgtest::Recorder recorder;
    EXPECT_EQ(info->start(), PLG_E_NOT_ALLOWED);
    EXPECT_EQ(info->stop(), PLG_E_NOT_ALLOWED);
    EXPECT_EQ(info->unload(), PLG_E_NOT_ALLOWED);
    EXPECT_TRUE(recorder.all.empty());
    EXPECT_FALSE(stdfs::exists(root() + "/alpha"));  // nothing was installed
}

TEST_F(PackageTest, UnreadablePackagesGiveTheirCodes) {
    std::unique_ptr<PluginInformation> info;
    EXPECT_EQ(read(dir / "missing.zip", info), PLG_E_FILE_NOT_FOUND);
    plgtest::writeFile(dir / "broken.zip", "PK\x03\x04 this is no archive");
    EXPECT_EQ(read(dir / "broken.zip", info), PLG_E_FILE_INVALID);
    EXPECT_EQ(read(dir.path(), info), PLG_E_FILE_INVALID);  // a folder exists but has no manifest
    ASSERT_TRUE(plgtest::writeZip(dir / "nomanifest.zip", {{"other.json", "{}"}}));
    EXPECT_EQ(read(dir / "nomanifest.zip", info), PLG_E_FILE_INVALID);
    EXPECT_EQ(read(package(R"({"name":"alpha"})", "noversion.zip"), info), PLG_E_FILE_INVALID);
    EXPECT_EQ(info, nullptr);
}

// Names in a manifest become paths below the registry root; any that would
// lead out of the plug-in's own place refuses the whole manifest.
TEST_F(PackageTest, UnsafeNamesRefuseTheManifest) {
    struct Case {
        std::string manifest;
        bool accepted;
    };
    const Case cases[] = {
        {R"({"name":"","version":"1"})", false},
        {R"({"name":".","version":"1"})", false},
        {R"({"name":"..","version":"1"})", false},
        {R"({"name":"../alpha","version":"1"})", false},
        {R"({"name":"a\\b","version":"1"})", false},
        {R"({"name":"/abs","version":"1"})", false},
        {R"({"name":"exports","version":"1"})", false},
        {R"({"name":"html","version":"1"})", false},
        {R"({"name":"updates","version":"1"})", false},
        {R"({"name":"archives","version":"1"})", false},
        {R"({"name":"__tmp","version":"1"})", false},
        {R"({"name":"html2","version":"1"})", true},
        {R"({"name":"a","version":"1","linux.x86_64":{"main":"../../evil.so"}})", false},
        {R"({"name":"a","version":"1","linux.x86_64":{"main":"sub/lib.so"}})", false},
        {R"({"name":"a","version":"1","linux.x86_64":{"main":""}})", true},
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":["ok.so",".."]}})", false},
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":["ok.so",""]}})", false},
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":"abc"}})", false},  // three empty names
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":["x/y.so"]}})", true},  // below the exports folder
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":["/x/y.so"]}})", false},
        {R"({"name":"a","version":"1","linux.x86_64":{"exports":["x/../../y.so"]}})", false},
        {R"({"name":"a","version":"1","exports":{"..":[".*"]}})", false},
        {R"({"name":"a","version":"1","exports":{"exports":[".*"]}})", false},
        {R"({"name":"a","version":"1","exports":{"updates":[".*"]}})", false},
        {R"({"name":"a","version":"1","exports":{"__tmp":[".*"]}})", false},
        {R"({"name":"a","version":"1","exports":{"a/b":[".*"]}})", false},
        {R"({"name":"a","version":"1","exports":{"html":[".*\\.html"],"archives":[]}})", true},
        {R"({"name":"a","version":"1","win.x86_64":{"main":"..\\x.dll"}})", true},  // other platforms are not read
    };
    for (const Case& c : cases) {
        std::unique_ptr<PluginInformation> info;
        EXPECT_EQ(read(package(c.manifest), info), c.accepted ? PLG_OK : PLG_E_FILE_INVALID) << c.manifest;
    }
}

// A signed package all the way to a running plug-in: validated, read,
// extracted as an installation would, listed in "registry.json", loaded from
// there and started.
TEST_F(PackageTest, SignedPackageBecomesARunningPlugin) {
    std::string path = package(manifest);
    ZipFile zip{Path(path)};
    ASSERT_EQ(zip.validate(), PLG_OK);
    ASSERT_TRUE(zip.extractAll(Path(root() + "/alpha"), "", 0, 0));
    ASSERT_TRUE(writeTextFile(Plugin::manifestPath("alpha"), zip.readManifest()));
    ASSERT_TRUE(writeTextFile(Path(root() + "/registry.json"), R"({"plugins":[{"name":"alpha"}]})"));

    ASSERT_TRUE(RegistryFile().read(Path(root() + "/registry.json"), &Registry::instance()));
    auto& table = Registry::instance().plugins();
    ASSERT_EQ(table.count("alpha"), 1u);
    Plugin& alpha = *table["alpha"];
    EXPECT_TRUE(alpha.fields.autoStart);
    plgtest::Recorder recorder;
    alpha.start();
    EXPECT_TRUE(alpha.libraryLoaded());
    alpha.unload();
    EXPECT_EQ(calls(platformFolder("alpha")), "start\nstop\n");
    EXPECT_EQ(recorder.all, (Notes{{"Plugin.start", "alpha", -1},
                                   {"Plugin.stop", "alpha", -1},
                                   {"Plugin.unload", "alpha", -1}}));
}

}  // namespace
}  // namespace plg
