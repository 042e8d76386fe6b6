/*
 * Drives the libmmc exports against a simulated world of monitors and checks their status codes,
 * output values and booked calls. The fixture reloads the default world and clears injected faults
 * before a test body runs, so a test may add, alter or remove monitors without undoing it. Bodies
 * arrange the world through tws_ functions, call the MmCtrl exports and read the effect back
 * through a getter or a tws_ query. The world is shared by the whole process, not held in the
 * fixture, and later expectations in a test often rest on values that earlier calls left behind.
 */
#include "libmmc.h"
#include "libmmc_queries.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

class LibmmcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    // A result injected with a count of -1 has no end of its own, so it must be dropped here or it
    // could answer calls in the next test.
    tws_clear_faults();
  }
  // Returns the booked arguments of the latest call to the named export as JSON-like text, copied
  // into a string before the local buffer goes away.
  static std::string lastArgs(char const* fn) {
    char buf[512];
    tws_last_args(fn, buf, sizeof buf);
    return buf;
  }
};

// Enumeration runs by index from 0 until the no-more-data status, so with one monitor index 1
// already ends the list.
TEST_F(LibmmcTest, ListsTheWorldsMonitorsAndEndsWithNoMoreData) {
  EXPECT_EQ(MmCtrlGetNumMonitors(), 1u);
  char serial[MMC_SERIAL_SIZE] = {}, product[MMC_PRODUCT_SIZE] = {};
  ASSERT_EQ(MmCtrlGetSerialProduct(0, serial, product), 0);
  EXPECT_STREQ(serial, S);
  EXPECT_STREQ(product, P);
  EXPECT_EQ(MmCtrlGetSerialProduct(1, serial, product), TWS_E_NO_MORE_DATA);
  EXPECT_EQ(MmCtrlGetSerialProduct(0, nullptr, product), TWS_E_INVALID_BUFFER);

  char error[128];
  ASSERT_EQ(tws_add_monitor(R"({"product": "ABCDEFGHIJKLMNOP", "serial": "12345678"})", error, sizeof error), 0)
      << error;
  EXPECT_EQ(MmCtrlGetNumMonitors(), 2u);
  ASSERT_EQ(MmCtrlGetSerialProduct(1, serial, product), 0);  // full-length texts fit their buffers
  EXPECT_STREQ(serial, "12345678");
  EXPECT_STREQ(product, "ABCDEFGHIJKLMNOP");
}

TEST_F(LibmmcTest, FindGivesNewHidHandles) {
  // Find replaces the handle, so one fetched before it no longer equals the current one and
  // callers have to fetch again afterwards.
  void* before = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(S, P, &before), 0);
  EXPECT_EQ(before, tws_hid_handle(S, P));
  EXPECT_EQ(MmCtrlFind(nullptr, nullptr), 1);
  void* after = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(S, P, &after), 0);
  EXPECT_NE(after, nullptr);
  EXPECT_NE(after, before);
}

TEST_F(LibmmcTest, UnknownMonitorFailsEveryPerMonitorCall) {
  // The odd start value 7 is a marker: the last check of this test finds it unchanged, which
  // proves that the failing getters did not write to their output.
  uint32_t step = 7;
  void* hid = nullptr;
  double pct = 0;
  // Identity is compared exactly, letter case included.
  for (auto [serial, product] : {std::pair{"71203001", "tw2740x"}, {"x", P}, {"", ""}}) {
    EXPECT_EQ(MmCtrlGetBrightnessForStep(serial, product, &step), TWS_E_FAILED);
    EXPECT_EQ(MmCtrlGetHIDHandle(serial, product, &hid), TWS_E_FAILED);
    EXPECT_EQ(MmCtrlSetBrightnessForPercentage(serial, product, 0.5), TWS_E_FAILED);
    EXPECT_EQ(MmCtrlGetBrightnessForPercentage(serial, product, &pct), TWS_E_FAILED);
    // These two return a flag and a count instead of a status, so an unknown monitor shows up as 0
    // and looks the same as a monitor without the feature.
    EXPECT_EQ(MmCtrlSupportedGain(serial, product), 0);
    EXPECT_EQ(MmCtrlGetModeCount(serial, product), 0u);
  }
  EXPECT_EQ(MmCtrlGetBrightnessForStep(nullptr, P, &step), TWS_E_FAILED);
  EXPECT_EQ(step, 7u);
}

