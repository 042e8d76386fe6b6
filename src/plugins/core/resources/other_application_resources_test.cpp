// Other colour applications, played by copies of sleep(1) under the table's
// names: which run, the lock the watching application sees (checked from a
// second process), and the ending of the other one, which only ever hits a
// process of the calling user.
#include "resources/other_application_resources.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core_test.h"
#include "other_applications_lock.h"
#include "start_stop.h"
#include "twtest/plugin_harness.h"
#include "twtest/twtest.h"

extern char** environ;

namespace {

using core_test::Answer;
using core_test::text;
namespace bridge = tw7::bridge;

// A running copy of sleep under a chosen file name, ended and reaped when
// the object goes.
class NamedProcess {
public:
    NamedProcess(std::string const& folder, std::string const& name, char const* seconds = "30", uid_t user = 0)
        : path_(folder + "/" + name) {
        std::filesystem::copy_file("/bin/sleep", path_, std::filesystem::copy_options::overwrite_existing);
        ::chmod(path_.c_str(), 0755);
        if (user == 0) {
            char* argv[] = {const_cast<char*>(path_.c_str()), const_cast<char*>(seconds), nullptr};
            EXPECT_EQ(::posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, argv, environ), 0);
        } else {
            pid_ = ::fork();
            if (pid_ == 0) {
                if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(126);
                ::execl(path_.c_str(), path_.c_str(), seconds, static_cast<char*>(nullptr));
                ::_exit(127);
            }
        }
        // Running under its own name once its executable link shows it.
        for (int i = 0; i < 500 && !std::filesystem::exists("/proc/" + std::to_string(pid_) + "/exe"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec).filename() == name) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~NamedProcess() {
        if (!reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The wait status once it has ended.
    int reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }
    bool alive() const {
        int status = 0;
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }

private:
    std::string path_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Whether a second process finds the lock file held.
bool lockedForAnotherProcess(std::string const& file) {
    pid_t const child = ::fork();
    if (child == 0) {
        int const fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) ::_exit(2);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// These tests start and end processes by names that are the same for every
// run on the machine, and the code under test sees and ends the processes of
// any run of the same user. Each test holds this machine-wide lock, so that
// another run of the tests never counts, or is killed by, this one.
class MachineWideLock {
public:
    MachineWideLock() {
        std::string const file = (std::filesystem::temp_directory_path() / "tintwise-other-applications.lock").string();
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(fd_, 0) << file;
        if (fd_ >= 0) EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~MachineWideLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    MachineWideLock(MachineWideLock const&) = delete;
    MachineWideLock& operator=(MachineWideLock const&) = delete;

private:
    int fd_ = -1;
};

class OtherApplications : public ::testing::Test {
protected:
    void TearDown() override { tw7::closeSuppressionMutex(); }
    static Answer suppress(char const* method = "POST") {
        return core_test::request<bridge::Applications_Others_Suppress>(method, "");
    }
    MachineWideLock machine;  // before env, which moves the temporary folder
    twtest::PluginEnvironment env;
    twtest::TempDir bin;
};

TEST_F(OtherApplications, RunningApplicationsByTableName) {
    Answer a = core_test::request<bridge::Applications_Others>("GET", "");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Applications/Others");
    EXPECT_EQ(a.value.size(), 8u);
    for (char const* key : {"Chromafold", "SwiftHue", "i1Profiler", "ccProfiler", "calibritePROFILER", "Tintwise6",
                            "TintwiseVX", "TWNetAgent"})
        EXPECT_FALSE(a.value[key]["running"].toBool(true)) << key;

    NamedProcess const tray(bin.path(), "i1ProfilerTray.exe");
    NamedProcess const calibrite(bin.path(), "calibrite PROFILER.exe");  // longer than the kernel's short name
    NamedProcess const other(bin.path(), "swifthue.exe");
    a = core_test::request<bridge::Applications_Others>("GET", "");
    EXPECT_TRUE(a.value["i1Profiler"]["running"].toBool());
    EXPECT_TRUE(a.value["calibritePROFILER"]["running"].toBool());
    EXPECT_FALSE(a.value["SwiftHue"]["running"].toBool(true));
    EXPECT_FALSE(a.value["ccProfiler"]["running"].toBool(true));
    EXPECT_EQ(core_test::request<bridge::Applications_Others>("POST", "").status, 405);
}

TEST_F(OtherApplications, SuppressKillsTheUsersSwiftHueAndNothingElse) {
    NamedProcess swiftHue(bin.path(), "SwiftHue.exe");
    NamedProcess lowerCase(bin.path(), "swifthue.exe");
    Answer const a = suppress();
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Applications/Others/Suppress");
    EXPECT_EQ(text(a.value), R"({"isChromafoldLocked":false,"isSwiftHueTerminated":true})");
    int const status = swiftHue.reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(lowerCase.alive());
    EXPECT_FALSE(tw7::holdsSuppressionMutex());  // Chromafold does not run
}

TEST_F(OtherApplications, SwiftHueEndingByItselfWithinTheWaitIsNotKilled) {
    // The process must still run when the request lists and opens it (one
    // that has already ended is not opened, and reads as not ended by us),
    // and end well within the wait: 2 s of life against a wait stretched to
    // 20 s leaves a loaded machine room on both sides. The request returns
    // as soon as the process has ended.
    twtest::ScopedEnv scale("TINTWISE_TIME_SCALE", "20");
    NamedProcess swiftHue(bin.path(), "SwiftHue.exe", "2");
    Answer const a = suppress();
    EXPECT_TRUE(a.value["isSwiftHueTerminated"].toBool());
    int const status = swiftHue.reap();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(OtherApplications, AnotherUsersSwiftHueIsLeftRunning) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs an account to start a process of another user";
    // The other account must reach the program: the test's own folders
    // down to it opened (nothing above the test's root is touched).
    ASSERT_EQ(bin.path().rfind(env.root() + "/", 0), 0u);
    for (std::string const& folder : {env.root(), env.path("tmp"), bin.path()}) ::chmod(folder.c_str(), 0755);
    NamedProcess swiftHue(bin.path(), "SwiftHue.exe", "30", 65534);
    ASSERT_TRUE(swiftHue.alive());
    Answer const a = suppress();
    EXPECT_FALSE(a.value["isSwiftHueTerminated"].toBool(true));
    EXPECT_TRUE(swiftHue.alive());
}

TEST_F(OtherApplications, ChromafoldLockHeldUntilDeleteOrTearDown) {
    // Not running: no lock.
    EXPECT_FALSE(suppress().value["isChromafoldLocked"].toBool(true));
    EXPECT_FALSE(tw7::holdsSuppressionMutex());

    NamedProcess const chromafold(bin.path(), "chfold.exe");
    std::string const file = tw7::suppressionLockFile();
    EXPECT_EQ(file, env.path("tmp") + "/tintwise-locks/com.mirelo.Chromafold");
    Answer a = suppress();
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_TRUE(a.value["isChromafoldLocked"].toBool());
    EXPECT_TRUE(lockedForAnotherProcess(file));
    // A second POST keeps the handle and reports no new lock.
    EXPECT_FALSE(suppress().value["isChromafoldLocked"].toBool(true));
    EXPECT_TRUE(lockedForAnotherProcess(file));

    a = suppress("DELETE");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.value.isNull());
    EXPECT_FALSE(lockedForAnotherProcess(file));
    EXPECT_EQ(suppress("DELETE").status, 200);  // nothing held: still 200

    EXPECT_TRUE(suppress().value["isChromafoldLocked"].toBool());
    tw7::tearDownPlugin();
    EXPECT_FALSE(lockedForAnotherProcess(file));
    EXPECT_FALSE(tw7::holdsSuppressionMutex());
}

TEST_F(OtherApplications, LockHeldElsewhereGivesAHandleButNoLock) {
    NamedProcess const chromafold(bin.path(), "chfold.exe");
    std::string const file = tw7::suppressionLockFile();
    int const other = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(suppress().value["isChromafoldLocked"].toBool(true));
    EXPECT_TRUE(tw7::holdsSuppressionMutex());
    ::close(other);
    // The handle is kept: no new lock until it is given up.
    EXPECT_FALSE(suppress().value["isChromafoldLocked"].toBool(true));
    EXPECT_EQ(suppress("DELETE").status, 200);
    EXPECT_TRUE(suppress().value["isChromafoldLocked"].toBool());
}

TEST_F(OtherApplications, OverlappingRequestsKeepOneHandle) {
    NamedProcess const chromafold(bin.path(), "chfold.exe");
    std::vector<std::thread> threads;
    std::atomic<int> locked{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            if (i % 2) {
                suppress("DELETE");
            } else if (suppress().value["isChromafoldLocked"].toBool()) {
                ++locked;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_GE(locked.load(), 1);
    suppress("DELETE");
    EXPECT_FALSE(lockedForAnotherProcess(tw7::suppressionLockFile()));
}

}  // namespace
