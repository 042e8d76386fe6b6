#include "mmlock/mmlock.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <twtest/twtest.h>

#include "named_mutex.h"
#include "test_child.h"

using testing_support::TestChild;

namespace {

constexpr char kApp[] = "Tintwise";

// Every test gets its own lock folder (through the tests' setting) and
// registry.
class MonitorLocks : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/mmlock_test_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        setenv(mmlock::kLockRootSetting, dir_.c_str(), 1);
        ASSERT_EQ(MMLInit(), MML_OK);
    }
    void TearDown() override {
        MMLRelease();
        unsetenv(mmlock::kLockRootSetting);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // A second process holding locks on command.
    std::unique_ptr<TestChild> helper() {
        auto child = std::make_unique<TestChild>(MMLOCK_HELPER, std::vector<std::string>{});
        EXPECT_TRUE(child->send("init x x"));
        EXPECT_EQ(child->readLine(), "0");
        return child;
    }
    static std::string code(int32_t value) { return std::to_string(value); }

    std::string dir_;
};

// A thread of its own that runs the calls handed to it in turn and then
// stays, holding what they took, until end() lets it end.
class HoldingThread {
public:
    HoldingThread() : thread_([this] { run(); }) {}
    explicit HoldingThread(std::function<int32_t()> take) : HoldingThread() { taken_ = call(std::move(take)); }
    ~HoldingThread() {
        if (thread_.joinable()) end();
    }
    int32_t taken() { return taken_.get(); }
    std::future<int32_t> call(std::function<int32_t()> fn) {
        std::packaged_task<int32_t()> task(std::move(fn));
        auto result = task.get_future();
        {
            std::lock_guard<std::mutex> guard(lock_);
            calls_.push_back(std::move(task));
        }
        changed_.notify_one();
        return result;
    }
    pid_t tid() { return tid_.get(); }
    void end() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            ending_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

private:
    void run() {
        tidKnown_.set_value(gettid());
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return ending_ || !calls_.empty(); });
            if (calls_.empty()) return;
            auto task = std::move(calls_.front());
            calls_.pop_front();
            guard.unlock();
            task();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<int32_t()>> calls_;
    bool ending_ = false;
    std::future<int32_t> taken_;
    std::promise<pid_t> tidKnown_;
    std::shared_future<pid_t> tid_ = tidKnown_.get_future().share();
    std::thread thread_;  // last: it starts on the members above
};

// Whether the thread is blocked in a waiting flock(), as a waiting lock call
// is while another thread or process holds the mutex.
bool blockedInFlock(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    unsigned long fd = 0, operation = 0;
    in >> number >> std::hex >> fd >> operation;
    return in && number == SYS_flock && operation == LOCK_EX;
}

int32_t takeShort() { return MMLShortProcLock(kApp, "ABC", "1", 0); }
int32_t takeLong() { return MMLLongProcLock(kApp, "ABC", "1"); }

TEST(MonitorLocksUninitialised, EveryCallFailsBeforeInit) {
    EXPECT_EQ(MMLRelease(), MML_FAILED);
    EXPECT_EQ(MMLOrderLock(kApp, "P", "S"), MML_FAILED);
    EXPECT_EQ(MMLOrderUnlock(kApp, "P", "S"), MML_FAILED);
    EXPECT_EQ(MMLShortProcLock(kApp, "P", "S", 0), MML_FAILED);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "P", "S"), MML_FAILED);
    EXPECT_EQ(MMLLongProcLock(kApp, "P", "S"), MML_FAILED);
    EXPECT_EQ(MMLLongProcUnlock(kApp, "P", "S"), MML_FAILED);
    EXPECT_EQ(MMLVersion(), 0x01000100u);
}