TEST_F(LibmmcTest, InjectedUnknownReturnsWithoutWritingAndIsBooked) {
  uint32_t gain = 12345;
  // The last argument is how many calls get the injected result: 1 covers the next call, while -1
  // below still holds on the second call in a row.
  tws_inject("MmCtrlGetGain", TWS_E_UNKNOWN, 1);
  EXPECT_EQ(MmCtrlGetGain(S, P, &gain, 2), TWS_E_UNKNOWN);
  EXPECT_EQ(gain, 12345u);
  // Pointers are booked as the word "ptr", which keeps the expected text independent of addresses.
  EXPECT_EQ(lastArgs("MmCtrlGetGain"), R"(["71203001","TW2740X","ptr",2])");
  EXPECT_EQ(MmCtrlGetGain(S, P, &gain, 2), 0);  // only the next call
  EXPECT_EQ(gain, 1000u);
  // Both calls count, the injected one included, because booking takes place even when the real
  // work is skipped.
  EXPECT_EQ(tws_call_count("MmCtrlGetGain"), 2u);

  tws_inject("MmCtrlSetGain", TWS_E_FAILED, -1);
  EXPECT_EQ(MmCtrlSetGain(S, P, 10, 0), TWS_E_FAILED);
  EXPECT_EQ(MmCtrlSetGain(S, P, 10, 0), TWS_E_FAILED);
  EXPECT_EQ(MmCtrlGetGain(S, P, &gain, 0), 0);
  EXPECT_EQ(gain, 1000u);  // the failing setter changed nothing

  // For exports that return a flag or a count, the injected number is the answer itself, so 0 here
  // means "not supported" and not success.
  tws_inject("MmCtrlSupportedCriticalSection", 0, 1);
  EXPECT_EQ(MmCtrlSupportedCriticalSection(S, P), 0);
  EXPECT_EQ(MmCtrlSupportedCriticalSection(S, P), 1);
  tws_inject("MmCtrlGetNumMonitors", 0, 1);
  EXPECT_EQ(MmCtrlGetNumMonitors(), 0u);
}

// The lock belongs to a thread and counts its nesting, so two locks need two unlocks and a third
// unlock is refused without taking the depth below 0.
TEST_F(LibmmcTest, MonitorLockNestsForItsHolderAndRefusesOthers) {
  ASSERT_EQ(MmCtrlLockMonitor(S, P), 0);
  ASSERT_EQ(MmCtrlLockMonitor(S, P), 0);
  EXPECT_EQ(tws_lock_depth(S, P), 2);
  MmError other = 0;
  // The refused call must return instead of blocking, since this thread waits in join while it
  // still holds the lock. The join also makes reading the result afterwards well ordered.
  std::thread([&] { other = MmCtrlLockMonitor(S, P); }).join();
  EXPECT_EQ(other, TWS_E_LONG_LOCK_WAIT);
  std::thread([&] { other = MmCtrlUnlockMonitor(S, P); }).join();
  EXPECT_EQ(other, TWS_E_NOT_REGISTERED);
  EXPECT_EQ(MmCtrlUnlockMonitor(S, P), 0);
  EXPECT_EQ(MmCtrlUnlockMonitor(S, P), 0);
  EXPECT_EQ(MmCtrlUnlockMonitor(S, P), TWS_E_NOT_REGISTERED);
  EXPECT_EQ(tws_lock_depth(S, P), 0);

  tws_hold_lock(S, P, 1);  // another client
  EXPECT_EQ(MmCtrlLockMonitor(S, P), TWS_E_LONG_LOCK_WAIT);
  EXPECT_EQ(MmCtrlUnlockMonitor(S, P), TWS_E_NOT_REGISTERED);
  tws_hold_lock(S, P, 0);
  EXPECT_EQ(MmCtrlLockMonitor(S, P), 0);
  // Release gives up a lock that was never unlocked, leaving depth 0.
  EXPECT_EQ(MmCtrlRelease(), 0);
  EXPECT_EQ(tws_lock_depth(S, P), 0);
}

