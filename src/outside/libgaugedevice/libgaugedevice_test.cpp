/*
 * Exercises the measurement device calls against a simulated monitor and its sensors. The fixture
 * opens the first listed device, a USB colorimeter; tests show a patch or change the monitor
 * through the MmCtrl calls, then compare the reading with the light expected from the white
 * luminance plus a fixed black level. Other tests open the built-in sensor through the monitor's
 * HID handle and follow handles through closing, removal and a new monitor search. Corrections,
 * enumeration, buffer limits and injected results are covered as well.
 */
#include "libgaugedevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "libmmc.h"
#include "twsim/twsim.h"
#include "twsim/twsim_correlation.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
// The luminance still measured on a black patch. It adds to the light of the patch, so tests
// subtract it before checking ratios.
constexpr double kBlack = 0.25;

// Asks the monitor side for its white level, which gives the tests an expected value that does not
// come from the sensor.
double whiteLuminance() {
  double c = 0;
  int32_t st = 0;
  EXPECT_EQ(MmCtrlGetCandela(S, P, &c, &st), 0);
  return c;
}

class GaugeDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh world comes first: the individual ID and the handle opened below belong to the
    // sensors it contains.
    tws_load_default();
    tws_clear_faults();
    GDDeviceID id = 0;
    uintptr_t individual = 0;
    ASSERT_EQ(GDEnumConnectedDevices(0, &id, &individual), 0);
    ASSERT_EQ(GDOpenWithIndividualID(individual, &sensor), 0);
    ASSERT_NE(sensor, nullptr);
  }
  void TearDown() override {
    // Tests may close the sensor themselves; GDClose nulls the variable, and this check then skips
    // a second close.
    if (sensor) GDClose(&sensor);
  }
  // Returns the reading even when an error is expected, so a caller can inspect what was filled
  // in.
  colour measure(double r, double g, double b, MmError expected = 0) {
    EXPECT_EQ(tws_show_patch(S, P, r, g, b), 0);
    colour c{};
    EXPECT_EQ(GDMeasureXYZ(sensor, &c), expected);
    return c;
  }
  GDHandle sensor = nullptr;
};

TEST_F(GaugeDeviceTest, WhiteMeasuresAsTheModelsWhite) {
  colour c = measure(1, 1, 1);
  double lw = whiteLuminance();
  EXPECT_NEAR(c.Y, lw + kBlack, 1e-9);
  EXPECT_NEAR(c.x, 0.3127, 1e-9);
  EXPECT_NEAR(c.y, 0.3290, 1e-9);
  double model[3];
  ASSERT_EQ(tws_model_xyz(S, P, 1, 1, 1, model), 0);
  EXPECT_DOUBLE_EQ(c.X, model[0]);
  EXPECT_DOUBLE_EQ(c.Z, model[2]);
  // The record was zeroed in measure(), so 0 here means the call did not write R.
  EXPECT_EQ(c.R, 0);  // members the measurement does not own stay as they were
}