TEST_F(MonitorLocks, HeldElsewhereGivesTheKindsCode) {
    struct Case {
        char const* helperLock;  // what the other process holds
        std::function<int32_t()> here;
        int32_t expected;
    } const cases[] = {
        {"short", [] { return MMLShortProcLock(kApp, "ABC", "1", 0); }, MML_SHORT_LOCKED},
        {"long", [] { return MMLShortProcLock(kApp, "ABC", "1", 0); }, MML_LONG_LOCKED},
        {"long", [] { return MMLShortProcLock(kApp, "ABC", "1", 1); }, MML_LONG_LOCKED},
        {"long", [] { return MMLLongProcLock(kApp, "ABC", "1"); }, MML_LONG_LOCKED},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.helperLock);
        auto other = helper();
        other->send(std::string(c.helperLock) + " ABC 1");
        ASSERT_EQ(other->readLine(), "0");
        EXPECT_EQ(c.here(), c.expected);
        // A different serial of the same product is free.
        EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "2", 0), MML_OK);
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "2"), MML_OK);
        other->send(std::string("un") + c.helperLock + " ABC 1");
        EXPECT_EQ(other->readLine(), "0");
    }
}

TEST_F(MonitorLocks, LongLockWaitsForTheRunningShortProcess) {
    auto other = helper();
    other->send("short ABC 1");
    ASSERT_EQ(other->readLine(), "0");

    auto longLock = std::async(std::launch::async, [] {
        int32_t rc = MMLLongProcLock(kApp, "ABC", "1");
        if (rc == MML_OK) rc = MMLLongProcUnlock(kApp, "ABC", "1");
        return rc;
    });
    EXPECT_EQ(longLock.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // While the long process waits it holds the long lock: short processes are refused.
    other->send("tryshort ABC 1");
    EXPECT_EQ(other->readLine(), code(MML_LONG_LOCKED));
    other->send("unshort ABC 1");
    EXPECT_EQ(other->readLine(), "0");
    ASSERT_EQ(longLock.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(longLock.get(), MML_OK);
}

TEST_F(MonitorLocks, LongUnlockFreesBothLocksForOtherProcesses) {
    ASSERT_EQ(MMLLongProcLock(kApp, "ABC", "1"), MML_OK);
    auto other = helper();
    other->send("tryshort ABC 1");
    EXPECT_EQ(other->readLine(), code(MML_LONG_LOCKED));
    EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "1"), MML_OK);
    other->send("tryshort ABC 1");
    EXPECT_EQ(other->readLine(), "0");
    other->send("long ABC 1");  // a short process runs there
    EXPECT_EQ(other->readLine(), "0");  // its own short lock does not stop its long lock
}

TEST_F(MonitorLocks, KilledHolderFreesItsLocks) {
    auto other = helper();
    other->send("long ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_LONG_LOCKED);
    other->killNow();
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_OK);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
}

// A thread that ends while it holds locks frees them, as the end of a
// process does: this process's other threads and other processes take them.
TEST_F(MonitorLocks, LocksOfAThreadThatEndedAreFree) {
    struct Case {
        char const* name;
        int32_t (*take)();
        int32_t whileHeld;  // a short-process lock's answer while the thread holds it
    } const cases[] = {
        {"short", takeShort, MML_SHORT_LOCKED},
        {"short taken twice", [] { return takeShort() == MML_OK ? takeShort() : MML_FAILED; }, MML_SHORT_LOCKED},
        {"long", takeLong, MML_LONG_LOCKED},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingThread holder(c.take);
        ASSERT_EQ(holder.taken(), MML_OK);
        EXPECT_EQ(takeShort(), c.whileHeld);
        holder.end();

        ASSERT_EQ(takeShort(), MML_OK);  // before a long lock, which would wait for good
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
        // A long-process lock needs both the short and the long mutex.
        EXPECT_EQ(takeLong(), MML_OK);
        EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "1"), MML_OK);
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_FAILED);  // nothing of the ended thread's is left
        auto other = helper();
        other->send("long ABC 1");
        EXPECT_EQ(other->readLine(), "0");
        other->send("unlong ABC 1");
        EXPECT_EQ(other->readLine(), "0");
    }
}