TEST_F(LibmmcTest, CriticalSectionNeedsSupportAndOneHolder) {
  ASSERT_EQ(MmCtrlSupportedCriticalSection(S, P), 1);
  ASSERT_EQ(MmCtrlEnterCriticalSection(S, P), 0);
  MmError other = 0;
  std::thread([&] { other = MmCtrlEnterCriticalSection(S, P); }).join();
  // A busy critical section answers the short-wait status, where a busy monitor lock answers the
  // long-wait one.
  EXPECT_EQ(other, TWS_E_SHORT_LOCK_WAIT);
  EXPECT_EQ(MmCtrlExitCriticalSection(S, P), 0);
  EXPECT_EQ(MmCtrlExitCriticalSection(S, P), TWS_E_NOT_REGISTERED);

  tws_hold_critical_section(S, P, 1);
  EXPECT_EQ(MmCtrlEnterCriticalSection(S, P), TWS_E_SHORT_LOCK_WAIT);
  // The depth of 1 is the other client's hold; the refused attempt added nothing to it.
  EXPECT_EQ(tws_critical_section_depth(S, P), 1);
  tws_hold_critical_section(S, P, 0);

  tws_set_supported(S, P, "CriticalSection", 0);
  EXPECT_EQ(MmCtrlSupportedCriticalSection(S, P), 0);
  // Support is tested on entry too, so a caller that skips the support query still gets a distinct
  // status and no hold is taken.
  EXPECT_EQ(MmCtrlEnterCriticalSection(S, P), TWS_E_UNSUPPORTED);
  EXPECT_EQ(tws_critical_section_depth(S, P), 0);
}

// While a target mode is selected, per-mode settings go to that mode instead of the one on screen.
// Step 100 therefore lands in mode 2, mode 0 still reads 904 once the selection ends, and 100
// appears after switching to mode 2.
TEST_F(LibmmcTest, TargetSelectionRedirectsPerModeSettingsUntilEnded) {
  uint32_t mode = 99, step = 0;
  ASSERT_EQ(MmCtrlSetTargetSelectionMode(S, P, 2), 0);
  ASSERT_EQ(MmCtrlSetBrightnessForStep(S, P, 100), 0);
  int32_t selected = 0;
  ASSERT_EQ(MmCtrlGetTargetSelectionMode(S, P, &selected), 0);
  EXPECT_EQ(selected, 2);
  ASSERT_EQ(MmCtrlGetMode(S, P, &mode), 0);
  EXPECT_EQ(mode, 0u);  // the screen keeps its mode
  ASSERT_EQ(MmCtrlSetTargetSelectionMode(S, P, MMC_NO_TARGET_SELECTION), 0);
  ASSERT_EQ(MmCtrlGetTargetSelectionMode(S, P, &selected), 0);
  EXPECT_EQ(selected, -1);
  ASSERT_EQ(MmCtrlGetBrightnessForStep(S, P, &step), 0);
  EXPECT_EQ(step, 904u);
  ASSERT_EQ(MmCtrlSetMode(S, P, 2), 0);
  ASSERT_EQ(MmCtrlGetBrightnessForStep(S, P, &step), 0);
  EXPECT_EQ(step, 100u);

  EXPECT_EQ(MmCtrlSetTargetSelectionMode(S, P, 4), TWS_E_OUT_OF_RANGE);
  tws_set_supported(S, P, "TargetSelection", 0);
  EXPECT_EQ(MmCtrlSetTargetSelectionMode(S, P, 1), TWS_E_UNSUPPORTED);
  // Neither refused call left a selection behind; -1 stands for none.
  EXPECT_EQ(tws_target_selection(S, P), -1);
}