TEST_F(GaugeDeviceTest, ColourMatrixInUseShapesTheLight) {
  double lw = whiteLuminance();
  uint16_t count = 0;
  ASSERT_EQ(MmCtrlGetColorMatrixCount(S, P, &count), 0);
  // The matrix in use is taken to be the middle one: a count of 7 would give index 3.
  uint16_t inUse = uint16_t((count - 1) / 2);

  // Only the red primary: white then shows the panel's native red.
  double const redOnly[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(MmCtrlSetColorMatrix(S, P, inUse, redOnly), 0);
  colour c = measure(1, 1, 1);
  // XYZ of the black level at the white's chromaticity: X = x * Y / y = 0.3127 * 0.25 / 0.3290,
  // about 0.2376, and Z is about 0.2723. Without subtracting it, the red primary's x and y would
  // be pulled towards white.
  double K[3] = {0.3127 * kBlack / 0.3290, kBlack, (1 - 0.3127 - 0.3290) * kBlack / 0.3290};
  double X = c.X - K[0], Y = c.Y - K[1], Z = c.Z - K[2];
  EXPECT_NEAR(X / (X + Y + Z), 0.680, 1e-9);
  EXPECT_NEAR(Y / (X + Y + Z), 0.320, 1e-9);

  // A matrix at half strength halves the light above black.
  double const half[9] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
  ASSERT_EQ(MmCtrlSetColorMatrix(S, P, inUse, half), 0);
  c = measure(1, 1, 1);
  EXPECT_NEAR(c.Y - kBlack, lw * 0.5, 1e-9);
  // Chromaticity stays at white's because the black light underneath has the same x and y as the
  // halved white.
  EXPECT_NEAR(c.x, 0.3127, 1e-9);

  // A matrix not in use changes nothing on screen.
  double const zero[9] = {};
  // An all-zero matrix would leave nothing but black if it were applied, so an unchanged reading
  // shows that this slot is not in use.
  ASSERT_EQ(MmCtrlSetColorMatrix(S, P, uint16_t(inUse + 1), zero), 0);
  EXPECT_NEAR(measure(1, 1, 1).Y - kBlack, lw * 0.5, 1e-9);
}

TEST_F(GaugeDeviceTest, FrontLutDecidesTheToneCurve) {
  double lw = whiteLuminance();
  std::vector<double> linear(1024);
  // Dividing by 1023, the last index, makes the table end at exactly 1.0.
  for (size_t i = 0; i < linear.size(); ++i) linear[i] = double(i) / 1023.0;
  struct Case {
    double grey;
  } const cases[] = {{0.25}, {0.5}, {0.75}};
  // At grey 0.5 the built-in curve gives about 0.218 of white, while the linear table loaded
  // afterwards gives 0.5, so the two loops cannot both pass on one curve.
  for (auto const& c : cases)  // the built-in curve is gamma 2.2
    EXPECT_NEAR(measure(c.grey, c.grey, c.grey).Y - kBlack, lw * std::pow(c.grey, 2.2), lw * 1e-6) << c.grey;
  ASSERT_EQ(MmCtrlSetFrontLUT(S, P, 10, linear.data(), linear.data(), linear.data(), 1024), 0);
  for (auto const& c : cases) EXPECT_NEAR(measure(c.grey, c.grey, c.grey).Y - kBlack, lw * c.grey, lw * 1e-6) << c.grey;

  // Only blue's curve changed: a blue patch moves, a red one does not.
  std::vector<double> dark(1024, 0.0);
  // Null for red and green keeps their linear tables; the all-zero blue table turns a full blue
  // patch into black.
  ASSERT_EQ(MmCtrlSetFrontLUT(S, P, 10, nullptr, nullptr, dark.data(), 1024), 0);
  EXPECT_NEAR(measure(0, 0, 1).Y, kBlack, 1e-9);
  EXPECT_GT(measure(1, 0, 0).Y, kBlack + 10);
}

TEST_F(GaugeDeviceTest, GainsAndBrightnessScaleWhite) {
  double lw = whiteLuminance();
  ASSERT_EQ(MmCtrlSetBrightnessForPercentage(S, P, 1.0), 0);
  // Full brightness puts white at 420, with the black level on top.
  EXPECT_NEAR(measure(1, 1, 1).Y, 420 + kBlack, 1e-9);
  // A gain of 500 on all three channels halves the light, 420 to 210, while black stays at 0.25.
  for (MmCtrlRGBParameter c : {0, 1, 2}) ASSERT_EQ(MmCtrlSetGain(S, P, 500, c), 0);
  EXPECT_NEAR(measure(1, 1, 1).Y, 210 + kBlack, 1e-9);
  EXPECT_GT(lw, 0);
}

TEST_F(GaugeDeviceTest, PatchArgumentIsMeasuredWithoutChangingTheScreen) {
  tws_show_patch(S, P, 1, 1, 1);
  colour patch{};
  patch.R = patch.G = patch.B = 0;
  colour c{};
  // The patch passed in is black while the screen shows white, so 0.25 proves that the argument
  // was measured; the plain reading afterwards proves that the screen kept its white.
  ASSERT_EQ(GDMeasureXYZWithPatch(sensor, &patch, &c), 0);
  EXPECT_NEAR(c.Y, kBlack, 1e-12);
  ASSERT_EQ(GDMeasureXYZ(sensor, &c), 0);
  EXPECT_GT(c.Y, 100);
}

TEST_F(GaugeDeviceTest, TooDarkReadingsSayLowLuminanceAndStillFillValues) {
  // With null serial and product the colorimeter no longer sits on a monitor, so it sees next to
  // no light.
  ASSERT_EQ(tws_place_sensor("colorimeter", nullptr, nullptr), 0);
  colour c{};
  // Here an error result still comes with values: callers cannot take a nonzero result to mean
  // that the record is untouched.
  EXPECT_EQ(GDMeasureXYZ(sensor, &c), TWS_E_LOW_LUMINANCE);
  EXPECT_NEAR(c.Y, 0.02, 1e-12);
  EXPECT_GT(c.x, 0);
}

TEST_F(GaugeDeviceTest, BuiltInSensorOpensThroughTheMonitorsHidHandleUntilTheMonitorIsSearchedAgain) {
  void* hid = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(S, P, &hid), 0);
  GDHandle front = nullptr;
  ASSERT_EQ(GDOpenWithHIDHandle(hid, &front), 0);
  EXPECT_EQ(GDGetHIDHandle(front), hid);
  EXPECT_EQ(GDGetHIDHandle(sensor), nullptr);
  EXPECT_EQ(GDHasArm(front), 1);
  EXPECT_EQ(GDTakeOutArm(front), 0);
  tws_show_patch(S, P, 1, 1, 1);
  colour a{}, b{};
  ASSERT_EQ(GDMeasureXYZ(front, &a), 0);
  ASSERT_EQ(GDMeasureXYZ(sensor, &b), 0);
  EXPECT_DOUBLE_EQ(a.Y, b.Y);  // both sit on the same monitor

  // Searching again retires the HID handles given out before. An open device handle then reports a
  // lost connection, and its old HID handle can no longer be opened.
  MmCtrlFind(nullptr, nullptr);
  EXPECT_EQ(GDIsValidConnection(front), 0);
  EXPECT_EQ(GDMeasureXYZ(front, &a), TWS_E_FAILED);
  EXPECT_EQ(GDOpenWithHIDHandle(hid, &front), TWS_E_NOT_REGISTERED);  // the old handle names nothing now
  // A disconnected handle still has to be closed, and this close succeeds only if the refused open
  // above left the variable alone.
  ASSERT_EQ(GDClose(&front), 0);
  EXPECT_EQ(front, nullptr);
}

