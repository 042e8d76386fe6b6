// The framework state through the flat interface: folders, encoding, the
// callback and the logging switch.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "addon/plg.h"
#include "callback.h"
#include "logger.h"
#include "registry.h"
#include "test_support.h"

namespace plg {
namespace {

namespace stdfs = std::filesystem;

class FrameworkStateTest : public ::testing::Test {
protected:
    // The framework state is shared by the whole process, so a test has to hand it back as it
    // found it. The temporary folder is a member and is removed after this has run, when the
    // registry no longer points into it. Encoding and the access flag are not reset here.
    void TearDown() override {
        Plg_SetEnableLogging(0);
        Plg_SetCallback(nullptr, nullptr);
        Plg_SetRegistryPath("");
    }
    plgtest::TempDir dir;
};

// Holds after other tests in the same process as well, because TearDown clears the registry
// folder.
TEST_F(FrameworkStateTest, NotReadyUntilRegistryFolderIsSet) {
    EXPECT_FALSE(Registry::instance().isReady());
    EXPECT_STREQ(Plg_GetRegistryPath(), "");
    EXPECT_STREQ(Plg_GetRegistryExportsPath(), "");
    EXPECT_STREQ(Plg_GetArchitecture(), "linux.x86_64");
}

TEST_F(FrameworkStateTest, RegistryFolderIsCreatedAndFoldersDerived) {
    std::string root = dir / "a/b";
    // The trailing slash must not show up in the getters, and the missing parent "a" has to be
    // created along with "b".
    Plg_SetRegistryPath((root + "/").c_str());
    EXPECT_TRUE(Registry::instance().isReady());
    EXPECT_STREQ(Plg_GetRegistryPath(), root.c_str());
    EXPECT_EQ(std::string(Plg_GetRegistryExportsPath()), root + "/exports/linux.x86_64");
    EXPECT_EQ(std::string(Plg_GetRegistryHtmlPath()), root + "/html");
    EXPECT_TRUE(stdfs::is_directory(root));
    EXPECT_FALSE(stdfs::exists(root + "/exports"));  // derived folders are not made here

    Plg_SetRegistryPath((dir / "other").c_str());  // setting again changes every getter
    EXPECT_EQ(std::string(Plg_GetRegistryHtmlPath()), dir / "other/html");
}

TEST_F(FrameworkStateTest, RelativeRegistryFolderBecomesAbsolute) {
    auto previous = stdfs::current_path();
    stdfs::current_path(dir.path());
    Plg_SetRegistryPath("reg/./sub/../final");
    // The working directory is restored before the getter is read, which shows that the path was
    // made absolute when it was set and not when it is asked for.
    stdfs::current_path(previous);
    EXPECT_EQ(std::string(Plg_GetRegistryPath()), dir / "reg/final");
}

TEST_F(FrameworkStateTest, EncodingAndAccessFlagAreStored) {
    EXPECT_EQ(Plg_GetEncoding(), 0);
    Plg_SetEncoding(1);
    EXPECT_EQ(Plg_GetEncoding(), 1);
    // A value other than 1 is used to show that a non-zero number switches the flag on. Both
    // settings are put back by hand at the end, since TearDown leaves them alone.
    Plg_SetAllowsOtherUserAccess(5);
    EXPECT_TRUE(Registry::instance().allowsOtherUserAccess());
    Plg_SetAllowsOtherUserAccess(0);
    Plg_SetEncoding(0);
}

TEST_F(FrameworkStateTest, CallbackGetsUserValueAndNullSilences) {
    {
        // The recorder lives in this inner block alone, so the second notify runs after it is
        // gone.
        plgtest::Recorder recorder;
        notify("Registry.init", "start", 0);
        ASSERT_EQ(recorder.all.size(), 1u);
        EXPECT_EQ(recorder.all[0], (plgtest::Notification{"Registry.init", "start", 0}));
    }
    notify("Registry.init", "lost", -1);  // no callback: nothing happens, nothing breaks
}

// The logging library, loaded from the exports folder only while logging is on.
class LoggingSwitchTest : public FrameworkStateTest {
protected:
    void SetUp() override {
        std::string exports = dir / "exports/linux.x86_64";
        stdfs::create_directories(exports);
        // The fake library takes the name the logger opens, in the exports folder derived from the
        // registry path set next.
        stdfs::copy_file(ADDON_FAKE_INKPRINT, exports + "/" + kLoggingLibraryName);
        Plg_SetRegistryPath(dir.path().c_str());
    }
    // Lines the stand-in received, through its own exports.
    static std::vector<std::string> lines() {
        std::vector<std::string> all;
        // RTLD_NOLOAD yields a handle only when the library is already loaded, so looking does not
        // load it. The handle still counts as a reference, and without the dlclose the library
        // would stay loaded after logging is switched off. The lines are copied into strings
        // before that.
        void* lib = dlopen(kLoggingLibraryName, RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return all;
        auto count = reinterpret_cast<int32_t (*)()>(dlsym(lib, "fake_inkprint_count"));
        auto line = reinterpret_cast<const char* (*)(int32_t)>(dlsym(lib, "fake_inkprint_line"));
        for (int32_t i = 0; i < count(); ++i) all.push_back(line(i));
        dlclose(lib);
        return all;
    }
    static bool libraryLoaded() {
        void* lib = dlopen(kLoggingLibraryName, RTLD_NOW | RTLD_NOLOAD);
        if (lib) dlclose(lib);
        return lib != nullptr;
    }
};

TEST_F(LoggingSwitchTest, OffLoadsNothingOnLoadsOffUnloads) {
    logFormatted(Logger::instance(), kLogDebug, "dropped %d", 1);
    EXPECT_FALSE(libraryLoaded());

    Plg_SetEnableLogging(1);
    logFormatted(Logger::instance(), kLogError, "failed %s", "install");
    EXPECT_TRUE(libraryLoaded());
    // A single line also shows that the message logged while logging was off was dropped, not held
    // back for later.
    EXPECT_EQ(lines(), std::vector<std::string>{"libAddon|5|failed install"});

    Plg_SetEnableLogging(0);
    EXPECT_FALSE(libraryLoaded());
    logFormatted(Logger::instance(), kLogDebug, "dropped %d", 2);
    EXPECT_FALSE(libraryLoaded());
}

TEST_F(LoggingSwitchTest, LongLinesAreWholeUntilTheFormattingLimit) {
    Plg_SetEnableLogging(1);
    // The numbers count on a first buffer of format length plus 1024 that doubles from try to try.
    // Here the text has 2008 characters: 1034 is too small, 2068 is enough.
    std::string fits(2000, 'x');                         // 10-character format: needs the second buffer
    // The fifth buffer for "%s" is 16 * 1026 = 16416 bytes. The text alone has that many, so the
    // terminating null no longer fits, and the line is expected to arrive empty.
    std::string tooLong(16 * (2 + 1024), 'y');           // never fits the fifth buffer of "%s"
    logFormatted(Logger::instance(), kLogDebug, "%s........", fits.c_str());
    logFormatted(Logger::instance(), kLogDebug, "%s", tooLong.c_str());
    auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "libAddon|2|" + fits + "........");
    EXPECT_EQ(got[1], "libAddon|2|");
}

TEST(DeliverableTest, ExportsTheFlatInterfaceOnly) {
    // Opens the built library itself and looks names up through its handle, so the result comes
    // from its export table and not from code linked into the test program.
    void* lib = dlopen(ADDON_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto arch = reinterpret_cast<const char* (*)()>(dlsym(lib, "Plg_GetArchitecture"));
    ASSERT_NE(arch, nullptr);
    EXPECT_STREQ(arch(), "linux.x86_64");
    EXPECT_EQ(dlsym(lib, "_ZN3plg8Registry8instanceEv"), nullptr);  // internals stay hidden
    dlclose(lib);
}

}  // namespace
}  // namespace plg