TEST_F(LibmmcTest, BrightnessStepPercentageAndCandelaAgree) {
  // Reads the luminance and also checks that the accompanying state value is overwritten with 0,
  // which is why it starts at 1.
  auto candela = [] {
    double c = 0;
    int32_t st = 1;
    EXPECT_EQ(MmCtrlGetCandela(S, P, &c, &st), 0);
    EXPECT_EQ(st, 0);
    return c;
  };
  uint32_t step = 0;
  double pct = 0;
  ASSERT_EQ(MmCtrlSetBrightnessForPercentage(S, P, 0.5), 0);
  ASSERT_EQ(MmCtrlGetBrightnessForStep(S, P, &step), 0);
  // Half of 4095 is 2047.5, which rounds up to step 2048. The percentage reads back as 2048/4095,
  // about 0.50012, and not as the 0.5 that was set.
  EXPECT_EQ(step, 2048u);
  ASSERT_EQ(MmCtrlGetBrightnessForPercentage(S, P, &pct), 0);
  EXPECT_DOUBLE_EQ(pct, 2048.0 / 4095.0);
  EXPECT_DOUBLE_EQ(candela(), 35 + 385 * 2048.0 / 4095.0);

  ASSERT_EQ(MmCtrlSetCandela(S, P, 120), 0);
  // Luminance is kept as a whole step of 385/4095, about 0.094, so a request can miss by half of
  // that. For 120 the step is 904 and the value about 119.99.
  EXPECT_NEAR(candela(), 120, 385.0 / 4095 / 2);
  double xyz[3];
  tws_model_xyz(S, P, 1, 1, 1, xyz);
  EXPECT_DOUBLE_EQ(xyz[1], candela() + 0.25);  // the screen follows the setting

  // Contrast scales white: halving it halves the luminance of a step.
  ASSERT_EQ(MmCtrlSetContrastForPercentage(S, P, 0.5), 0);
  double half = candela();
  ASSERT_EQ(MmCtrlSetContrastForStep(S, P, 100), 0);
  EXPECT_DOUBLE_EQ(half * 2, candela());

  double max = 0, min = 0, st = 0;
  ASSERT_EQ(MmCtrlGetCandelaParam(S, P, &max, &min, &st), 0);
  EXPECT_EQ(max, 420);
  EXPECT_EQ(min, 35);
  ASSERT_EQ(MmCtrlGetMaxCandela(S, P, &max), 0);
  EXPECT_EQ(max, 420);
  int32_t rmax = 0, rmin = -1, rdef = 0;
  // The minimum may be left out by passing null; the maximum is still written.
  ASSERT_EQ(MmCtrlGetRangeBrightnessForStep(S, P, &rmax, nullptr), 0);
  EXPECT_EQ(rmax, 4095);
  ASSERT_EQ(MmCtrlGetRangeContrastForStep(S, P, &rmax, &rmin, &rdef), 0);
  EXPECT_EQ((std::vector{rmax, rmin, rdef}), (std::vector{100, 0, 100}));
}

TEST_F(LibmmcTest, SettersRefuseValuesOutsideTheirRange) {
  struct Case {
    char const* what;
    MmError status;
  } const cases[] = {
      {"step above range", MmCtrlSetBrightnessForStep(S, P, 4096)},
      {"percentage above 1", MmCtrlSetBrightnessForPercentage(S, P, 1.01)},
      {"percentage NaN", MmCtrlSetBrightnessForPercentage(S, P, NAN)},
      {"candela above max", MmCtrlSetCandela(S, P, 421)},
      {"candela below min", MmCtrlSetCandela(S, P, 30)},
      {"gain above range", MmCtrlSetGain(S, P, 1001, 1)},
  };
  for (auto const& c : cases) EXPECT_EQ(c.status, TWS_E_OUT_OF_RANGE) << c.what;
  EXPECT_EQ(MmCtrlSetGain(S, P, 500, 3), TWS_E_INVALID_ARGUMENT);  // white has no gain
  // Reading the step back shows that none of the refused brightness and candela calls changed it
  // on the way.
  uint32_t step = 0;
  MmCtrlGetBrightnessForStep(S, P, &step);
  EXPECT_EQ(step, 904u);
}

