// The correlation stand-in on the default world: the front sensor of the
// monitor against the USB colorimeter placed on it.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "libautocal.h"
#include "libgaugedevice.h"
#include "twsim/twsim.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";
// Result of a run that was cancelled, whether the cancel came from the callback, from another
// thread, through a release or before the start.
constexpr MmError kCanceled = static_cast<MmError>(0x8000000Cu);
constexpr MmError kPrecondition = static_cast<MmError>(0x80000015u);
constexpr MmError kSensorError = static_cast<MmError>(0x80010002u);

// What a run reported, and what the test's progress callback does at a status.
struct Watch {
  // Filled in call order, and a status is stored before the callback acts on it, so the status
  // that triggers a cancel or suspend is the last entry if nothing more is reported.
  std::vector<uint32_t> statuses;
  std::vector<int32_t> progress;
  int32_t total = 0;
  int values = 0;
  std::vector<AUTOCALSensorValueType> kinds;
  AUTOCALHandle handle = nullptr;
  // The expected status lists start at 1, so the default 0 here and in cancelAt matches no stage
  // and leaves the run undisturbed.
  uint32_t suspendAt = 0;
  uint32_t cancelAt = 0;
  // Starts at a value other than 0, so a check for 0 also proves that the suspend call was made.
  MmError suspendResult = 1;
  std::promise<void> suspended;
  // Scale of the target reading the measure callback supplies; 0: none.
  double takeOver = 0;
  GDHandle reference = nullptr;
};

int32_t onProgress(uint32_t status, int32_t progress, int32_t total, void* user) {
  auto* w = static_cast<Watch*>(user);
  w->statuses.push_back(status);
  w->progress.push_back(progress);
  w->total = total;
  if (status == w->cancelAt) AUTOCALCancelCorrelation(w->handle, 0);
  if (status == w->suspendAt) {
    // The result is stored before the promise is fulfilled. The waiting test thread reads it right
    // after the wait, so the other order would be a race.
    w->suspendResult = AUTOCALSuspendCorrelationInProgressCallback(w->handle);
    w->suspended.set_value();
  }
  return 0;
}

MmBool onMeasure(AUTOCALColour* result, void* user) {
  auto* w = static_cast<Watch*>(user);
  // Returning 0 leaves the result untouched and supplies no reading; 1 says that the result has
  // been filled in.
  if (w->takeOver == 0) return 0;
  // The reading comes from the reference sensor and only X is scaled. With takeOver 1.1 the
  // supplied X is 10 % above the reference while Y and Z agree with it.
  GDMeasureXYZ(w->reference, result);
  result->X *= w->takeOver;  // a target that reads red too high
  return 1;
}

int32_t onValue(AUTOCALSensorValueType kind, AUTOCALColour, AUTOCALColour, void* user) {
  auto* w = static_cast<Watch*>(user);
  ++w->values;
  w->kinds.push_back(kind);
  return 0;
}

class AutoCal : public testing::Test {
 protected:
  // The world is loaded before the two devices are opened in it, and faults are cleared so that an
  // injection left by another test can't hit this one. The 0.25 patch is what the verification
  // test expects to see again after a run. A failed ASSERT here skips the test body, but TearDown
  // still runs.
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(kSerial, kProduct), &front), 0);
    ASSERT_EQ(GDOpen(20, &colorimeter), 0);
    tws_show_patch(kSerial, kProduct, 0.25, 0.25, 0.25);
  }
  void TearDown() override {
    // The correlator goes first, since it was created with the two device handles closed below.
    if (handle) AUTOCALReleaseCorrelator(handle);
    GDClose(&front);
    GDClose(&colorimeter);
  }
  // Keeps the new handle in the fixture for TearDown. It overwrites the old one, so a test that
  // loops over cases must release the previous correlator before it calls this again.
  AUTOCALHandle create(bool matrix) {
    handle = matrix ? AUTOCALCreateMatrixCorrelator(kSerial, kProduct, front, colorimeter)
                    : AUTOCALCreateCorrelator(kSerial, kProduct, front, colorimeter);
    watch.handle = handle;
    watch.reference = colorimeter;
    AUTOCALSetCallback(handle, onProgress, onMeasure, onValue, &watch);
    return handle;
  }
  // Blocks until the run ends, which is why the tests that suspend a run call it on a second
  // thread.
  MmError run() { return AUTOCALExecuteAutomaticCorrelationForUserMode(handle, AUTOCAL_USER_MODE, 120, verify); }

  GDHandle front = nullptr;
  GDHandle colorimeter = nullptr;
  AUTOCALHandle handle = nullptr;
  AUTOCALVerifyInfo verify[AUTOCAL_VERIFY_COUNT] = {};
  Watch watch;
};

