// What a ClientReport request reads from a world monitor for each kind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "device/test_world.h"
#include "libmmc.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "netagent/api/messages.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"

namespace tw::netagent::api {
namespace {

namespace world = device::testing;

class Collect : public world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The first value is the one a report shows: 4321 comes back as currentUsageTime below.
    world::set(world::kG5PlusFlat, "usageTime", {4321, 17});
    tws_set_supported(world::kG5PlusFlat.serial, world::kG5PlusFlat.product, "FirmwareVersion", 1);
    tws_set_firmware(world::kG5PlusFlat.serial, world::kG5PlusFlat.product, "3.1.4");
    world::set(world::kG5PlusFlat, "osdDisplayFirmwareVersions", {3});
    world::set(world::kG5PlusFlat, "inputPorts", {1, 3});
    control()->saveMonitorInfoModeData("");
  }
  static device::MonitorControlPtr control() {
    return device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  }
  static ClientReportRequest request(int32_t type) {
    return ClientReportRequest(type, world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  }
};

TEST_F(Collect, EachKindReadsWhatItShows) {
  // This kind succeeds without asking for the usage time; the count of zero also rules out a value
  // that was read and then dropped.
  auto pc = request(kReportPCInfo);
  EXPECT_EQ(pc.collectMonitorInfo(), 0);
  EXPECT_EQ(tws_call_count("MmCtrlGetUsageTime"), 0u);

  auto a = request(kReportCommandSetA);
  EXPECT_EQ(a.collectMonitorInfo(), 0);
  EXPECT_EQ(a.monitor.currentUsageTime.value, 4321u);
  EXPECT_TRUE(a.monitor.currentColorMode.present);
  EXPECT_FALSE(a.monitor.systemVersion.present);
  EXPECT_EQ(tws_call_count("MmCtrlGetFirmwareVersion"), 0u);

  auto simple = request(kReportSimpleMonitorInfo);
  EXPECT_EQ(simple.collectMonitorInfo(), 0);
  // The display's firmware text has no "-": it is the system version alone.
  EXPECT_EQ(simple.monitor.systemVersion.value, "OSD 3");
  EXPECT_FALSE(simple.monitor.controllerVersion.present);
  EXPECT_FALSE(simple.monitor.screenWidth.present);

  // The detailed kinds also read the stored document and the results; the
  // generation's result reader gives its answer, and that ends the read.
  control()->saveMonitorInfoModeData("not a document <");
  auto detail = request(kReportDetailMonitorInfo);
  // Both outcomes pass: without an exception the results must be there, with one its message must
  // be the standard text for its code and the results must be absent.
  try {
    detail.collectMonitorInfo();
    EXPECT_TRUE(detail.monitor.selfCalibrationResult.present);
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.message(), MmErrorMessage(int32_t(e.code())));
    EXPECT_FALSE(detail.monitor.selfCalibrationResult.present);
  }
  // Checked after either outcome, so what was read before an exception must stay in the request.
  EXPECT_TRUE(detail.monitor.screenWidth.present);
  EXPECT_EQ(detail.monitor.monitorStore.value, "not a document <");
  std::string kept;
  control()->loadMonitorInfoModeData(kept);
  EXPECT_EQ(kept, "") << "an unreadable stored document is cleared";
}

TEST_F(Collect, FailuresThrowWithTheirCode) {
  tws_inject("MmCtrlGetUsageTime", int32_t(0x80000003u), 1);
  auto a = request(kReportCommandSetA);
  try {
    a.collectMonitorInfo();
    ADD_FAILURE() << "no failure";
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.code(), int32_t(0x80000003u));
    // 0x80000003 as a signed 32-bit number is 2147483651 - 4294967296 = -2147483645, the decimal
    // the message carries.
    EXPECT_EQ(e.message(), "Error: -2147483645.");
  }
  EXPECT_NE(log().find("Error at: "), std::string::npos);

  tws_inject("MmCtrlGetUsageTime", int32_t(0x80000006u), 1);
  // This code is not a failure to the reader: the field is present with 0 and nothing is thrown,
  // unlike 0x80000003 above.
  auto unknown = request(kReportCommandSetA);
  EXPECT_EQ(unknown.collectMonitorInfo(), 0);
  EXPECT_TRUE(unknown.monitor.currentUsageTime.present);
  EXPECT_EQ(unknown.monitor.currentUsageTime.value, 0u);

  // No control can be made for this pair, so the code is returned instead of thrown.
  ClientReportRequest nobody(kReportCommandSetA, "NOPE", "XX0000");
  EXPECT_EQ(nobody.collectMonitorInfo(), kMmInvalidArgument);
}

