/*
 * Drives the simulated device world both through its C calls (tws_...) and through the tws::World
 * object behind them, so that a change made on one side can be read back on the other. That world
 * is shared by the whole process, so the base fixture puts the default world back and clears
 * injected faults before a test body runs. A second fixture adds a temporary folder for tests that
 * load world files and keep state beside them. The last test uses no fixture, because reloading
 * the default world would wipe out the failed start it looks at.
 */
#include "twsim/world.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "twsim/twsim.h"

namespace {

// Serial and product together address the default world's one monitor; the calls take the serial
// first.
constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
};

// Returns an empty string when the load succeeds. The buffer starts as "unchanged", so a load that
// fails without writing a message shows up as that word in the test output.
std::string loadError(std::string const& json) {
  char error[512] = "unchanged";
  int32_t st = tws_load_text(json.c_str(), error, sizeof error);
  return st == 0 ? std::string() : std::string(error);
}

TEST_F(WorldTest, DefaultWorldHasOneMonitorWithFrontSensorAndColorimeterOnIt) {
  auto& w = tws::World::get();
  ASSERT_EQ(w.monitors().size(), 1u);
  tws::Monitor* m = w.monitor(kSerial, kProduct);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->hid, nullptr);
  ASSERT_NE(w.builtinSensorOf(*m), nullptr);
  tws::Sensor* usb = w.sensor("colorimeter");
  ASSERT_NE(usb, nullptr);
  // A sensor's placement is held as the monitor's serial and product; an empty serial means it is
  // on no monitor.
  EXPECT_EQ(usb->onSerial, kSerial);
  EXPECT_EQ(usb->onProduct, kProduct);
}

TEST_F(WorldTest, WhiteIsFullWhiteLuminanceAtNativeWhitePlusBlack) {
  double xyz[3];
  ASSERT_EQ(tws_model_xyz(kSerial, kProduct, 1, 1, 1, xyz), 0);
  // brightness 904 of 0..4095 over 35..420 cd/m2, contrast at its maximum.
  double lw = 35 + (420 - 35) * 904.0 / 4095.0;
  // Brightness picks a point in the luminance range and black comes on top: 35 + 385 * 904 / 4095
  // is about 119.99, plus 0.25 gives about 120.24.
  double white = lw + 0.25;
  EXPECT_NEAR(xyz[1], white, 1e-9);
  // The sum keeps the native white's chromaticity, so the black part must have that chromaticity
  // too; a differently tinted 0.25 would shift x and y by far more than 1e-9.
  EXPECT_NEAR(xyz[0] / (xyz[0] + xyz[1] + xyz[2]), 0.3127, 1e-9);
  EXPECT_NEAR(xyz[1] / (xyz[0] + xyz[1] + xyz[2]), 0.3290, 1e-9);
}

TEST_F(WorldTest, BlackIsNativeBlack) {
  double xyz[3];
  ASSERT_EQ(tws_model_xyz(kSerial, kProduct, 0, 0, 0, xyz), 0);
  EXPECT_NEAR(xyz[1], 0.25, 1e-12);
}

TEST_F(WorldTest, ScreenShowsCurrentModeWhateverTheTargetSelection) {
  double before[3], after[3];
  tws_model_xyz(kSerial, kProduct, 1, 1, 1, before);
  auto& w = tws::World::get();
  tws::Monitor* m = w.monitor(kSerial, kProduct);
  m->targetSelection = 2;  // calls now address "Paper"
  // Without a mode argument the write goes to the mode in targetSelection, not to the one on
  // screen.
  w.setSetting(*m, "brightness", {0});
  tws_model_xyz(kSerial, kProduct, 1, 1, 1, after);
  EXPECT_DOUBLE_EQ(before[1], after[1]);
  double paper[1];
  uint32_t n = 0;
  // Reading mode 2 by its index proves that the write arrived; an unchanged screen alone would
  // also fit a write that did nothing.
  ASSERT_EQ(tws_get_setting(kSerial, kProduct, "brightness", 2, paper, 1, &n), 0);
  EXPECT_EQ(paper[0], 0);
}

TEST_F(WorldTest, SensorOnNoMonitorReadsAmbientAsTooDark) {
  auto& w = tws::World::get();
  // Null for both serial and product takes the sensor off its monitor.
  ASSERT_EQ(tws_place_sensor("colorimeter", nullptr, nullptr), 0);
  tws::Reading r = w.measure(*w.sensor("colorimeter"));
  EXPECT_EQ(r.status, TWS_E_LOW_LUMINANCE);
  // The reading still carries the ambient light although its status is an error, so a caller has
  // to look at the status and not at the values.
  EXPECT_GT(r.xyz.Y, 0);
}