TEST_F(GaugeDeviceTest, CurrentCorrelationOfTheBuiltInSensor) {
  tws_correlation_reset();
  void* hid = nullptr;
  ASSERT_EQ(MmCtrlGetHIDHandle(S, P, &hid), 0);
  GDHandle front = nullptr;
  ASSERT_EQ(GDOpenWithHIDHandle(hid, &front), 0);
  GDCorrelationDataDescription d{};
  int32_t id = -1, matrix = -1;
  // After the reset the sensor has no current correlation, which is reported as no more data and
  // not as a bad argument.
  EXPECT_EQ(GDGetCurrentCorrelationDataDescAndID(front, &d, &id, &matrix), TWS_E_NO_MORE_DATA);
  ASSERT_EQ(tws_builtin_set_correlation(S, P, R"({"date":{"year":2024,"month":3,"day":7,"hour":9,"minute":5},
      "referenceSensor":{"deviceID":12,"serial":"REF-1"},"correlationID":4,"matrixID":5})"), 0);
  ASSERT_EQ(GDGetCurrentCorrelationDataDescAndID(front, &d, &id, &matrix), 0);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.minute, 5);
  EXPECT_EQ(d.referenceDeviceID, 12);
  EXPECT_STREQ(d.referenceSerial, "REF-1");
  EXPECT_EQ(id, 4);
  EXPECT_EQ(matrix, 5);
  EXPECT_EQ(GDGetCurrentCorrelationDataDescAndID(front, nullptr, &id, &matrix), TWS_E_INVALID_BUFFER);
  EXPECT_EQ(GDGetCurrentCorrelationDataDescAndID(sensor, &d, &id, &matrix), TWS_E_UNSUPPORTED);  // a USB sensor
  EXPECT_EQ(GDGetCurrentCorrelationDataDescAndID(nullptr, &d, &id, &matrix), TWS_E_INVALID_ARGUMENT);
  // Null in place of the JSON text clears the entry, bringing back the result seen before it was
  // set.
  ASSERT_EQ(tws_builtin_set_correlation(S, P, nullptr), 0);
  EXPECT_EQ(GDGetCurrentCorrelationDataDescAndID(front, &d, &id, &matrix), TWS_E_NO_MORE_DATA);
  ASSERT_EQ(GDClose(&front), 0);
  tws_correlation_reset();
}

