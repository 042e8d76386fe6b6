#include "quality_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "addon/plg.h"
#include "recording_panelcal2.h"
#include "twtest/twtest.h"

using brioche::QualityManager;
using recording::Call;

namespace {

std::unique_ptr<brioche::MCHCalibratorBase> calibrator() {
  return std::make_unique<brioche::MCHCalibrator>("S", "P", nullptr, 0);
}

std::vector<Call> only(char const* name) {
  std::vector<Call> out;
  for (Call const& c : recording::calls())
    if (c.name == name) out.push_back(c);
  return out;
}

class QualityManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::reset();
    manager.releaseAllItems();
  }
  void TearDown() override { manager.releaseAllItems(); }
  QualityManager& manager = QualityManager::Instance();
};

TEST_F(QualityManagerTest, KeysNameProductSerialAndKind) {
  EXPECT_EQ(QualityManager::calibrationKey("71203001", "TW2740X"), "TW2740X[71203001] calibration");
  EXPECT_EQ(QualityManager::correlationKey("71203001", "TW2740X"), "TW2740X[71203001] correlation");
}

TEST_F(QualityManagerTest, OneItemPerMonitorAndKind) {
  auto first = manager.newCalibrationItem("S", "P", calibrator());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->serial(), "S");
  EXPECT_EQ(first->product(), "P");

  // A refused calibrator stays with the caller.
  auto refused = calibrator();
  EXPECT_EQ(manager.newCalibrationItem("S", "P", std::move(refused)), nullptr);
  EXPECT_NE(refused, nullptr);
  EXPECT_TRUE(only("MCReleaseCalibrator").empty());

  // Product names are case-sensitive; a correlation has its own slot.
  EXPECT_NE(manager.newCalibrationItem("S", "p", calibrator()), nullptr);
  auto correlation = manager.newCorrelationItem("S", "P", nullptr, nullptr, true);
  ASSERT_NE(correlation, nullptr);
  EXPECT_EQ(correlation->correlator().type(), brioche::correlation::kMatrixCorrelation);
  EXPECT_EQ(correlation->correlator().serial(), "S");
  EXPECT_EQ(manager.newCorrelationItem("S", "P", nullptr, nullptr, false), nullptr);

  EXPECT_EQ(manager.calibrationItem("S", "P"), first);
  EXPECT_EQ(manager.correlationItem("S", "P"), correlation);
  manager.releaseCorrelationItem("S", "other");  // nothing there: nothing happens
  manager.releaseCalibrationItem("S", "P");
  EXPECT_EQ(manager.calibrationItem("S", "P"), nullptr);
  EXPECT_EQ(manager.correlationItem("S", "P"), correlation);
  EXPECT_FALSE(manager.empty());
  manager.releaseAllItems();
  EXPECT_TRUE(manager.empty());
}

// A cancel is kept whenever it comes: before the run it keeps the run from
// starting, while libpanelcal2 is not yet running it stops the run at its
// first progress report, and once the run returned nothing is cancelled.
TEST_F(QualityManagerTest, CancelCountsBeforeDuringAndNotAfterTheRun) {
  auto early = manager.newCalibrationItem("S", "P", calibrator());
  EXPECT_EQ(early->cancel(), 0);
  EXPECT_TRUE(only("MCCancelCalibration").empty());
  EXPECT_FALSE(early->beginRun());
  EXPECT_EQ(early->cancel(), MC_E_PRECONDITION);

  auto racing = manager.newCalibrationItem("S2", "P", calibrator());
  EXPECT_EQ(racing->delegate().onProgress(2, nullptr, nullptr), 1);
  ASSERT_TRUE(racing->beginRun());
  recording::cancelStatus = MC_E_PRECONDITION;  // libpanelcal2 has not marked the run yet
  EXPECT_EQ(racing->cancel(), 0);
  EXPECT_EQ(only("MCCancelCalibration").size(), 1u);
  EXPECT_EQ(racing->delegate().onProgress(2, nullptr, nullptr), 0);
  racing->endRun();
  EXPECT_EQ(racing->cancel(), MC_E_PRECONDITION);
  EXPECT_EQ(only("MCCancelCalibration").size(), 1u);

  auto later = manager.newCalibrationItem("S3", "P", calibrator());
  ASSERT_TRUE(later->beginRun());
  later->endRun();
  EXPECT_EQ(later->cancel(), MC_E_PRECONDITION);
  EXPECT_FALSE(later->cancelRequested());
}