// A waiter already blocked, here or in another process, wakes when the
// holder's thread ends.
TEST_F(MonitorLocks, WaiterWakesWhenTheHoldersThreadEnds) {
    struct Case {
        char const* verb;  // the helper's verb for the waiting lock
        bool elsewhere;
    } const cases[] = {{"short", false}, {"long", false}, {"short", true}, {"long", true}};
    for (auto const& c : cases) {
        std::string const verb = c.verb;
        SCOPED_TRACE(verb + (c.elsewhere ? " in another process" : " in this process"));
        HoldingThread holder(takeShort);
        ASSERT_EQ(holder.taken(), MML_OK);

        // The waiter's answer, "<timeout>" while it still waits.
        std::function<std::string(int)> answer;
        std::unique_ptr<TestChild> other;
        if (c.elsewhere) {
            other = helper();
            other->send(verb + " ABC 1");
            answer = [&other](int ms) { return other->readLine(ms); };
        } else {
            // Detached, so that a waiter that never wakes fails the test
            // instead of hanging it.
            auto woke = std::make_shared<std::promise<int32_t>>();
            std::thread([verb, woke] {
                int32_t rc;
                if (verb == "short") {
                    rc = MMLShortProcLock(kApp, "ABC", "1", 1);
                    if (rc == MML_OK) rc = MMLShortProcUnlock(kApp, "ABC", "1");
                } else {
                    rc = MMLLongProcLock(kApp, "ABC", "1");
                    if (rc == MML_OK) rc = MMLLongProcUnlock(kApp, "ABC", "1");
                }
                woke->set_value(rc);
            }).detach();
            answer = [result = std::make_shared<std::future<int32_t>>(woke->get_future())](int ms) {
                return result->wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready
                           ? code(result->get())
                           : std::string("<timeout>");
            };
        }
        EXPECT_EQ(answer(200), "<timeout>");
        holder.end();
        EXPECT_EQ(answer(5000), "0");
        if (other) {
            other->send("un" + verb + " ABC 1");
            EXPECT_EQ(other->readLine(), "0");
        }
    }
}

// The core plug-in's stop releases the registry while the agent may hold
// locks: the holder's unlock still frees them, whether or not the library was
// initialised again meanwhile.
TEST_F(MonitorLocks, HoldersUnlockFreesAfterAnotherUsersRelease) {
    for (bool const initAgain : {false, true}) {
        SCOPED_TRACE(initAgain ? "initialised again" : "not initialised again");
        ASSERT_EQ(MMLInit(), MML_OK);
        ASSERT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_OK);
        ASSERT_EQ(MMLLongProcLock(kApp, "ABC", "2"), MML_OK);
        std::thread([initAgain] {
            EXPECT_EQ(MMLRelease(), MML_OK);
            if (initAgain) {
                EXPECT_EQ(MMLInit(), MML_OK);
            }
            // Still the holder's alone.
            EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_FAILED);
        }).join();
        if (!initAgain) {
            EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "3", 0), MML_FAILED);  // new locks need MMLInit
        }

        auto other = helper();
        other->send("tryshort ABC 1");
        EXPECT_EQ(other->readLine(), code(MML_SHORT_LOCKED));
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
        EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "2"), MML_OK);
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_FAILED);  // one unlock per lock
        for (char const* serial : {"1", "2"}) {
            other->send(std::string("long ABC ") + serial);
            EXPECT_EQ(other->readLine(), "0") << serial;
        }
    }
}