TEST_F(GaugeDeviceTest, ListOpenAndDescribe) {
  GDDeviceID id = 0;
  uintptr_t individual = 0;
  ASSERT_EQ(GDEnumConnectedDevices(0, &id, &individual), 0);
  EXPECT_EQ(id, 20u);
  EXPECT_EQ(individual, 0xa1c00001u);
  EXPECT_EQ(GDEnumConnectedDevices(1, &id, &individual), TWS_E_NO_MORE_DATA);  // front sensors are not listed
  EXPECT_STREQ(GDGetName(sensor), "TW Colorimeter");
  EXPECT_STREQ(GDGetSerialNumber(sensor), "C0012345");
  EXPECT_STREQ(GDGetNameFromDeviceID(20), "TW Colorimeter");
  EXPECT_EQ(GDGetNameFromDeviceID(99), nullptr);
  EXPECT_EQ(GDGetDeviceID(sensor), 20u);
  EXPECT_EQ(GDIsValidConnection(sensor), 1);

  GDHandle second = nullptr;
  ASSERT_EQ(GDOpen(20, &second), 0);
  // Opening the same model twice yields separate handles, so closing the second leaves the
  // fixture's own open.
  EXPECT_NE(second, sensor);
  EXPECT_EQ(GDClose(&second), 0);
  EXPECT_EQ(GDOpen(99, &second), TWS_E_NOT_REGISTERED);
  EXPECT_EQ(second, nullptr);

  char const* name = GDGetName(sensor);
  // Removing the sensor leaves the handle open but disconnected: readings fail with TWS_E_FAILED,
  // unlike a closed handle, which is an invalid argument.
  ASSERT_EQ(tws_remove_sensor("colorimeter"), 0);
  EXPECT_STREQ(name, "TW Colorimeter");  // texts outlive the sensor
  EXPECT_EQ(GDIsValidConnection(sensor), 0);
  colour c{};
  EXPECT_EQ(GDMeasureXYZ(sensor, &c), TWS_E_FAILED);
}

TEST_F(GaugeDeviceTest, ClosedNullAndForeignHandlesAreRefused) {
  GDHandle copy = sensor;
  ASSERT_EQ(GDClose(&sensor), 0);
  EXPECT_EQ(sensor, nullptr);
  colour c{};
  int foreign = 0;
  // Covers a closed handle, null, and a pointer to an unrelated int. The last shows that a handle
  // must be recognised by its address before anything is read through it.
  for (GDHandle h : {copy, GDHandle{}, reinterpret_cast<GDHandle>(&foreign)}) {
    EXPECT_EQ(GDMeasureXYZ(h, &c), TWS_E_INVALID_ARGUMENT);
    EXPECT_EQ(GDClose(&h), TWS_E_INVALID_ARGUMENT);
    EXPECT_EQ(GDGetName(h), nullptr);
    EXPECT_EQ(GDIsValidConnection(h), 0);
  }
  EXPECT_EQ(GDClose(nullptr), TWS_E_INVALID_ARGUMENT);
}

TEST_F(GaugeDeviceTest, InjectedResultsWriteNothing) {
  colour c{};
  c.Y = -1;
  // The last argument is the number of calls to answer: with 1, the next call gets the injected
  // result and later ones run normally, as the GDMeasureXYZ2 pair below shows.
  tws_inject("GDMeasureXYZ", TWS_E_UNKNOWN, 1);
  tws_show_patch(S, P, 1, 1, 1);
  EXPECT_EQ(GDMeasureXYZ(sensor, &c), TWS_E_UNKNOWN);
  EXPECT_EQ(c.Y, -1);
  colour raw{};
  tws_inject("GDMeasureXYZ2", TWS_E_FAILED, 1);
  EXPECT_EQ(GDMeasureXYZ2(sensor, &raw, &c), TWS_E_FAILED);
  EXPECT_EQ(GDMeasureXYZ2(sensor, &raw, &c), 0);
  // With no correction in force the raw and corrected readings are the same.
  EXPECT_DOUBLE_EQ(raw.Y, c.Y);
  // For a call that returns text, any injected result shows up as null.
  tws_inject("GDGetName", 1, 1);
  EXPECT_EQ(GDGetName(sensor), nullptr);
  GDHandle h = nullptr;
  tws_inject("GDOpen", TWS_E_FAILED, 1);
  EXPECT_EQ(GDOpen(20, &h), TWS_E_FAILED);
  EXPECT_EQ(h, nullptr);
  // The injected call is counted too. The fixture's own open went through GDOpenWithIndividualID,
  // which is counted under its own name.
  EXPECT_EQ(tws_call_count("GDOpen"), 1u);
}

}  // namespace