TEST_F(QualityManagerTest, CancelAllAsksEveryItem) {
  auto a = manager.newCalibrationItem("A", "P", calibrator());
  auto b = manager.newCalibrationItem("B", "P", calibrator());
  ASSERT_TRUE(b->beginRun());
  manager.cancelAllItems();
  EXPECT_TRUE(a->cancelRequested());
  EXPECT_TRUE(b->cancelRequested());
  EXPECT_EQ(only("MCCancelCalibration").size(), 1u);  // only the running one reaches libpanelcal2
}

// What TearDown releases stays alive for the PUT that still holds it, and that
// PUT's late release leaves a newer run of the same monitor alone.
TEST_F(QualityManagerTest, ReleasedItemsLiveOnAndLateReleasesMissNewerItems) {
  std::shared_ptr<brioche::QualityItem> old = manager.newCalibrationItem("S", "P", calibrator());
  manager.releaseAllItems();
  EXPECT_TRUE(manager.empty());
  EXPECT_TRUE(only("MCReleaseCalibrator").empty());
  auto newer = manager.newCalibrationItem("S", "P", calibrator());
  manager.releaseItem(old);
  EXPECT_EQ(manager.calibrationItem("S", "P"), newer);
  old.reset();
  EXPECT_EQ(only("MCReleaseCalibrator").size(), 1u);
  manager.releaseItem(newer);
  EXPECT_TRUE(manager.empty());
}

TEST(HookLibraryPath, ResolvesInsideTheExportsFolderOnly) {
  struct Case {
    char const* requested;
    char const* resolved;  // empty: refused
  } const cases[] = {
      {"hooks/_platform_/libcal", "/ex/hooks/lin.x86_64/libcal.so"},
      {"a/_platform_/_platform_/lib", "/ex/a/lin.x86_64/_platform_/lib.so"},
      {"libcal.so", "/ex/libcal.so"},
      {"libcal.SO", "/ex/libcal.SO.so"},
      {"sub\\libcal", "/ex/sub\\libcal.so"},
      {"..libcal", "/ex/..libcal.so"},
      {"../libcal", ""},
      {"hooks/../../etc/libcal", ""},
      {"hooks\\..\\libcal", ""},
      {"/usr/lib/libcal", ""},
      {"\\libcal", ""},
      {"C:/libcal", ""},
      {"", ""},
  };
  for (Case const& c : cases)
    EXPECT_EQ(brioche::ResolveHookLibraryPath(c.requested, "/ex"), c.resolved) << c.requested;
  EXPECT_EQ(brioche::ResolveHookLibraryPath("libcal", ""), "") << "no exports folder, no hook library";
}

TEST_F(QualityManagerTest, HookLibraryLoadsFromTheRegistryExportsFolder) {
  twtest::TempDir registry;
  Plg_SetRegistryPath(registry.path().c_str());
  std::filesystem::path const exports = Plg_GetRegistryExportsPath();
  std::filesystem::create_directories(exports / "hooks/lin.x86_64");
  std::filesystem::create_symlink(std::string(TW_TEST_LIB_DIR) + "/twtest_calhook_full.so",
                                  exports / "hooks/lin.x86_64/calhook.so");
  auto item = manager.newCalibrationItem("S", "P", calibrator());
  EXPECT_FALSE(item->loadHookLibrary("hooks/_platform_/missing"));
  EXPECT_FALSE(item->loadHookLibrary("hooks/../hooks/_platform_/calhook"));
  EXPECT_FALSE(item->hasHookLibrary());
  EXPECT_TRUE(item->loadHookLibrary("hooks/_platform_/calhook"));
  EXPECT_NE(item->hookLibrary().symbol("QCHookCalibrationBegin"), nullptr);
  Plg_SetRegistryPath("");
}

}  // namespace