// A waiter blocked in its lock call when another user releases the registry
// takes the lock as soon as the holder unlocks, not when the holder's thread
// ends, and its own unlock frees it in turn, also while another call still
// runs on the released registry.
TEST_F(MonitorLocks, HoldersUnlockFreesAWaiterAfterAnotherUsersRelease) {
    struct Case {
        bool initAgain;
        bool orderWaits;  // an order lock call waits through it all
    } const cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    auto unlockShort = [] { return MMLShortProcUnlock(kApp, "ABC", "1"); };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.initAgain ? "initialised again" : "not initialised again") +
                     (c.orderWaits ? ", an order lock waits" : ""));
        ASSERT_EQ(MMLInit(), MML_OK);
        // Declared so that failures unwind: the holder's end wakes the
        // waiter, the other process's the order waiter.
        HoldingThread orderWaiter, waiter;
        auto other = helper();
        HoldingThread holder(takeShort);
        ASSERT_EQ(holder.taken(), MML_OK);
        std::future<int32_t> ordered;
        if (c.orderWaits) {
            other->send("order ABC 1");
            ASSERT_EQ(other->readLine(), "0");
            ordered = orderWaiter.call([] { return MMLOrderLock(kApp, "ABC", "1"); });
            ASSERT_TRUE(twtest::eventually([&] { return blockedInFlock(orderWaiter.tid()); }));
        }
        auto waited = waiter.call([] { return MMLShortProcLock(kApp, "ABC", "1", 1); });
        ASSERT_TRUE(twtest::eventually([&] { return blockedInFlock(waiter.tid()); }));

        ASSERT_EQ(MMLRelease(), MML_OK);
        if (c.initAgain) {
            ASSERT_EQ(MMLInit(), MML_OK);
        }
        EXPECT_EQ(holder.call(unlockShort).get(), MML_OK);
        // The deadline only bounds a failure: the holder's thread lives on.
        ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(waited.get(), MML_OK);
        other->send("tryshort ABC 1");
        EXPECT_EQ(other->readLine(), code(MML_SHORT_LOCKED));
        EXPECT_EQ(waiter.call(unlockShort).get(), MML_OK);
        EXPECT_EQ(waiter.call(unlockShort).get(), MML_FAILED);

        // Nothing stays held here: neither the short lock nor the long one
        // that the waiter's call held while it waited.
        for (char const* verb : {"tryshort", "long", "unlong", "unshort"}) {
            other->send(std::string(verb) + " ABC 1");
            EXPECT_EQ(other->readLine(), "0") << verb;
        }
        if (c.orderWaits) {
            other->send("unorder ABC 1");
            EXPECT_EQ(other->readLine(), "0");
            ASSERT_EQ(ordered.wait_for(std::chrono::seconds(5)), std::future_status::ready);
            EXPECT_EQ(ordered.get(), MML_OK);
            EXPECT_EQ(orderWaiter.call([] { return MMLOrderUnlock(kApp, "ABC", "1"); }).get(), MML_OK);
            other->send("order ABC 1");
            EXPECT_EQ(other->readLine(), "0");
        }
    }
}

// The library may be unloaded while a thread that took a lock through it
// still runs: that thread's end must not run unloaded code, and still frees
// the lock.
TEST_F(MonitorLocks, ThreadEndingAfterTheLibraryWasClosedFreesItsLock) {
    void* library = dlopen(MMLOCK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<int32_t (*)()>(dlsym(library, "MMLInit"));
    auto release = reinterpret_cast<int32_t (*)()>(dlsym(library, "MMLRelease"));
    auto shortLock = reinterpret_cast<int32_t (*)(char const*, char const*, char const*, int32_t)>(
        dlsym(library, "MMLShortProcLock"));
    ASSERT_TRUE(init && release && shortLock);
    ASSERT_EQ(init(), MML_OK);
    HoldingThread holder([shortLock] { return shortLock(kApp, "ABC", "1", 0); });
    ASSERT_EQ(holder.taken(), MML_OK);
    EXPECT_EQ(release(), MML_OK);
    EXPECT_EQ(dlclose(library), 0);

    EXPECT_EQ(takeShort(), MML_SHORT_LOCKED);
    holder.end();
    EXPECT_EQ(takeShort(), MML_OK);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
}

// A process exits at once and frees its locks while a thread of it still
// holds one and its main thread, which ends first, holds another.
TEST_F(MonitorLocks, HeldLocksDoNotHoldUpAnExit) {
    auto other = helper();
    other->send("hold ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    other->send("short ABC 2");
    ASSERT_EQ(other->readLine(), "0");
    EXPECT_EQ(takeShort(), MML_SHORT_LOCKED);
    other->send("exit");
    EXPECT_EQ(other->waitExit(), 0);
    for (char const* serial : {"1", "2"}) {
        EXPECT_EQ(MMLShortProcLock(kApp, "ABC", serial, 0), MML_OK) << serial;
        EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", serial), MML_OK) << serial;
    }
}

TEST_F(MonitorLocks, ShortWaitEndsWhenTheHolderUnlocks) {
    auto other = helper();
    other->send("short ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    auto waiting = std::async(std::launch::async, [] {
        int32_t rc = MMLShortProcLock(kApp, "ABC", "1", 1);
        if (rc == MML_OK) rc = MMLShortProcUnlock(kApp, "ABC", "1");
        return rc;
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    other->send("unshort ABC 1");
    EXPECT_EQ(other->readLine(), "0");
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), MML_OK);
}

TEST_F(MonitorLocks, OrderLockExcludesOtherProcesses) {
    ASSERT_EQ(MMLOrderLock(kApp, "ABC", "1"), MML_OK);
    auto other = helper();
    other->send("order ABC 1");
    EXPECT_EQ(other->readLine(200), "<timeout>");
    EXPECT_EQ(MMLOrderUnlock(kApp, "ABC", "1"), MML_OK);
    EXPECT_EQ(other->readLine(), "0");
    EXPECT_EQ(MMLOrderUnlock(kApp, "ABC", "1"), MML_FAILED);  // nothing held here any more
}

TEST_F(MonitorLocks, LocksBelongToTheThreadThatTookThem) {
    ASSERT_EQ(MMLLongProcLock(kApp, "ABC", "1"), MML_OK);
    // The holder of the long lock may run short processes itself...
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_OK);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
    // ...another thread of this process is kept out like another process,
    // and cannot undo the holder's lock.
    std::thread([] {
        EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 1), MML_LONG_LOCKED);
        EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "1"), MML_FAILED);
    }).join();
    EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "1"), MML_OK);
    EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "1"), MML_FAILED);
}