// The record is laid out as patch, reference and target of 144 bytes each, so the offsets are 0,
// 144 and 288. The verdict follows at 3 * 144 = 432, with 8 bytes left up to 440.
TEST(AutoCalLayout, VerifyRecordIs440Bytes) {
  EXPECT_EQ(sizeof(AUTOCALColour), 144u);
  EXPECT_EQ(sizeof(AUTOCALVerifyInfo), 440u);
  EXPECT_EQ(offsetof(AUTOCALVerifyInfo, reference), 144u);
  EXPECT_EQ(offsetof(AUTOCALVerifyInfo, target), 288u);
  EXPECT_EQ(offsetof(AUTOCALVerifyInfo, ok), 432u);
}

TEST_F(AutoCal, RunsReportTheirStagesAndCheckPoint) {
  struct Case {
    bool matrix;
    std::vector<uint32_t> statuses;
  } const cases[] = {
      {false, {1, 3, 7, 15, 31, 63, 64, 65, 66, 67, 68, 127}},
      {true, {1, 3, 7, 15, 16, 17, 18, 19, 20, 31}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.matrix ? "matrix" : "ordinary");
    if (handle) AUTOCALReleaseCorrelator(handle);
    watch.statuses.clear();
    watch.progress.clear();
    // Must restart for each case: the ordinary run expects 2 * (4 + 5) = 18 values, the matrix run
    // 2 * (3 + 5) = 16.
    watch.values = 0;
    create(c.matrix);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(watch.statuses, c.statuses);
    // The total counts status reports: 12 for the ordinary run, 10 for the matrix run, with
    // progress going from 1 up to that number.
    EXPECT_EQ(watch.total, static_cast<int32_t>(c.statuses.size()));
    EXPECT_EQ(watch.progress.front(), 1);
    EXPECT_EQ(watch.progress.back(), watch.total);
    // Both sensors on every patch: the correlation's and the five checks.
    EXPECT_EQ(watch.values, 2 * ((c.matrix ? 3 : 4) + AUTOCAL_VERIFY_COUNT));
    EXPECT_EQ(AUTOCALIsRunning(handle), 0);
    EXPECT_EQ(AUTOCALGetErrorReason(handle), AUTOCAL_REASON_NONE);
  }
}

TEST_F(AutoCal, VerificationHoldsPatchesReadingsAndVerdicts) {
  create(false);
  ASSERT_EQ(run(), 0);
  // Full red, green, blue and white, then the gray used when no gray steps were set, 128 of 255.
  double const expected[AUTOCAL_VERIFY_COUNT][3] = {
      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {128 / 255.0, 128 / 255.0, 128 / 255.0}};
  for (int i = 0; i < AUTOCAL_VERIFY_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(verify[i].patch.R, expected[i][0]);
    EXPECT_DOUBLE_EQ(verify[i].patch.G, expected[i][1]);
    EXPECT_DOUBLE_EQ(verify[i].patch.B, expected[i][2]);
    double xyz[3];
    tws_model_xyz(kSerial, kProduct, expected[i][0], expected[i][1], expected[i][2], xyz);
    EXPECT_NEAR(verify[i].reference.Y, xyz[1], 1e-9);
    EXPECT_NEAR(verify[i].target.Y, xyz[1], 1e-6);
    EXPECT_EQ(verify[i].ok, 1);
  }
  // The monitor shows what it showed before; the front sensor's arm is back in.
  double xyz[3];
  tws_model_xyz(kSerial, kProduct, 0.25, 0.25, 0.25, xyz);
  AUTOCALColour now{};
  GDMeasureXYZ(colorimeter, &now);
  EXPECT_NEAR(now.Y, xyz[1], 1e-9);
  // Starts at -1 so that a call that writes nothing can't pass for position 0.
  int32_t position = -1;
  GDGetSensorPosition(front, &position);
  EXPECT_EQ(position, 0);
}

