// The monitor lock and critical section guards against the world's other
// owners: another client (the control interface) and another thread.
#include "monitor_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bridge/library_loaders.h"
#include "mmc.h"
#include "monitor_bridge_template.h"
#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

using brioche::CriticalSectionLock;
using brioche::bridge::MmcLock;

// The looked-up functions come from a libmmc built without some exports,
// over the same world, while the object lives.
class LibmmcVariant {
 public:
  explicit LibmmcVariant(char const* folder) { swap(folder); }
  ~LibmmcVariant() { swap(std::nullopt); }

 private:
  static void swap(std::optional<std::string> folder) {
    brioche::libmmcLoader::loader().release();
    brioche::set_library_exports_directory_override(std::move(folder));
    brioche::libmmcLoader::loader();
  }
};

class MonitorLockTest : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
  static uint64_t calls(char const* fn) { return tws_call_count(fn); }
};

TEST_F(MonitorLockTest, MmcLockHoldsForItsScope) {
  {
    MmcLock lock(S, P);
    EXPECT_TRUE(lock.locked());
    EXPECT_EQ(tws_lock_depth(S, P), 1);
    // Another thread is kept out while this one holds it.
    bool const otherLocked = std::async(std::launch::async, [] { return MmcLock(S, P).locked(); }).get();
    EXPECT_FALSE(otherLocked);
  }
  EXPECT_EQ(tws_lock_depth(S, P), 0);
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 1u);
  EXPECT_TRUE(std::async(std::launch::async, [] { return MmcLock(S, P).locked(); }).get());
}

TEST_F(MonitorLockTest, MmcLockRefusedRunsUnlockedWithoutUnlocking) {
  ASSERT_EQ(tws_hold_lock(S, P, 1), 0);
  {
    MmcLock lock(S, P);
    EXPECT_FALSE(lock.locked());
  }
  EXPECT_EQ(calls("MmCtrlLockMonitor"), 1u);
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 0u);
  EXPECT_EQ(tws_lock_depth(S, P), 1);  // the other client still holds it
  ASSERT_EQ(tws_hold_lock(S, P, 0), 0);

  tws_inject("MmCtrlLockMonitor", int32_t(0x80000000), 1);
  { MmcLock lock(S, P); }
  EXPECT_EQ(calls("MmCtrlUnlockMonitor"), 0u);
}

TEST_F(MonitorLockTest, CriticalSectionEnteredForItsScope) {
  {
    CriticalSectionLock section(S, P);
    EXPECT_TRUE(section.entered());
    EXPECT_EQ(tws_critical_section_depth(S, P), 1);
    // A second thread of this process is refused like any other client.
    auto other = std::async(std::launch::async, [] {
      try {
        CriticalSectionLock second(S, P);
        return std::string("entered");
      } catch (BridgeResultError const& e) {
        return e.error.message + " " + e.error.value["reason"].toString("");
      }
    });
    EXPECT_EQ(other.get(), "Short proc lock is wait. Enter critical section.");
  }
  EXPECT_EQ(tws_critical_section_depth(S, P), 0);
  EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 1u);
}

TEST_F(MonitorLockTest, CriticalSectionHeldElsewhereFailsTheRequest) {
  ASSERT_EQ(tws_hold_critical_section(S, P, 1), 0);
  try {
    CriticalSectionLock section(S, P);
    FAIL() << "entered a critical section another client holds";
  } catch (BridgeResultError const& e) {
    EXPECT_EQ(e.statusCode, 500);
    EXPECT_EQ(e.error.name, "MmError");
    EXPECT_EQ(e.error.message, "Short proc lock is wait.");
    EXPECT_EQ(e.error.value.serialize(0), R"({"code":2147483663,"reason":"Enter critical section."})");
  }
  EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 0u);
  EXPECT_EQ(tws_critical_section_depth(S, P), 1);
}

TEST_F(MonitorLockTest, CriticalSectionUnsupportedRunsUnguarded) {
  ASSERT_EQ(tws_set_supported(S, P, "CriticalSection", 0), 0);
  {
    CriticalSectionLock section(S, P);
    EXPECT_FALSE(section.entered());
  }
  EXPECT_EQ(calls("MmCtrlSupportedCriticalSection"), 1u);
  EXPECT_EQ(calls("MmCtrlEnterCriticalSection"), 0u);
  EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 0u);
}

TEST_F(MonitorLockTest, ExplicitUnlockLeavesOnce) {
  {
    CriticalSectionLock section(S, P);
    section.unlock();
    EXPECT_EQ(tws_critical_section_depth(S, P), 0);
  }
  EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 1u);
}

// A resource whose guarded work fails after entering.
struct FailingWork : brioche::MonitorBridgeTemplate {
  FailingWork() : MonitorBridgeTemplate("Work") {}
  BridgeResult Get(char const* serial, char const* product, BridgeData const&) override {
    CriticalSectionLock section(serial, product);
    if (tws_critical_section_depth(serial, product) != 1) throw std::logic_error("not entered");
    brioche::BridgeCheckMmError(static_cast<MmError>(0x8000000Au), "Set gamma.");
    return BridgeResultOK(pocketjson::Value());
  }
};

TEST_F(MonitorLockTest, CriticalSectionLeftWhenTheGuardedWorkFails) {
  FailingWork work;
  BridgeResult r = work.execute(R"({"method":"GET"})", R"({"product":"TW2740X","serial":"71203001"})", "", "");
  EXPECT_EQ(r.statusCode, 500);
  EXPECT_EQ(r.error.message, "Out of range.");
  EXPECT_EQ(r.error.value["reason"].toString(""), "Set gamma.");
  EXPECT_EQ(calls("MmCtrlExitCriticalSection"), 1u);
  EXPECT_EQ(tws_critical_section_depth(S, P), 0);
}

TEST_F(MonitorLockTest, LibraryWithoutLockOrSupportQuery) {
  LibmmcVariant variant(TW_PEPPER_NOLOCK_DIR);
  {
    MmcLock lock(S, P);
    EXPECT_FALSE(lock.locked());
  }
  EXPECT_EQ(calls("MmCtrlLockMonitor") + calls("MmCtrlUnlockMonitor"), 0u);
  EXPECT_EQ(tws_lock_depth(S, P), 0);

  try {
    CriticalSectionLock section(S, P);
    FAIL() << "no support query, yet no error";
  } catch (BridgeResultError const& e) {
    EXPECT_EQ(e.statusCode, 404);
    EXPECT_EQ(e.error.name, "FunctionNotFoundError");
    EXPECT_EQ(e.error.message, "libmmc does not have a requested function.");
  }
  EXPECT_EQ(calls("MmCtrlEnterCriticalSection"), 0u);
}

TEST_F(MonitorLockTest, MissingReleaseFunctionsDoNotEndTheProcess) {
  {
    LibmmcVariant variant(TW_PEPPER_NORELEASE_DIR);
    {
      MmcLock lock(S, P);
      CriticalSectionLock section(S, P);
      EXPECT_TRUE(lock.locked());
      EXPECT_TRUE(section.entered());
    }
    EXPECT_EQ(tws_lock_depth(S, P), 1);
    EXPECT_EQ(tws_critical_section_depth(S, P), 1);
  }
  // libmmc's own release frees what the guards could not.
  MmCtrlRelease();
  EXPECT_EQ(tws_lock_depth(S, P), 0);
  EXPECT_EQ(tws_critical_section_depth(S, P), 0);
}

}  // namespace