TEST_F(LibmmcTest, SettingMissingFromTheMonitorIsUnsupported) {
  char error[128];
  // This monitor is given nothing but its identity, so the exports find it and then fail on the
  // missing setting, a different status from that of an unknown monitor.
  ASSERT_EQ(tws_add_monitor(R"({"product": "BARE", "serial": "1"})", error, sizeof error), 0) << error;
  uint32_t v = 5;
  uint16_t count = 5;
  double lut[256];
  EXPECT_EQ(MmCtrlGetBrightnessForStep("1", "BARE", &v), TWS_E_UNSUPPORTED);
  EXPECT_EQ(MmCtrlSetGain("1", "BARE", 1, 0), TWS_E_UNSUPPORTED);
  EXPECT_EQ(MmCtrlGetColorMatrixCount("1", "BARE", &count), TWS_E_UNSUPPORTED);
  EXPECT_EQ(MmCtrlGetFrontLUT("1", "BARE", 8, lut, nullptr, nullptr, 256), TWS_E_UNSUPPORTED);
  EXPECT_EQ(MmCtrlGetMode("1", "BARE", &v), TWS_E_UNSUPPORTED);
  EXPECT_EQ(v, 5u);
  EXPECT_EQ(MmCtrlSupportedFrontLUT("1", "BARE", 10), 0);
}

TEST_F(LibmmcTest, FrontLutPrecisionAndSyncSignalV2Support) {
  int32_t precision = -1;
  EXPECT_EQ(MmCtrlGetFrontLUTPrecision(S, P, &precision), TWS_E_UNSUPPORTED);
  EXPECT_EQ(precision, -1);
  // The default monitor lacks this setting, so it is added by hand; the same getter then switches
  // from unsupported to returning 24.
  double const bits = 24;
  ASSERT_EQ(tws_set_setting(S, P, "frontLutPrecision", TWS_MODE_MONITOR, &bits, 1), 0);
  EXPECT_EQ(MmCtrlGetFrontLUTPrecision(S, P, &precision), TWS_OK);
  EXPECT_EQ(precision, 24);
  EXPECT_EQ(MmCtrlGetFrontLUTPrecision(S, P, nullptr), TWS_E_INVALID_BUFFER);
  EXPECT_LT(MmCtrlGetFrontLUTPrecision("none", P, &precision), 0);

  EXPECT_EQ(MmCtrlSupportedSyncSignalV2(S, P), 0);
  ASSERT_EQ(tws_set_supported(S, P, "SyncSignalV2", 1), 0);
  EXPECT_NE(MmCtrlSupportedSyncSignalV2(S, P), 0);
}

TEST_F(LibmmcTest, ColorMatricesByIndex) {
  uint16_t count = 0;
  ASSERT_EQ(MmCtrlGetColorMatrixCount(S, P, &count), 0);
  EXPECT_EQ(count, 3);
  double const m[9] = {0.9, 0.1, 0, 0, 1, 0, 0, 0.05, 0.95};
  ASSERT_EQ(MmCtrlSetColorMatrix(S, P, 2, m), 0);
  double back[9] = {};
  ASSERT_EQ(MmCtrlGetColorMatrix(S, P, 2, back), 0);
  EXPECT_EQ(std::vector(back, back + 9), std::vector(m, m + 9));
  ASSERT_EQ(MmCtrlGetColorMatrix(S, P, 1, back), 0);
  // Entry 1 of the written matrix is 0.1, so reading 0 from index 1 shows that writing index 2
  // left its neighbour alone.
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(MmCtrlSetColorMatrix(S, P, 3, m), TWS_E_OUT_OF_RANGE);
  // Cut down to 16 bits, 0x10001 would become the valid index 1, so the range has to be checked on
  // the full 32-bit value.
  EXPECT_EQ(MmCtrlSetColorMatrix32(S, P, 0x10001, m), TWS_E_OUT_OF_RANGE);
  EXPECT_EQ(MmCtrlGetColorMatrix(S, P, 0, nullptr), TWS_E_INVALID_BUFFER);
  // One NaN among otherwise zero entries is enough for the whole matrix to be refused.
  double const bad[9] = {NAN};
  EXPECT_EQ(MmCtrlSetColorMatrix(S, P, 0, bad), TWS_E_INVALID_ARGUMENT);
}