TEST_F(WorldTest, SensorErrorIsRepeatableForASeedAndOffByDefault) {
  auto& w = tws::World::get();
  tws::Sensor* s = w.sensor("colorimeter");
  // A measurement sees the patch being shown, while tws_model_xyz is given its colour directly;
  // both must be white for the comparison to hold.
  tws_show_patch(kSerial, kProduct, 1, 1, 1);
  double model[3];
  tws_model_xyz(kSerial, kProduct, 1, 1, 1, model);
  EXPECT_DOUBLE_EQ(w.measure(*s).xyz.Y, model[1]);

  // Setting the error again restarts its sequence from the seed, which is why two runs with seed 7
  // agree in all five readings.
  auto run = [&](uint64_t seed) {
    tws_set_sensor_error("colorimeter", 1, seed, 0.01, 0.0);
    std::vector<double> ys;
    for (int i = 0; i < 5; ++i) ys.push_back(w.measure(*s).xyz.Y);
    return ys;
  };
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The bound is six times the 0.01 set above, about 7.2 around a white of 120.24. With fixed
  // seeds the readings repeat, so this does not fail now and then by chance.
  for (double y : a) EXPECT_NEAR(y, model[1], model[1] * 0.06);
  // Rules out one constant offset per seed, which would pass the other checks.
  EXPECT_NE(a[0], a[1]);
}

TEST_F(WorldTest, ReenumerateGivesNewHidHandles) {
  void* before = tws_hid_handle(kSerial, kProduct);
  tws_reenumerate();
  void* after = tws_hid_handle(kSerial, kProduct);
  // Both handles are checked for null first, since a lost handle would also differ from the old
  // one.
  EXPECT_NE(before, nullptr);
  EXPECT_NE(after, nullptr);
  EXPECT_NE(before, after);
}

TEST_F(WorldTest, RemovingAMonitorTakesItsFrontSensorAndUnplacesOthers) {
  auto& w = tws::World::get();
  ASSERT_EQ(tws_remove_monitor(kSerial, kProduct), 0);
  EXPECT_TRUE(w.monitors().empty());
  // The built-in sensor goes with its monitor; the colorimeter stays in the world, placed nowhere.
  ASSERT_EQ(w.sensors().size(), 1u);
  EXPECT_TRUE(w.sensor("colorimeter")->onSerial.empty());
  EXPECT_EQ(tws_remove_monitor(kSerial, kProduct), TWS_E_NOT_REGISTERED);
}

TEST_F(WorldTest, AddedMonitorGetsAHandleAndRefusesADuplicate) {
  char error[256];
  std::string json = R"({"product": "TW1900", "serial": "5550001", "modes": [{"name": "A"}]})";
  ASSERT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), 0) << error;
  EXPECT_NE(tws_hid_handle("5550001", "TW1900"), nullptr);
  // Product and serial decide what a duplicate is. The message is checked as well, because the
  // same code also answers other failures, such as a file that cannot be read.
  EXPECT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), TWS_E_INVALID_ARGUMENT);
  EXPECT_NE(std::string(error).find("already connected"), std::string::npos);
}

TEST_F(WorldTest, FaultInjectionCountsDownAndKeepsTheCallBook) {
  auto& w = tws::World::get();
  // The fault holds for two calls; the third gets nullopt, meaning no injected result. The call
  // book counts failed calls too, hence 3.
  w.inject("MmCtrlGetGain", TWS_E_UNKNOWN, 2);
  EXPECT_EQ(w.enter("MmCtrlGetGain", tws::args("a", uint32_t{1})), TWS_E_UNKNOWN);
  EXPECT_EQ(w.enter("MmCtrlGetGain", tws::args("a", nullptr)), TWS_E_UNKNOWN);
  EXPECT_EQ(w.enter("MmCtrlGetGain", tws::args()), std::nullopt);
  EXPECT_EQ(tws_call_count("MmCtrlGetGain"), 3u);
  // A count of -1 is not used up by calls.
  w.inject("MmCtrlSetGain", -5, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.enter("MmCtrlSetGain", "[]"), -5);
  // Arguments are kept as a JSON array: quotes are escaped, and a pointer becomes the fixed text
  // "ptr", so the result does not depend on an address.
  w.enter("X", tws::args("q\"t", 2.5, int32_t{-3}, static_cast<void*>(&w)));
  char buf[128];
  tws_last_args("X", buf, sizeof buf);
  EXPECT_STREQ(buf, R"(["q\"t",2.5,-3,"ptr"])");
  tws_last_args("never", buf, sizeof buf);
  EXPECT_STREQ(buf, "[]");
}

