// libtw7Core as the program runs it: its signed package installed into a
// temporary registry and started by the plug-in framework.
#include "start_stop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mmlock/mmlock.h>
#include <sys/file.h>
#include <twsim/twsim.h>
#include <twtest/plugin_harness.h>
#include <unistd.h>

#include <filesystem>

#include "other_applications_lock.h"
#include "runtime/dynamic_library.h"

namespace {

constexpr char kModule[] = "libtw7Core_x64.so";
constexpr int32_t kSignatureInvalid = static_cast<int32_t>(0x80060002u);

std::vector<std::string> const kExports = {"libinkprint_x64.so", "libmtk_x64.so", "libtreacle_x64.so",
                                           "libmmc_x64.so",      "libgaugedevice_x64.so", "libtwsim_x64.so",
                                           "libmmlock_x64.so"};

std::string lastArgs(char const* function) {
    char buffer[4096] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

bool shortLockWorks() {
    if (MMLShortProcLock("test", "CG1", "S1", 0) != MML_OK) return false;
    MMLShortProcUnlock("test", "CG1", "S1");
    return true;
}

class CorePlugin : public ::testing::Test {
protected:
    void SetUp() override { tws_clear_faults(); }

    twtest::PluginEnvironment env;
    twtest::PluginRegistry registry{env, TW_BIN_DIR, kExports};
};

TEST_F(CorePlugin, StartedPackageBringsUpItsServicesAndStopsAndRestarts) {
    ASSERT_TRUE(registry.ok());
    EXPECT_FALSE(shortLockWorks());  // no lock registry before the start
    void* plugin = nullptr;
    ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true, &plugin), 0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(registry.addon().status(plugin), 0);
    void* module = registry.module(kModule);
    ASSERT_NE(module, nullptr) << "the framework loads the module from the exports folder";
    dlclose(module);

    // The data store was opened in the data folder.
    tw7::BridgeLibrary store;
    ASSERT_TRUE(store.load(tw7::Path(env.exportsFolder() + "/libtreacle_x64.so")));
    pocketjson::Value query;
    query["path"] = true;
    pocketjson::Value const answer = store.call("Database", pocketjson::Value(), pocketjson::Value(), query,
                                                pocketjson::Value());
    EXPECT_EQ(answer["data"]["value"].toString(), env.dataFolder());

    EXPECT_EQ(lastArgs("GDSetDeviceSettingsFilePath"), "[\"" + env.dataFolder() + "/sensor_config.json\"]");
    EXPECT_TRUE(shortLockWorks());  // the lock controller exists

    ASSERT_EQ(registry.addon().stop(plugin), 0);
    EXPECT_FALSE(shortLockWorks());
    std::vector<std::string> lines = twtest::moduleLogLines(env.dataFolder() + "/log", "tw7Core");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Plug-in started."), std::string::npos);
    EXPECT_NE(lines[1].find("Plug-in stopped."), std::string::npos);

    // A restart binds a fresh logger handle and repeats every step.
    ASSERT_EQ(registry.addon().start(plugin), 0);
    EXPECT_TRUE(shortLockWorks());
    EXPECT_EQ(tws_call_count("GDSetDeviceSettingsFilePath"), 2u);
    ASSERT_EQ(registry.addon().stop(plugin), 0);
    lines = twtest::moduleLogLines(env.dataFolder() + "/log", "tw7Core");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("Plug-in started."), std::string::npos);
}

TEST_F(CorePlugin, SecondStartWhileStartedRepeatsItsSteps) {
    ASSERT_TRUE(registry.ok());
    ASSERT_EQ(registry.install(TW_CORE_PACKAGE, true), 0);
    void* module = registry.module(kModule);
    ASSERT_NE(module, nullptr);
    auto start = reinterpret_cast<void (*)()>(dlsym(module, "StartPlugin"));
    auto stop = reinterpret_cast<void (*)()>(dlsym(module, "StopPlugin"));
    auto tearDown = reinterpret_cast<void (*)()>(dlsym(module, "TearDown"));
    ASSERT_TRUE(start && stop && tearDown);
    start();
    EXPECT_EQ(tws_call_count("GDSetDeviceSettingsFilePath"), 2u);
    EXPECT_TRUE(shortLockWorks());
    tearDown();  // no mutex held: nothing happens
    stop();
    // One logger handle throughout: both starts and the stop are in the log.
    std::vector<std::string> const lines = twtest::moduleLogLines(env.dataFolder() + "/log", "tw7Core");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("Plug-in started."), std::string::npos);
    EXPECT_NE(lines[2].find("Plug-in stopped."), std::string::npos);
    dlclose(module);
}

TEST_F(CorePlugin, TamperedAndForeignPackagesAreRefused) {
    ASSERT_TRUE(registry.ok());
    std::string bytes = twtest::read_file(TW_CORE_PACKAGE);
    ASSERT_GT(bytes.size(), 4096u);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
    std::string const tampered = env.path("tampered.zip");
    twtest::write_file(tampered, bytes);
    EXPECT_LT(registry.install(tampered, true), 0);
    EXPECT_EQ(registry.install(TW_CORE_FOREIGN_PACKAGE, true), kSignatureInvalid);
    EXPECT_EQ(registry.plugin("tw7Core"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(env.exportsFolder() + "/" + kModule));
    EXPECT_EQ(tws_call_count("GDSetDeviceSettingsFilePath"), 0u);
}

bool lockedElsewhere(std::string const& file) {
    int const fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool const locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

TEST(CoreTearDown, ClosesTheSuppressionMutexOnce) {
    twtest::PluginEnvironment env;
    std::string const file = tw7::suppressionLockFile();
    EXPECT_EQ(file, env.path("tmp") + "/tintwise-locks/com.mirelo.Chromafold");
    tw7::tearDownPlugin();  // nothing held: nothing happens
    ASSERT_TRUE(tw7::holdSuppressionMutex());
    EXPECT_TRUE(tw7::holdsSuppressionMutex());
    EXPECT_TRUE(lockedElsewhere(file));
    tw7::tearDownPlugin();
    EXPECT_FALSE(tw7::holdsSuppressionMutex());
    EXPECT_FALSE(lockedElsewhere(file));
    tw7::tearDownPlugin();
    EXPECT_FALSE(tw7::holdsSuppressionMutex());
}

TEST(CoreStart, SensorSettingsFileLiesInTheDataFolder) {
    twtest::PluginEnvironment env;
    EXPECT_EQ(tw7::sensorSettingsPath(), env.dataFolder() + "/sensor_config.json");
    // A standalone installation keeps its data beside the program.
    EXPECT_EQ(tw7::Path::dataDirectory(true).appendingPathComponent("sensor_config.json").string(),
              tw7::Path::executableDirectory().string() + "/data/sensor_config.json");
}

}  // namespace