TEST_F(LibmmcTest, FrontLutReadsAndWritesAtEverySupportedDepth) {
  EXPECT_EQ(MmCtrlSupportedFrontLUT(S, P, 10), 1);
  EXPECT_EQ(MmCtrlSupportedFrontLUT(S, P, 9), 0);
  // The size is 2 to the power of the depth, 4096 for 12 bits, and 0 marks a depth that is not
  // supported.
  EXPECT_EQ(MmCtrlGetFrontLUTSize(S, P, 12), 4096u);
  EXPECT_EQ(MmCtrlGetFrontLUTSize(S, P, 9), 0u);
  uint32_t raw = 0;
  ASSERT_EQ(MmCtrlGetFrontLUTMaxRawValue(S, P, 10, &raw), 0);
  EXPECT_EQ(raw, 65535u);

  std::vector<double> r(1024), g(1024), b(1024);
  ASSERT_EQ(MmCtrlGetFrontLUT(S, P, 10, r.data(), g.data(), b.data(), 1024), 0);
  EXPECT_DOUBLE_EQ(r[512], std::pow(512.0 / 1023, 2.2));

  std::vector<double> lin(256);
  for (int i = 0; i < 256; ++i) lin[i] = i / 255.0;
  // Null green and blue pointers leave those channels with their present curves, as the checks on
  // green below confirm.
  ASSERT_EQ(MmCtrlSetFrontLUT(S, P, 8, lin.data(), nullptr, nullptr, 256), 0);
  ASSERT_EQ(MmCtrlGetFrontLUT(S, P, 10, r.data(), g.data(), nullptr, 1024), 0);
  // Entry 300 of 1024 falls at 300 * 255 / 1023, about 74.78, between two written entries. A
  // straight line survives interpolation exactly, hence the tight tolerance; the curved green
  // needs the wider one.
  EXPECT_NEAR(r[300], 300.0 / 1023, 1e-12);              // the written curve, read at another depth
  EXPECT_NEAR(g[1023], 1.0, 1e-12);                      // green kept its curve
  EXPECT_NEAR(g[512], std::pow(512.0 / 1023, 2.2), 2e-3);  // through 256 entries

  // The length must equal the table size for the depth, so one entry short of 1024 is refused.
  EXPECT_EQ(MmCtrlGetFrontLUT(S, P, 10, r.data(), nullptr, nullptr, 1023), TWS_E_INVALID_BUFFER_SIZE);
  EXPECT_EQ(MmCtrlSetFrontLUT(S, P, 9, r.data(), nullptr, nullptr, 512), TWS_E_INVALID_ARGUMENT);
  lin[3] = INFINITY;
  EXPECT_EQ(MmCtrlSetFrontLUT(S, P, 8, lin.data(), nullptr, nullptr, 256), TWS_E_INVALID_ARGUMENT);
}

