// The installer start through a recording opener first on PATH: one
// argument, no shell, only existing regular files; and the status object
// as the module loads it.
#include "resources/application_resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core_test.h"
#include "twtest/twtest.h"

namespace {

using core_test::Answer;
namespace bridge = tw7::bridge;

// Puts a recording script named xdg-open first on PATH, so that a POST to the installer resource
// starts the script instead of the desktop's real opener. A test then compares what the script
// wrote with what it posted.
class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const script = bin.path() + "/xdg-open";
        // One line per argument, written to a file beside the opener.
        twtest::write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record() +
                                       ".part\"\nmv \"" + record() + ".part\" \"" + record() + "\"\n");
        chmod(script.c_str(), 0755);
        // The system directories stay behind the script's own because the script calls mv, which
        // it finds through the PATH it inherits.
        path = std::make_unique<twtest::ScopedEnv>("PATH", (bin.path() + ":/usr/bin:/bin").c_str());
    }
    std::string record() const { return bin.path() + "/args.txt"; }
    // The opener runs without being waited for, so this polls up to 500 times with 10 ms between,
    // about five seconds. The script renames a finished ".part" file to the record's name, so a
    // record that exists is complete. If none appears the result is an empty string and the
    // caller's comparison fails.
    std::string recorded() const {
        for (int i = 0; i < 500 && !std::filesystem::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static Answer post(std::string const& data) {
        return core_test::request<bridge::Application_Installer>("POST", "", "", data);
    }

    twtest::TempDir bin, files;
    std::unique_ptr<twtest::ScopedEnv> path;
};

TEST_F(Installer, OpensAnExistingFileAsOneArgument) {
    // Spaces and shell characters stay one argument and run nothing.
    std::string const file = files.path() + "/setup $(touch x); y.run";
    twtest::write_file(file, "installer");
    Answer const a = post(core_test::text(pocketjson::Value([&] {
        pocketjson::Value d(pocketjson::Type::Object);
        d["filePath"] = file;
        return d;
    }())));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_TRUE(a.value.isNull());
    EXPECT_EQ(a.uri, "/tw7/Application/Installer");
    // The script prints one line per argument, so a path split at its spaces would give several
    // lines here.
    EXPECT_EQ(recorded(), file + "\n");
}

TEST_F(Installer, RefusesWhatIsNoFilePathOrNoRegularFile) {
    struct Case {
        std::string data;
        int32_t status;
        char const* message;
    };
    std::vector<Case> const cases = {
        {R"({"filePath": 7})", 400, "filePath is not string."},
        {R"({})", 400, "filePath is not string."},
        {R"("x")", 400, "filePath is not string."},
        // Nothing, a relative path or one cut by a NUL never reaches the opener.
        {R"({"filePath": ""})", 400, "filePath is invalid."},
        {R"({"filePath": "setup.run"})", 400, "filePath is invalid."},
        {R"({"filePath": ")" + files.path() + R"(/a.run\u0000.txt"})", 400, "filePath is invalid."},
        {R"({"filePath": ")" + files.path() + R"(/missing.run"})", 500, "Failed to invoke installer."},
        {R"({"filePath": ")" + files.path() + R"("})", 500, "Failed to invoke installer."},
    };
    for (Case const& c : cases) {
        Answer const a = post(c.data);
        EXPECT_EQ(a.status, c.status) << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
    }
    EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(Installer, AnOpenerThatCannotStartIsAFailure) {
    path = std::make_unique<twtest::ScopedEnv>("PATH", files.path().c_str());
    std::string const file = files.path() + "/a.run";
    twtest::write_file(file, "installer");
    Answer const a = post(R"({"filePath": ")" + file + R"("})");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.message, "Failed to invoke installer.");
}

// The name comes from the link /proc/self/exe, so the test holds whatever the binary is called.
// The unknown name stands first to show that the search goes on past a miss.
TEST(ProcessCheck, FindsThisProcessByItsExactName) {
    std::string const self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_TRUE(tw7::isAnyProcessRunning({"no-such-process-tw7", self}));
    std::string upper = self;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A binary name without lower-case letters would equal its upper-case form and match, so the
    // unknown name takes its place then.
    EXPECT_FALSE(tw7::isAnyProcessRunning({upper == self ? "no-such-process-tw7" : upper}));
    EXPECT_FALSE(tw7::isAnyProcessRunning({}));
}

}  // namespace