TEST_F(AutoCal, GrayStepPicksTheVerificationGray) {
  create(true);
  // Only the fifth entry breaks the even row, so a gray of 200 / 255 shows that this entry was
  // picked and not a neighbour or the usual 128.
  int32_t const steps[9] = {0, 10, 20, 30, 200, 50, 60, 70, 80};
  ASSERT_EQ(AUTOCALSetSwingProbeGrayStep(handle, steps), 0);
  ASSERT_EQ(run(), 0);
  EXPECT_DOUBLE_EQ(verify[AUTOCAL_VERIFY_GRAY].patch.G, 200 / 255.0);
}

TEST_F(AutoCal, CorrectionAlignsATargetThatReadsOff) {
  create(false);
  watch.takeOver = 1.1;
  ASSERT_EQ(run(), 0);
  for (auto const& v : verify) {
    // The bound grows with the reading: at X = 100 it is 1e-6 + 1e-7. An uncorrected target would
    // be off by 10.
    EXPECT_NEAR(v.target.X, v.reference.X, 1e-6 + 1e-9 * v.reference.X);
    EXPECT_EQ(v.ok, 1);
  }
}

TEST_F(AutoCal, SuspendedRunWaitsForResumeOrCancel) {
  struct Case {
    bool matrix;
    uint32_t checkPoint;
    bool resume;
    MmError result;
  } const cases[] = {{false, 63, true, 0}, {true, 15, true, 0}, {false, 63, false, kCanceled}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.matrix << c.resume);
    if (handle) AUTOCALReleaseCorrelator(handle);
    watch.statuses.clear();
    // A promise can be fulfilled only once, so each case needs a new one; a second set_value on
    // the old one would throw.
    watch.suspended = std::promise<void>();
    create(c.matrix);
    // Set before the thread starts, because the callback reads it there without a lock.
    watch.suspendAt = c.checkPoint;
    std::future<MmError> result = std::async(std::launch::async, [this] { return run(); });
    // The promise is fulfilled inside the callback, so the resume or cancel below may arrive
    // before that callback has returned. If the run never reported the check point, this wait
    // would not end.
    watch.suspended.get_future().wait();
    EXPECT_EQ(watch.suspendResult, 0);
    EXPECT_EQ(AUTOCALIsRunning(handle), 1);
    EXPECT_EQ(c.resume ? AUTOCALResumeCorrelation(handle) : AUTOCALCancelCorrelation(handle, 0), 0);
    EXPECT_EQ(result.get(), c.result);
    // A resumed run goes on to its final status, 31 or 127; a cancelled one must report nothing
    // after the check point.
    EXPECT_EQ(watch.statuses.back(), c.resume ? (c.matrix ? 31u : 127u) : c.checkPoint);
    EXPECT_EQ(AUTOCALGetErrorReason(handle), c.resume ? AUTOCAL_REASON_NONE : AUTOCAL_REASON_CANCELED);
  }
}

TEST_F(AutoCal, CancelFromTheProgressCallbackStopsAtOnce) {
  create(false);
  watch.cancelAt = 7;
  EXPECT_EQ(run(), kCanceled);
  EXPECT_EQ(watch.statuses.back(), 7u);
}