TEST_F(LibmmcTest, ColourModesAndTheirNames) {
  EXPECT_EQ(MmCtrlGetModeCount(S, P), 4u);
  ASSERT_EQ(MmCtrlGetModeNameSize(S, P), uint32_t(MMC_MODE_NAME_SIZE));
  char name[MMC_MODE_NAME_SIZE];
  ASSERT_EQ(MmCtrlGetModeName(S, P, 2, name, sizeof name), 0);
  EXPECT_STREQ(name, "Paper");
  // "Paper" takes five characters plus the terminator, so a buffer of 5 is one byte short.
  EXPECT_EQ(MmCtrlGetModeName(S, P, 2, name, 5), TWS_E_INVALID_BUFFER_SIZE);
  ASSERT_EQ(MmCtrlSetModeName(S, P, 2, "Print"), 0);
  ASSERT_EQ(MmCtrlGetModeName(S, P, 2, name, sizeof name), 0);
  EXPECT_STREQ(name, "Print");
  // A name as long as the whole buffer leaves no room for its terminator.
  EXPECT_EQ(MmCtrlSetModeName(S, P, 2, std::string(MMC_MODE_NAME_SIZE, 'x').c_str()), TWS_E_INVALID_ARGUMENT);
  EXPECT_EQ(MmCtrlSetMode(S, P, 4), TWS_E_OUT_OF_RANGE);
  EXPECT_EQ(MmCtrlGetModeName(S, P, 4, name, sizeof name), TWS_E_OUT_OF_RANGE);
}

TEST_F(LibmmcTest, VariantWithoutTheLockLacksExactlyThoseExportsAndSharesTheWorld) {
  // RTLD_LOCAL keeps the variant's symbols out of later global lookups, so its exports are reached
  // through the handle.
  void* lib = dlopen(TW_NOLOCK_LIBMMC, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_EQ(dlsym(lib, "MmCtrlLockMonitor"), nullptr);
  EXPECT_EQ(dlsym(lib, "MmCtrlUnlockMonitor"), nullptr);
  auto count = reinterpret_cast<uint32_t (*)()>(dlsym(lib, "MmCtrlGetNumMonitors"));
  ASSERT_NE(count, nullptr);
  // Different addresses prove that the call below really enters the variant and not the library
  // this program links to.
  ASSERT_NE(reinterpret_cast<void*>(count), reinterpret_cast<void*>(&MmCtrlGetNumMonitors));
  // The monitor is removed through this program's own tws_ call, so a count of 0 from the variant
  // shows that both work on one world.
  tws_remove_monitor(S, P);
  EXPECT_EQ(count(), 0u);
  EXPECT_NE(dlsym(lib, "MmCtrlGetGain"), nullptr);  // generated exports are there too
  dlclose(lib);
}

}  // namespace

