#include "quality_manager.h"

#include <gtest/gtest.h>

#include "recording_panelcal2.h"

namespace {

std::unique_ptr<brioche::MCHCalibratorBase> calibrator() {
  return std::make_unique<brioche::MCHCalibrator>("S", "P", nullptr, 0);
}

class QualityManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::reset();
    manager.releaseAllItems();
  }
  void TearDown() override { manager.releaseAllItems(); }
  brioche::QualityManager& manager = brioche::QualityManager::Instance();
};

TEST_F(QualityManagerTest, OneCalibrationPerMonitor) {
  auto first = manager.newCalibrationItem("S", "P", calibrator());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.newCalibrationItem("S", "P", calibrator()), nullptr);  // the refused wrapper is released
  EXPECT_NE(manager.newCalibrationItem("S2", "P", calibrator()), nullptr);
  EXPECT_EQ(manager.calibrationItem("S", "P"), first);
  manager.releaseCalibrationItem("S", "P");
  EXPECT_EQ(manager.calibrationItem("S", "P"), nullptr);
  EXPECT_FALSE(manager.empty());
}

// A cancel asked before libpanelcal2 runs is kept by the item, and the
// delegate stops the run at its first progress report.
TEST_F(QualityManagerTest, CancelIsKeptAndStopsTheRunAtItsNextProgress) {
  auto item = manager.newCalibrationItem("S", "P", calibrator());
  EXPECT_EQ(item->delegate().onProgress(1, nullptr, nullptr), 1);
  EXPECT_FALSE(manager.cancelCalibration("other", "P"));
  recording::calls().clear();
  EXPECT_TRUE(manager.cancelCalibration("S", "P"));
  EXPECT_EQ(recording::calls(), (std::vector<recording::Call>{{"MCCancelCalibration", {}}}));
  EXPECT_TRUE(item->cancelled());
  EXPECT_EQ(item->delegate().onProgress(2, nullptr, nullptr), 0);
}

// What TearDown releases stays alive for the PUT that still uses it.
TEST_F(QualityManagerTest, ReleasedItemsLiveOnWhileTheirRunHoldsThem) {
  auto item = manager.newCalibrationItem("S", "P", calibrator());
  manager.cancelAllItems();
  recording::calls().clear();
  manager.releaseAllItems();
  EXPECT_TRUE(manager.empty());
  EXPECT_TRUE(recording::calls().empty());  // the calibrator is not released yet
  EXPECT_TRUE(item->cancelled());
  item.reset();
  EXPECT_EQ(recording::calls(), (std::vector<recording::Call>{{"MCReleaseCalibrator", {}}}));
}

}  // namespace