TEST_F(AutoCal, CancelBeforeTheRunKeepsItFromStarting) {
  create(false);
  // The cancel is accepted with no run going on and is kept for the next run, which then ends
  // before its first status.
  ASSERT_EQ(AUTOCALCancelCorrelation(handle, 0), 0);
  EXPECT_EQ(run(), kCanceled);
  EXPECT_TRUE(watch.statuses.empty());
  EXPECT_EQ(AUTOCALGetErrorReason(handle), AUTOCAL_REASON_CANCELED);
  // Past its run there is nothing left to cancel.
  EXPECT_EQ(AUTOCALCancelCorrelation(handle, 0), kPrecondition);
}

TEST_F(AutoCal, SuspendAndResumeOutOfPlaceAreRefused) {
  create(false);
  EXPECT_EQ(AUTOCALSuspendCorrelationInProgressCallback(handle), kPrecondition);
  EXPECT_EQ(AUTOCALResumeCorrelation(handle), kPrecondition);
}

TEST_F(AutoCal, ReleaseDuringASuspendedRunCancelsAndWaitsForIt) {
  create(false);
  watch.suspendAt = 63;
  std::future<MmError> result = std::async(std::launch::async, [this] { return run(); });
  watch.suspended.get_future().wait();
  EXPECT_EQ(AUTOCALReleaseCorrelator(handle), 0);
  // Cleared so that TearDown doesn't release the correlator a second time.
  handle = nullptr;
  // Also joins the thread, which uses the fixture's members, before the fixture is destroyed.
  EXPECT_EQ(result.get(), kCanceled);
  EXPECT_EQ(watch.statuses.back(), 63u) << "nothing ran on after the release";
}

TEST_F(AutoCal, SensorFailuresNameTheSensor) {
  // The target reads first, so one injected failure is the target's.
  create(true);
  // The last argument limits the fault to one call, so the second run below fails through the
  // removed sensor alone. Both runs use the same correlator, which a failed run must leave usable.
  tws_inject("GDMeasureXYZ", static_cast<int32_t>(0x80000000u), 1);
  EXPECT_EQ(run(), kSensorError);
  EXPECT_EQ(AUTOCALGetErrorReason(handle), AUTOCAL_REASON_TARGET_SENSOR);
  // An unplugged reference.
  ASSERT_EQ(tws_remove_sensor("colorimeter"), 0);
  EXPECT_EQ(run(), kSensorError);
  EXPECT_EQ(AUTOCALGetErrorReason(handle), AUTOCAL_REASON_REFERENCE_SENSOR);
}

TEST_F(AutoCal, BadHandlesAndArgumentsAreRefused) {
  EXPECT_EQ(AUTOCALCreateCorrelator(nullptr, kProduct, front, colorimeter), nullptr);
  EXPECT_EQ(AUTOCALCreateMatrixCorrelator(kSerial, kProduct, front, nullptr), nullptr);
  AUTOCALHandle const none = nullptr;
  EXPECT_EQ(AUTOCALExecuteAutomaticCorrelationForUserMode(none, 255, 120, verify), TWS_E_INVALID_ARGUMENT);
  EXPECT_EQ(AUTOCALCancelCorrelation(none, 0), TWS_E_INVALID_ARGUMENT);
  EXPECT_EQ(AUTOCALIsRunning(none), 0);
  create(false);
  // Missing room for the verify records has its own error code, distinct from the one for a bad
  // handle or a negative brightness.
  EXPECT_EQ(AUTOCALExecuteAutomaticCorrelationForUserModeWithBrightness(handle, 255, 50, nullptr),
            TWS_E_INVALID_BUFFER);
  EXPECT_EQ(AUTOCALExecuteAutomaticCorrelationForUserMode(handle, 255, -1, verify), TWS_E_INVALID_ARGUMENT);
  // An injected null create, as the bridge must expect it.
  tws_inject("AUTOCALCreateCorrelator", 0, 1);
  EXPECT_EQ(AUTOCALCreateCorrelator(kSerial, kProduct, front, colorimeter), nullptr);
}

}  // namespace