namespace {

TEST_F(LibmmcTest, ColourTemperatureHasAPlainAndAnIndexView) {
  uint32_t value = 1, code = 1;
  ASSERT_EQ(MmCtrlGetColorTemperature(S, P, &value), 0);
  ASSERT_EQ(MmCtrlGetColorTemperatureIndex(S, P, &code), 0);
  EXPECT_EQ(value, MMC_NATIVE_WHITE);
  EXPECT_EQ(code, MMC_NATIVE_WHITE_CODE);
  ASSERT_EQ(MmCtrlSetColorTemperatureIndex(S, P, MMC_STANDARD_WHITE_CODE), 0);
  ASSERT_EQ(MmCtrlGetColorTemperature(S, P, &value), 0);
  EXPECT_EQ(value, MMC_STANDARD_WHITE);
  // The plain value and the index code are separate encodings of one setting, and the index setter
  // refuses a plain value.
  EXPECT_EQ(MmCtrlSetColorTemperatureIndex(S, P, MMC_STANDARD_WHITE), TWS_E_INVALID_ARGUMENT);
  EXPECT_EQ(MmCtrlSetColorTemperature(S, P, 3000), TWS_E_OUT_OF_RANGE);
  ASSERT_EQ(MmCtrlEnumColorTemperatureIndex(S, P, 6, &code), 0);
  // Index 6 is the last entry in the list, so asking for 7 ends the enumeration.
  EXPECT_EQ(code, MMC_STANDARD_WHITE_CODE);
  EXPECT_EQ(MmCtrlEnumColorTemperature(S, P, 7, &value), TWS_E_NO_MORE_DATA);
}

TEST_F(LibmmcTest, GammaCodeMustBeOfferedAndRebuildsTheFrontLut) {
  EXPECT_EQ(MmCtrlSetGammaIndex(S, P, 263), TWS_E_INVALID_ARGUMENT);
  ASSERT_EQ(MmCtrlSetGammaIndex(S, P, 5), 0);
  std::vector<double> red(1024);
  ASSERT_EQ(MmCtrlGetFrontLUT(S, P, 10, red.data(), nullptr, nullptr, 1024), 0);
  // Code 5 selects exponent 1.8, which puts entry 512 near 0.288, well away from the 0.218 of the
  // default 2.2 curve.
  EXPECT_NEAR(red[512], std::pow(512.0 / 1023, 1.8), 1e-9);
  uint32_t code = 0;
  ASSERT_EQ(MmCtrlGetGammaIndex(S, P, &code), 0);
  EXPECT_EQ(code, 5u);
  ASSERT_EQ(MmCtrlEnumGamutIndex(S, P, 4, &code), 0);
  // Position and code differ here: position 4 in the list holds code 8, while code 4 itself is
  // refused below.
  EXPECT_EQ(code, 8u);
  EXPECT_EQ(MmCtrlSetGamutIndex(S, P, 4), TWS_E_INVALID_ARGUMENT);  // EBU is not offered
}

TEST_F(LibmmcTest, ChromaticityRecordsKeepOnlyXAndY) {
  MmCtrlPrimaryColours in{};
  // X is set to 5 on purpose, so that reading 0 back shows it was dropped rather than never set.
  in.red.X = 5, in.red.x = 0.64, in.red.y = 0.33;
  in.green.x = 0.3, in.green.y = 0.6, in.blue.x = 0.15, in.blue.y = 0.06, in.white.x = 0.31, in.white.y = 0.33;
  ASSERT_EQ(MmCtrlSetSystemChromaticity(S, P, in), 0);
  MmCtrlPrimaryColours out{};
  ASSERT_EQ(MmCtrlGetSystemChromaticity(S, P, &out), 0);
  EXPECT_EQ(out.red.x, 0.64);
  EXPECT_EQ(out.white.y, 0.33);
  EXPECT_EQ(out.red.X, 0);
  in.blue.y = 1.5;
  EXPECT_EQ(MmCtrlSetSystemChromaticity(S, P, in), TWS_E_INVALID_ARGUMENT);

  // Each coordinate lies within 0 to 1, yet 0.9 + 0.3 exceeds 1, which no chromaticity can do.
  EXPECT_EQ(MmCtrlSetChromaticity(S, P, {0.9, 0.3}, 0), TWS_E_OUT_OF_RANGE);
  EXPECT_EQ(MmCtrlSetChromaticity(S, P, {0.3, 0.3}, 4), TWS_E_INVALID_ARGUMENT);
  ASSERT_EQ(MmCtrlSetChromaticity(S, P, {0.3, 0.31}, 3), 0);
  MMC_CHROM white{};
  ASSERT_EQ(MmCtrlGetChromaticity(S, P, &white, 3), 0);
  EXPECT_EQ(white.y, 0.31);
}

TEST_F(LibmmcTest, GainDefinitionFillsTheWholeTable) {
  MmCtrlGainDefinition table[MMC_GAIN_DEFINITION_COUNT];
  // The fill pattern makes untouched rows visible: row 24 must read as zeros, so the call has to
  // clear unused rows as well.
  std::memset(table, 0xAB, sizeof table);
  ASSERT_EQ(MmCtrlGetGainDefinition(S, P, table), 0);
  EXPECT_EQ(table[2].colorTemperature, 6500u);
  EXPECT_EQ(table[0].blue, 190);
  EXPECT_EQ(table[24].colorTemperature, 0u);
  EXPECT_EQ(table[24].red, 0);

  MmCtrlIFSCalibrationWindow window{7, 1, 2, 3, 0};
  ASSERT_EQ(MmCtrlSetIFSCalibrationWindow(S, P, window), 0);
  MmCtrlIFSCalibrationWindow back{};
  ASSERT_EQ(MmCtrlGetIFSCalibrationWindow(S, P, &back), 0);
  EXPECT_EQ(back.state, 7u);
  EXPECT_EQ(back.blue, 3);
}

}  // namespace