// The detailed kinds on every monitor of the shipped worlds: as shipped,
// after a calibration stored its results and times, and after the core
// blanked a colour mode's and the standard mode's results (error 0xFFFF,
// time all ones, as it writes them). Every monitor the agent can control
// reads whole; one it cannot answers the code for no monitor control.
class ShippedWorlds : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log goes to a file because the test counts its error lines at the end.
    SetupLogger(logPath, false, false);
    SetLogLevel("debug");
  }
  // The loaded world outlives the test, so the built-in one is put back for whatever test runs
  // next.
  void TearDown() override {
    ReleaseLogger();
    tws_load_default();
  }

  // The self targets of a monitor: colour modes then the standard mode, by
  // target on a monitor with colour modes, else the calibration self indexes.
  static void eachTarget(std::string const& s, std::string const& p, std::function<void()> const& write) {
    // The selected target is state kept outside this function, and write acts on whatever is
    // selected, so each selection must precede its write. A failed ASSERT leaves only this
    // function; the test itself goes on.
    if (MmCtrlSupportedMode(s.c_str(), p.c_str())) {
      uint32_t const modes = MmCtrlGetModeCount(s.c_str(), p.c_str());
      for (uint32_t k = 0; k < modes; ++k) {
        ASSERT_EQ(MmCtrlSetSelfTargetIndex(s.c_str(), p.c_str(), k), 0);
        write();
      }
      // uint32_t(-1) is 0xFFFFFFFF and selects the standard mode.
      ASSERT_EQ(MmCtrlSetSelfTargetIndex(s.c_str(), p.c_str(), uint32_t(-1)), 0);
      write();
    } else {
      for (uint32_t k : {28u, 29u, 30u, uint32_t(-1)}) {
        ASSERT_EQ(MmCtrlSetSelfIndex(s.c_str(), p.c_str(), k, 0), 0);
        write();
      }
    }
  }
  // The selected target's result and time, as the core writes them.
  static void writeResult(std::string const& s, std::string const& p, uint32_t error,
                          MmSelfCalibrationResultTime const& time) {
    // The handle belongs to this function and is released below once the result has been set.
    MmCtrlSelfCalHandle const h = MmCtrlCreateSelfCalResultV5(s.c_str(), p.c_str());
    ASSERT_NE(h, nullptr);
    MmCtrlSelfCalResultV5SetError(h, error);
    colour c{};
    // With an error the colours stay zero; without one all four get the same white, as the test
    // looks at dates and presence and not at colours.
    if (error == 0) {
      c.X = 95.0;
      c.Y = 100.0;
      c.Z = 108.0;
      c.x = 0.3127;
      c.y = 0.329;
    }
    for (auto set : {MmCtrlSelfCalResultV5SetWhite, MmCtrlSelfCalResultV5SetRed, MmCtrlSelfCalResultV5SetGreen,
                     MmCtrlSelfCalResultV5SetBlue})
      set(h, &c);
    EXPECT_EQ(MmCtrlSetCurrentSelfCalResultV5(s.c_str(), p.c_str(), h), 0);
    MmCtrlReleaseSelfCalResultV5(h);
    // The time goes in by its own call, so the result and the time must be written under the same
    // selection.
    EXPECT_EQ(MmCtrlSetSelfCalibrationResultTime(s.c_str(), p.c_str(), &time), 0);
  }

  twtest::TempDir dir;
  // Declared after dir, because members are initialised in that order and the path is built from
  // dir.
  std::string const logPath = dir / "agent.log";
};