TEST_F(WorldTest, MalformedWorldFilesAreRefusedWithTheMemberAtFaultAndKeepTheWorld) {
  // Several cases sit just past a rule: the serial has nine characters where eight are allowed,
  // and "xyz" is short enough but still refused, so length is not all that is checked. List
  // positions count from 0, so the second of two equal monitors is the one reported.
  struct Case {
    char const* json;
    char const* expected;  // part of the error text
  } const cases[] = {
      {"{", "not valid JSON"},
      {"[]", "world: must be an object"},
      {R"({"monitor": []})", "world.monitor: is not a member"},
      {R"({"monitors": {}})", "monitors: must be an array"},
      {R"({"monitors": [{"product": "A"}]})", "monitors[0].serial: must be a text"},
      {R"({"monitors": [{"product": "A", "serial": "123456789"}]})", "monitors[0].serial: must be a text of 1 to 8"},
      {R"({"monitors": [{"product": "A", "serial": "1", "panel": {"red": {"x": 2, "y": 0.3}}}]})",
       "monitors[0].panel.red.x: must lie in 0 .. 1"},
      {R"({"monitors": [{"product": "A", "serial": "1", "settings": {"gain": "high"}}]})",
       "monitors[0].settings.gain: must be a number"},
      {R"({"monitors": [{"product": "A", "serial": "1", "settings": {"mode": 3}}]})",
       "monitors[0].settings.mode: must be the index"},
      {R"({"monitors": [{"product": "A", "serial": "1"}, {"product": "A", "serial": "1"}]})",
       "monitors[1]: a second monitor"},
      {R"({"sensors": [{"id": "s", "individualID": "xyz"}]})", "sensors[0].individualID: must be a text of 1 to 16"},
      {R"({"sensors": [{"id": "s", "individualID": "1", "on": {"serial": "1", "product": "A"}}]})",
       "sensors[0].on: names no monitor"},
  };
  for (auto const& c : cases) {
    std::string error = loadError(c.json);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " -> " << error;
    // A load that had replaced the world before failing would show here, for instance as 0
    // monitors in the cases that list only sensors.
    EXPECT_EQ(tws::World::get().monitors().size(), 1u) << c.json;
  }
}

TEST_F(WorldTest, FactoryRestoreTakesBackOnlyThePartAsked) {
  auto& w = tws::World::get();
  tws::Monitor* m = w.monitor(kSerial, kProduct);
  // The last argument names the part written: a mode's index, or kMonitor for settings outside the
  // modes. Each part gets a changed value, so a restore that reaches too far is noticed.
  w.setSetting(*m, "brightness", {1}, 0);
  w.setSetting(*m, "brightness", {2}, 1);
  w.setSetting(*m, "gainRange", {500, 0}, tws::World::kMonitor);
  w.setSetting(*m, "added", {7}, tws::World::kMonitor);
  m->modes[1].name = "Renamed";

  ASSERT_TRUE(w.restoreFactorySettings(*m, 0));
  EXPECT_EQ(*w.setting(*m, "brightness", 0), tws::Values{904});
  EXPECT_EQ(*w.setting(*m, "brightness", 1), tws::Values{2});
  EXPECT_EQ(m->modes[1].name, "Renamed");  // a mode's settings keep its name

  ASSERT_TRUE(w.restoreFactoryModeName(*m, 1));
  EXPECT_EQ(m->modes[1].name, "sRGB");
  EXPECT_EQ(*w.setting(*m, "brightness", 1), tws::Values{2});

  ASSERT_TRUE(w.restoreFactorySettings(*m, tws::World::kMonitor));
  EXPECT_EQ(*w.setting(*m, "gainRange", tws::World::kMonitor), (tws::Values{1000, 0}));
  // The restore replaces the whole set instead of overwriting known names, so an added setting
  // disappears. A lookup then gives null, which callers must test before dereferencing.
  EXPECT_EQ(w.setting(*m, "added", tws::World::kMonitor), nullptr);  // not a factory setting

  EXPECT_FALSE(w.restoreFactorySettings(*m, 4));
  // A restore needs a definite part; "the selected mode" is not accepted.
  EXPECT_FALSE(w.restoreFactorySettings(*m, tws::World::kSelected));
  EXPECT_FALSE(w.restoreFactoryModeName(*m, 4));
}

TEST_F(WorldTest, AddedMonitorsFactoryStateIsWhatItWasAddedWith) {
  char error[256];
  std::string json = R"({"product": "TW1900", "serial": "5550001", "settings": {"mode": 0},
                         "modes": [{"name": "A", "settings": {"brightness": 10}}]})";
  ASSERT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), 0) << error;
  auto& w = tws::World::get();
  tws::Monitor* m = w.monitor("5550001", "TW1900");
  w.setSetting(*m, "brightness", {20});
  // Brightness goes 10, 20 and back to 10: the JSON given when adding is the factory state.
  ASSERT_TRUE(w.restoreFactorySettings(*m, 0));
  EXPECT_EQ(*w.setting(*m, "brightness"), tws::Values{10});
}