namespace {

TEST_F(GaugeDeviceTest, KindsOfModel) {
  // A USB colorimeter: ambient, no arm, not spectral.
  EXPECT_EQ(GDSupportsAmbient(sensor), 1);
  // The sum is compared once for all three flags; as they are 0 or 1, a total of 0 means that none
  // is set.
  EXPECT_EQ(GDHasArm(sensor) + GDHasMultipleSensorPosition(sensor) + GDSupportsReflectance(sensor), 0);
  uint32_t range[4] = {9, 9, 9, 9};
  EXPECT_EQ(GDSpectralRadianceFixedData(sensor, &range[0], &range[1], &range[2], &range[3]), TWS_E_UNSUPPORTED);
  // The outputs start at 9 so that this shows them being cleared even though the call is refused.
  EXPECT_EQ(range[3], 0u);
  GDExteriorLightingState state = 0;
  EXPECT_EQ(GDGetExteriorLightingState(sensor, &state), TWS_E_UNSUPPORTED);

  // Never given a reference: the serial bytes are erased.
  GDParameterDescription d{};
  ASSERT_EQ(GDGetParameterDescription(sensor, &d), 0);
  // The cast matters: where char is signed, the byte 0xFF reads as -1 and would not equal 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(d.serial[0]), 0xFFu);
  d.year = 2024;
  ASSERT_EQ(GDSetParameterDescription(sensor, d), 0);
  GDParameterDescription back{};
  ASSERT_EQ(GDGetParameterDescription(sensor, &back), 0);
  EXPECT_EQ(back.year, 2024);
}

TEST_F(GaugeDeviceTest, CorrectionsChangeTheCorrectedReadingOnly) {
  tws_correlation_reset();
  ASSERT_EQ(tws_show_patch(S, P, 1, 1, 1), 0);
  // Returns the raw and corrected values of one measurement, so a test can show that a correction
  // moves the second and leaves the first.
  auto read = [&] {
    GDColour raw{}, result{};
    EXPECT_EQ(GDMeasureXYZ2(sensor, &raw, &result), 0);
    return std::pair{raw, result};
  };
  GDColour const plain = read().second;

  struct Case {
    char const* what;
    std::function<MmError()> apply;
    std::array<double, 3> factors;
  };
  char const* names[] = {"Panel A", "Panel B"};
  ASSERT_EQ(tws_set_ex_corrections("colorimeter", names, 2), 0);
  // The cases run in order on one handle without resets between them, so they also show that a new
  // correction replaces the last: paper white after emission gives X times 0.98, not 1.02 * 0.98.
  // The release has to come before the extended one, which is expected to act alone.
  Case const cases[] = {
      {"emission", [&] { return GDApplyEmissionCorrection(sensor, 2, "TW2740X", 1); }, {1.02, 1, 0.97}},
      {"paper white", [&] { return GDApplyPaperWhiteCorrection(sensor, 2); }, {0.98, 1, 1.04}},
      {"10 for 2", [&] { return GDApply10DegCorrectionFor2DegCorrelatedMeasurement(sensor); }, {1.01, 1, 0.99}},
      {"released", [&] { return GDReleaseCorrection(sensor); }, {1, 1, 1}},
      {"extended 1", [&] { return GDSetExCorrectionIndex(sensor, 1); }, {0.99, 0.99, 0.99}},
  };
  for (Case const& c : cases) {
    ASSERT_EQ(c.apply(), 0) << c.what;
    auto const [raw, result] = read();
    EXPECT_NEAR(raw.X, plain.X, 1e-12) << c.what;
    EXPECT_NEAR(result.X, plain.X * c.factors[0], 1e-9) << c.what;
    EXPECT_NEAR(result.Y, plain.Y * c.factors[1], 1e-9) << c.what;
    EXPECT_NEAR(result.Z, plain.Z * c.factors[2], 1e-9) << c.what;
  }
  // Two names were set, and index 2 is already out of range. Index 0 then takes the extended
  // correction off, which the matrix checks below rely on.
  EXPECT_EQ(GDSetExCorrectionIndex(sensor, 2), TWS_E_OUT_OF_RANGE);
  ASSERT_EQ(GDSetExCorrectionIndex(sensor, 0), 0);

  // A name asked with a buffer too small is cut to it.
  uint32_t length = 0;
  ASSERT_EQ(GDGetExCorrectionName(sensor, 1, nullptr, &length), 0);
  // Asking with a null buffer gives the size needed: seven characters and the terminating NUL.
  EXPECT_EQ(length, 8u);
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  // Room for 4 bytes gives three characters and the NUL; the fifth byte keeps its 'x', proving
  // that nothing is written past the stated length.
  uint32_t smallLength = 4;
  ASSERT_EQ(GDGetExCorrectionName(sensor, 1, small, &smallLength), 0);
  EXPECT_STREQ(small, "Pan");
  EXPECT_EQ(small[4], 'x');

  // A matrix of the database, for the model on that monitor.
  double const swap[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};
  uint32_t id = 0;
  ASSERT_EQ(tws_correlation_add_matrix(
                R"({"deviceID":20,"monitor":{"product":"TW2740X","panelRevision":1},"referenceSensor":{"deviceID":7,"serial":"R1"}})",
                swap, &id),
            0);
  GDDeviceID reference = 0;
  char referenceSerial[33] = {};
  uint32_t listed = 0;
  ASSERT_EQ(GDEnumCorrelationMatrix(sensor, "TW2740X", 1, 0, &reference, referenceSerial, &listed), 0);
  EXPECT_EQ(listed, id);
  // The same model and product with another panel revision finds nothing: the revision is part of
  // the match.
  EXPECT_EQ(GDEnumCorrelationMatrix(sensor, "TW2740X", 2, 0, &reference, referenceSerial, &listed), TWS_E_NO_MORE_DATA);
  ASSERT_EQ(GDApplyCorrelationMatrix(sensor, id), 0);
  GDColour const swapped = read().second;
  EXPECT_NEAR(swapped.X, plain.Y, 1e-9);
  EXPECT_NEAR(swapped.Z, 2 * plain.Z, 1e-9);
  ASSERT_EQ(GDReleaseCorrelationMatrix(sensor), 0);
  // An identifier that was never handed out is refused, and the reading must be back to plain for
  // the ambient checks that follow.
  EXPECT_EQ(GDApplyCorrelationMatrix(sensor, id + 100), TWS_E_NOT_REGISTERED);

  // Ambient light taken off until cleared.
  ASSERT_EQ(GDAmbientLightCancel(sensor), 0);
  // Cancelling subtracts light from later readings until it is cleared, after which the plain
  // value must return.
  EXPECT_LT(read().second.Y, plain.Y);
  ASSERT_EQ(GDClearAmbientLightCancelResult(sensor), 0);
  EXPECT_NEAR(read().second.Y, plain.Y, 1e-12);
  tws_correlation_reset();
}

TEST_F(GaugeDeviceTest, BuiltInArmPositions) {
  void* hid = tws_hid_handle(S, P);
  GDHandle front = nullptr;
  ASSERT_EQ(GDOpenWithHIDHandle(hid, &front), 0);
  // Starts at -1, a value that is neither position, so a call that wrote nothing would be noticed.
  int32_t position = -1;
  EXPECT_EQ(GDHasMultipleSensorPosition(front), 1);
  ASSERT_EQ(GDTakeOutArm(front), 0);
  ASSERT_EQ(GDGetSensorPosition(front, &position), 0);
  EXPECT_EQ(position, 1);
  ASSERT_EQ(GDTakeInArm(front), 0);
  ASSERT_EQ(GDGetSensorPosition(front, &position), 0);
  EXPECT_EQ(position, 0);
  GDMeasurementData raw{};
  EXPECT_EQ(GDMeasureRaw(front, &raw), 0);
  // value[1] must be positive for a raw reading taken with the arm back in.
  EXPECT_GT(raw.value[1], 0);
  GDClose(&front);
}

}  // namespace