TEST_F(ShippedWorlds, DetailedReportsReadWholeFreshCalibratedAndBlanked) {
  std::vector<std::string> worlds = {""};  // the built-in world
  for (auto const& entry : std::filesystem::directory_iterator(TW_WORLDS_DIR))
    if (entry.path().extension() == ".json") worlds.push_back(entry.path().string());
  // More than the built-in world must be found, or an empty directory would pass unnoticed.
  ASSERT_GT(worlds.size(), 1u);
  size_t controlled = 0;
  for (std::string const& world : worlds) {
    char error[512] = {};
    if (world.empty())
      ASSERT_EQ(tws_load_default(), 0);
    else
      ASSERT_EQ(tws_load_text(twtest::read_file(world).c_str(), error, sizeof error), 0) << world << ": " << error;
    tws_clear_faults();
    auto const monitors = device::GetConnectedMonitors(true);
    ASSERT_FALSE(monitors.empty()) << world;
    for (auto const& [serial, product] : monitors) {
      bool const control = device::CreateMonitorControl(serial, product) != nullptr;
      controlled += control ? 1 : 0;
      MmSelfCalibrationResultTime const ran{2026, 12, 1, 10, 20};
      MmSelfCalibrationResultTime blank;
      // Every byte 0xFF makes each field all ones, whatever its width.
      std::memset(&blank, 0xFF, sizeof blank);
      // The order matters: blanked overwrites two targets of the calibrated state and relies on
      // the others still having their time.
      for (char const* state : {"fresh", "calibrated", "blanked"}) {
        if (control && std::string(state) == "calibrated")
          eachTarget(serial, product, [&] { writeResult(serial, product, 0, ran); });
        if (control && std::string(state) == "blanked") {
          // Target 1 and the standard mode are blanked. Without target support 1 becomes self
          // index 29, the middle one of the 28, 29 and 30 written by eachTarget.
          for (uint32_t k : {1u, uint32_t(-1)}) {
            if (MmCtrlSupportedMode(serial.c_str(), product.c_str()))
              ASSERT_EQ(MmCtrlSetSelfTargetIndex(serial.c_str(), product.c_str(), k), 0);
            else
              ASSERT_EQ(MmCtrlSetSelfIndex(serial.c_str(), product.c_str(), k == 1 ? 29 : k, 0), 0);
            writeResult(serial, product, 0xFFFF, blank);
          }
        }
        for (int32_t kind : {kReportDetailMonitorInfo, kReportCommandSetB}) {
          SCOPED_TRACE((world.empty() ? std::string("built-in") : world) + " " + product + "(" + serial + ") " +
                       state + " kind " + std::to_string(kind));
          ClientReportRequest request(kind, serial, product);
          int32_t code = 0;
          try {
            code = request.collectMonitorInfo();
          } catch (MmErrorException const& e) {
            ADD_FAILURE() << e.message() << "\n" << twtest::read_file(logPath);
            // The remaining kinds, states and monitors still run after a failure.
            continue;
          }
          if (!control) {
            EXPECT_EQ(code, kMmInvalidArgument);
            continue;
          }
          ASSERT_EQ(code, 0);
          ASSERT_TRUE(request.monitor.selfCalibrationResult.present);
          auto const& entries = request.monitor.selfCalibrationResult.value.entries;
          ASSERT_FALSE(entries.empty());
          size_t dated = 0;
          for (auto const& e : entries) {
            // A blanked time must read as no date at all, not as a date made from all ones.
            EXPECT_TRUE(e.date.empty() || e.date == "2026-12-01 10:20:00") << e.date;
            dated += e.date.empty() ? 0 : 1;
          }
          std::string const s = state;
          // With four entries this expects 0 dates when fresh, 4 when calibrated and 2 when
          // blanked, as two targets lost their time.
          EXPECT_EQ(dated, s == "fresh" ? 0 : s == "calibrated" ? entries.size() : entries.size() - 2);
          EXPECT_FALSE(request.toXML().empty());
        }
      }
    }
  }
  // Without one controllable monitor the loops would only have checked the refusal code.
  EXPECT_GT(controlled, 0u);
  // A failure caught inside the reader would not reach this test, but its line in the log would.
  EXPECT_EQ(twtest::count(twtest::read_file(logPath), "Error at:"), 0u) << twtest::read_file(logPath);
}

}  // namespace
}  // namespace tw::netagent::api
