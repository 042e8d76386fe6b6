// Correlation corrections and matrices of libgaugedevice through the exports,
// over database entries that the test adds to the world.
#include "honey_test_support.h"

namespace honey_test {
namespace {

class Correlation : public HoneyTest {};

TEST_F(Correlation, CorrectionsListedAndApplied) {
  std::string const p = idParams(shell.openColorimeter());
  EXPECT_EQ(shell.call("SensorCorrelation", "GET", p).message(), "requires 'available' query.");
  EXPECT_EQ(shell.call("SensorCorrelation", "GET", p, R"({"available":false})").text, R"({"error":null,"value":[]})");
  uint32_t id = 0;
  uint8_t const record[4] = {};
  ASSERT_EQ(tws_correlation_add_data(
                R"({"deviceID":20,"serial":"C0012345","referenceSensor":{"deviceID":7,"serial":"R1"},"monitor":{"product":"TW2740X","serial":"71203001"}})",
                record, sizeof record, &id),
            0);
  EXPECT_EQ(shell.call("SensorCorrelation", "GET", p, R"({"available":1})").text,
            R"({"error":null,"value":[{"id":)" + std::to_string(id) +
                R"(,"monitor":{"product":"TW2740X","serial":"71203001"},"referenceSensor":{"deviceID":7,"serial":"R1"}}]})");

  struct Case {
    char const* data;
    int status;
    char const* message;
  } const cases[] = {
      {R"({"id":"5"})", 400, "data must have id."},
      {R"({"id":1,"type":"recalc"})", 400, "data must have targetWhite."},
      {R"({"id":1,"type":"recalc","targetWhite":{"x":"0.3","y":0.3,"Y":100}})", 400, "targetWhite must have x, y, Y."},
      {R"({"id":99,"type":"Recalc"})", 500, "Not registered."},
  };
  for (Case const& c : cases) {
    Answer const a = shell.call("SensorCorrelation", "PUT", p, "", c.data);
    EXPECT_EQ(a.status, c.status) << c.data;
    EXPECT_EQ(a.message(), c.message) << c.data;
  }
  std::string const recalc =
      R"({"id":)" + std::to_string(id) + R"(,"type":"recalc","targetWhite":{"x":0.3127,"y":0.329,"Y":120}})";
  EXPECT_EQ(shell.call("SensorCorrelation", "PUT", p, "", recalc).status, 200);
  EXPECT_EQ(calls("GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection"), 1u);
  EXPECT_EQ(shell.call("SensorCorrelation", "DELETE", p, R"({"swingSensor":0})").status, 200);
  EXPECT_EQ(calls("GDClear9PointsCorrelationCorrection"), 1u);
  EXPECT_EQ(calls("GDReleaseCorrelationCorrection"), 0u);
  EXPECT_EQ(shell.call("SensorCorrelation", "DELETE", p).status, 200);
  EXPECT_EQ(calls("GDReleaseCorrelationCorrection"), 1u);
}

TEST_F(Correlation, MatrixAppliedChangesTheReading) {
  std::string const p = idParams(shell.openColorimeter());
  double const scale[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  uint32_t id = 0;
  ASSERT_EQ(tws_correlation_add_matrix(R"({"deviceID":20,"monitor":{"product":"TW2740X","panelRevision":1}})", scale, &id), 0);
  ASSERT_EQ(tws_show_patch(kSerial, kProduct, 1, 1, 1), 0);
  double const plain = shell.call("SensorXYZ", "GET", p).value()["XYZ"]["X"].toDouble();
  EXPECT_EQ(shell.call("SensorCorrelationMatrix", "PUT", p, "", R"("3")").message(), "data must be number.");
  ASSERT_EQ(shell.call("SensorCorrelationMatrix", "PUT", p, "", std::to_string(id) + ".4").status, 200);
  EXPECT_NEAR(shell.call("SensorXYZ", "GET", p).value()["XYZ"]["X"].toDouble(), 2 * plain, 1e-9);
  ASSERT_EQ(shell.call("SensorCorrelationMatrix", "DELETE", p).status, 200);
  EXPECT_NEAR(shell.call("SensorXYZ", "GET", p).value()["XYZ"]["X"].toDouble(), plain, 1e-9);
  EXPECT_EQ(shell.call("SensorCorrelationMatrix", "PUT", p, "", "999").detail()["reason"].toString(""),
            "Apply correlation matrix.");
  // The list needs the monitor of a built-in sensor.
  EXPECT_EQ(shell.call("SensorCorrelationMatrix", "GET", p, R"({"available":1})").detail()["reason"].toString(""),
            "Get HID handle.");
}

}  // namespace
}  // namespace honey_test