TEST_F(WorldTest, BarePanelIgnoresEveryPictureSetting) {
  auto& w = tws::World::get();
  tws::Monitor* m = w.monitor(kSerial, kProduct);
  w.setSetting(*m, "brightness", {0});
  // On the normal path these two settings would dim and tint the screen; the bare panel still
  // gives its full 420 plus black.
  w.setSetting(*m, "gain", {200, 1000, 1000});
  tws::Xyz white = w.panelEmitted(*m, {1, 1, 1});
  EXPECT_NEAR(white.Y, 420 + 0.25, 1e-9);
  EXPECT_NEAR(white.X / (white.X + white.Y + white.Z), 0.3127, 1e-9);
  // Half drive gives 0.5 * 420 = 210; a 2.2 power curve would give only about 91.
  tws::Xyz half = w.panelEmitted(*m, {0.5, 0.5, 0.5});  // no tone curve: linear drive
  EXPECT_NEAR(half.Y, 210 + 0.25, 1e-9);
  EXPECT_LT(w.emitted(*m, {1, 1, 1}).Y, white.Y);
}

class WorldFileTest : public WorldTest {
 protected:
  void SetUp() override {
    // The override hides the base version, so the default world has to be loaded by an explicit
    // call.
    WorldTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("twsim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a state file here, which would be loaded along with
    // the new world.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    tws_load_default();
  }
  std::string write(std::string const& name, std::string const& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is handed out.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(WorldFileTest, FileLoadsAndRecordsSurviveInTheStateFileBesideIt) {
  std::string path = write("world.json", R"({"monitors": [{"product": "TW1900", "serial": "5550001",
      "panel": {"luminance": {"min": 10, "max": 200}}, "settings": {"brightness": 4095, "brightnessRange": [4095, 0]}}]})");
  char error[256];
  ASSERT_EQ(tws_load_file(path.c_str(), error, sizeof error), 0) << error;
  double xyz[3];
  ASSERT_EQ(tws_model_xyz("5550001", "TW1900", 1, 1, 1, xyz), 0);
  // Brightness at the top of its range gives the maximum of 200; the file names no black level, so
  // the 0.25 is the default.
  EXPECT_NEAR(xyz[1], 200.25, 1e-9);

  // The zero byte and the one above 0x7f would be lost or altered if the record were handled as
  // plain text.
  uint8_t const data[] = {0x01, 0xfe, 0x00};
  ASSERT_EQ(tws_set_record("5550001", "TW1900", "calibration", data, 3), 0);
  ASSERT_EQ(tws_set_firmware("5550001", "TW1900", "3.0.1"), 0);
  // The state file is there as soon as the setters return, with no separate save.
  EXPECT_TRUE(std::filesystem::exists(dir / "world.state.json"));

  tws_load_default();  // a second process would start from the file again
  ASSERT_EQ(tws_load_file(path.c_str(), error, sizeof error), 0) << error;
  uint8_t back[8];
  uint32_t n = 0;
  ASSERT_EQ(tws_get_record("5550001", "TW1900", "calibration", back, sizeof back, &n), 0);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(data, data + 3));
  EXPECT_EQ(tws::World::get().monitor("5550001", "TW1900")->firmware, "3.0.1");
}

TEST_F(WorldFileTest, UnreadableFileAndBrokenStateFileAreClearErrorsNotCrashes) {
  char error[256];
  EXPECT_EQ(tws_load_file((dir / "missing.json").c_str(), error, sizeof error), TWS_E_INVALID_ARGUMENT);
  EXPECT_STREQ(error, "cannot be read");
  std::string path = write("w.json", R"({"monitors": [{"product": "P", "serial": "1"}]})");
  // The name must match w.json, with ".state" before the extension, or the load would not look at
  // it.
  write("w.state.json", "{ broken");
  ASSERT_EQ(tws_load_file(path.c_str(), error, sizeof error), 0);  // the state is ignored, with a word on stderr
  EXPECT_NE(tws::World::get().monitor("1", "P"), nullptr);
}

}  // namespace

namespace {

// Run by ctest a second time with TINTWISE_DEVICE_WORLD naming a malformed
// file (testdata/malformed_world.json); skipped otherwise.
TEST(WorldEnvironment, MalformedNamedFileLeavesNoDevicesAndSaysWhy) {
  char const* path = std::getenv("TINTWISE_DEVICE_WORLD");
  // The null test comes first because a std::string must not be built from a null pointer.
  if (!path || std::string(path).find("malformed") == std::string::npos) GTEST_SKIP();
  EXPECT_TRUE(tws::World::get().monitors().empty());
  EXPECT_TRUE(tws::World::get().sensors().empty());
  char why[512];
  tws_load_error(why, sizeof why);
  EXPECT_NE(std::string(why).find(path), std::string::npos) << why;
  EXPECT_NE(std::string(why).find("not valid JSON"), std::string::npos) << why;
}

}  // namespace