TEST_F(MonitorLocks, UnlockOfAKeyNeverLockedFails) {
    EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "9"), MML_FAILED);
    EXPECT_EQ(MMLLongProcUnlock(kApp, "ABC", "9"), MML_FAILED);
    EXPECT_EQ(MMLShortProcLock(kApp, nullptr, "9", 0), MML_FAILED);
}

TEST_F(MonitorLocks, MonitorTextsCannotLeaveTheLockFolder) {
    EXPECT_EQ(mmlock::lockFileNameFor("Global\\MIRELO.../../x.1 2.Short"), "MIRELO...%2F..%2Fx.1%202.Short");
    EXPECT_EQ(mmlock::lockFileNameFor(".."), "%2E.");
    EXPECT_EQ(mmlock::lockFolderFor("Global\\MIRELO.A.B.Long"), dir_ + "/tintwise-locks");
    ASSERT_EQ(MMLShortProcLock(kApp, "../..", "/etc", 0), MML_OK);
    struct stat st {};
    EXPECT_EQ(stat((dir_ + "/tintwise-locks/MIRELO...%2F...%2Fetc.Short").c_str(), &st), 0);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "../..", "/etc"), MML_OK);
}

// The program and the agent may run with different temp folders (another
// account, a session module, a unit's environment): they still lock the same
// files and exclude each other.
TEST_F(MonitorLocks, ProcessesWithDifferentTempFoldersExcludeEachOther) {
    twtest::TempDir mine, theirs;
    twtest::ScopedEnv env;
    env.set("TMPDIR", theirs.path());
    env.set("XDG_RUNTIME_DIR", theirs.path());
    auto other = helper();
    env.set("TMPDIR", mine.path());
    env.set("XDG_RUNTIME_DIR", mine.path());

    other->send("short ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_SHORT_LOCKED);
    other->send("unshort ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    other->send("long ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 1), MML_LONG_LOCKED);
    other->send("unlong ABC 1");
    ASSERT_EQ(other->readLine(), "0");
    EXPECT_EQ(MMLShortProcLock(kApp, "ABC", "1", 0), MML_OK);
    EXPECT_EQ(MMLShortProcUnlock(kApp, "ABC", "1"), MML_OK);
    // Neither temp folder holds a lock file: both used the one machine folder.
    EXPECT_FALSE(std::filesystem::exists(mine / "tintwise-locks"));
    EXPECT_FALSE(std::filesystem::exists(theirs / "tintwise-locks"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/tintwise-locks/MIRELO.ABC.1.Short"));
}

// The system's lock folder serves only when every account may lock there;
// judged by its mode, since a root process could write to any of them.
TEST(MonitorLockFolder, SystemFolderOnlyWhenOpenToEveryAccount) {
    twtest::TempDir root;
    // A mode of -1 makes nothing.
    auto makeFolder = [](std::string const& path, int mode) {
        return mode < 0 || (::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0);
    };
    struct Case {
        char const* name;
        int mode;     // -1: missing
        int ourMode;  // of a tintwise-locks folder inside, -1: none
        bool taken;
    } const cases[] = {
        {"sticky-open", 01777, -1, true},
        {"owner-only", 0755, -1, false},
        {"open-not-sticky", 0777, -1, false},
        {"missing", -1, -1, false},
        // The folder the packages have the system make, where its lock folder is its own.
        {"owner-only-with-ours", 0755, 01777, true},
        {"owner-only-with-ours-not-sticky", 0755, 0777, false},
    };
    for (auto const& c : cases) {
        std::string const folder = root / c.name;
        ASSERT_TRUE(makeFolder(folder, c.mode)) << c.name;
        ASSERT_TRUE(makeFolder(folder + "/tintwise-locks", c.ourMode)) << c.name;
        if (c.ourMode >= 0 && ::geteuid() != 0) continue;  // only root's folder counts
        EXPECT_EQ(mmlock::machineLockRootGiven(folder), c.taken ? folder : "/tmp") << c.name;
    }
    if (::geteuid() == 0) {
        // Ours made by another account, or a link to a folder open to all: refused.
        std::string const planted = root / "planted";
        ASSERT_TRUE(makeFolder(planted, 0755));
        ASSERT_TRUE(makeFolder(planted + "/tintwise-locks", 01777));
        ASSERT_EQ(::chown((planted + "/tintwise-locks").c_str(), 65534, 65534), 0);
        EXPECT_EQ(mmlock::machineLockRootGiven(planted), "/tmp");
        std::string const linked = root / "linked";
        ASSERT_TRUE(makeFolder(linked, 0755));
        ASSERT_EQ(::symlink((root / "sticky-open").c_str(), (linked + "/tintwise-locks").c_str()), 0);
        EXPECT_EQ(mmlock::machineLockRootGiven(linked), "/tmp");
    }
}

// Without the tests' setting the folder is the machine's lock folder,
// whatever the temp folder says.
TEST(MonitorLockFolder, IsTheMachinesWhateverTheTempFolder) {
    twtest::ScopedEnv env;
    env.unset(mmlock::kLockRootSetting);
    // The rule itself is the table's above; here only that the system's
    // folder is the one judged, and no temp folder.
    std::string const machine = mmlock::machineLockRootGiven("/run/lock") + "/tintwise-locks";
    for (char const* tmp : {"/var/tmp", "/nonexistent", ""}) {
        env.set("TMPDIR", tmp);
        EXPECT_EQ(mmlock::lockFolderFor("Global\\MIRELO.A.B.Short"), machine) << tmp;
    }
}

// A folder that another account planted is used only when it is a real,
// sticky folder open to all; a link or a folder others could empty is
// refused, and so is a lock file that is not a regular file.
TEST(MonitorLockFolder, PlantedFoldersAndFilesAreRefused) {
    twtest::TempDir root;
    twtest::ScopedEnv env;
    env.set(mmlock::kLockRootSetting, root.path());
    std::string const folder = root / "tintwise-locks";
    std::string const name = "Global\\MIRELO.A.B.Short";
    twtest::TempDir elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), folder.c_str()), 0);
    EXPECT_EQ(mmlock::preparedLockFilePath(name), "") << "a link";
    ASSERT_EQ(::unlink(folder.c_str()), 0);

    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (::geteuid() == 0) {
        // Another account's folder without the sticky bit.
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(mmlock::preparedLockFilePath(name), "") << "not sticky";
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        EXPECT_EQ(mmlock::preparedLockFilePath(name), folder + "/MIRELO.A.B.Short") << "sticky";
        ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    }
    // Our own folder is given the mode it needs.
    EXPECT_EQ(mmlock::preparedLockFilePath(name), folder + "/MIRELO.A.B.Short");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);

    ASSERT_EQ(::mkfifo((folder + "/MIRELO.A.B.Short").c_str(), 0666), 0);
    ASSERT_EQ(MMLInit(), MML_OK);
    EXPECT_EQ(MMLShortProcLock(kApp, "A", "B", 0), MML_FAILED);  // and does not hang on the pipe
    MMLRelease();
}

}  // namespace
