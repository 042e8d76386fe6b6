// The correlator over the correlation stand-in, on the default world's
// monitor: the built-in interference rule, where a run suspends, and the
// measurement-value log line.
#include "sensor_correlator.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridgehelper/bridge_helper.h"
#include "libgaugedevice.h"
#include "twsim/twsim.h"

using brioche::correlation::CorrelationType;
using brioche::correlation::SensorCorrelator;

namespace {

// The serial and product are spelled out again in the probe's JSON and in the expected texts
// below, so a change here must be made there too.
constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// Progress statuses of the run, and the status at which each suspension came;
// resumes at once from inside the event, as a page's second PUT would later.
struct Events {
  // The object's own address is the registration key that the destructor removes again, so an
  // Events must stay where it was built for as long as it is registered.
  explicit Events(SensorCorrelator* c) : correlator(c) { BridgeHelperAddEventCallback(&Events::receive, this); }
  ~Events() { BridgeHelperRemoveEventCallback(this); }
  static void receive(char const* type, char const* data, void* user) {
    auto* self = static_cast<Events*>(user);
    pocketjson::Value v;
    pocketjson::parse(v, data, pocketjson::ParseOption());
    std::lock_guard<std::mutex> lock(self->mutex);
    if (std::string(type) == "correlationProgress") {
      // A missing status becomes -1, which the cast turns into 4294967295, so it cannot pass for
      // one of the statuses the tests expect.
      self->statuses.push_back(static_cast<uint32_t>(v["status"].toInt64(-1)));
      self->last = v;
    } else if (std::string(type) == "correlationSuspended") {
      // The suspension event carries no status of its own, so the latest progress status stands
      // for it; 0 means that no progress came first.
      self->suspendedAt.push_back(self->statuses.empty() ? 0 : self->statuses.back());
      self->suspended = v;
      // run() blocks the test's thread, so the resume has to come from inside the event. The mutex
      // is held here and is not recursive: this call must not deliver another event on the same
      // thread.
      AUTOCALResumeCorrelation(self->correlator->handle());
    }
  }
  SensorCorrelator* correlator;
  std::mutex mutex;
  std::vector<uint32_t> statuses;
  std::vector<uint32_t> suspendedAt;
  pocketjson::Value last, suspended;
};

class Correlator : public testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
    ASSERT_EQ(GDOpenWithHIDHandle(tws_hid_handle(kSerial, kProduct), &front), 0);
    ASSERT_EQ(GDOpen(20, &colorimeter), 0);
  }
  // GoogleTest calls this even after a failed ASSERT in SetUp, so some handles may still be null
  // and are skipped.
  void TearDown() override {
    for (GDHandle* h : {&front, &colorimeter, &probe})
      if (*h) GDClose(h);
  }
  // A reference instrument of that kind and serial on the monitor.
  GDHandle addProbe(uint32_t kind, std::string const& serial) {
    std::string const json = R"({"id":"probe","deviceID":)" + std::to_string(kind) +
                             R"(,"individualID":"00000000b2c00001","name":"Probe","serial":")" + serial +
                             R"(","on":{"serial":"71203001","product":"TW2740X"}})";
    char error[256] = {};
    EXPECT_EQ(tws_add_sensor(json.c_str(), error, sizeof error), 0) << error;
    // Closes the probe of an earlier call, so a handle returned before must not be used after the
    // next call. Callers remove the sensor "probe" first, because its id is the same each time.
    if (probe) GDClose(&probe);
    EXPECT_EQ(GDOpen(kind, &probe), 0);
    return probe;
  }
  // Drives the library directly, without beginRun() and endRun(), so the cancel gate plays no part
  // in the tests that use it.
  int32_t run(SensorCorrelator& c) {
    // The conversion to the delegate base matters: SensorCorrelator has two bases, and the address
    // of the whole object need not be that of its delegate part, which the callbacks get as their
    // user pointer.
    mirelo::autocal::SensorCorrelatorDelegate* delegate = &c;
    AUTOCALSetCallback(c.handle(), mirelo::autocal::detail::SensorCorrelatorOnProgressCallback,
                       mirelo::autocal::detail::SensorCorrelationOnMeasureCallback,
                       mirelo::autocal::detail::SensorCorrelationOnMeasurementValueCallback, delegate);
    AUTOCALVerifyInfo verify[AUTOCAL_VERIFY_COUNT] = {};
    return AUTOCALExecuteAutomaticCorrelationForUserMode(c.handle(), AUTOCAL_USER_MODE, 120, verify);
  }

  GDHandle front = nullptr, colorimeter = nullptr, probe = nullptr;
};

TEST_F(Correlator, CreatesTheCorrelatorOfItsType) {
  struct Case {
    int32_t type;
    char const* create;  // the library function called, or none
  } const cases[] = {{0, "AUTOCALCreateCorrelator"}, {1, "AUTOCALCreateMatrixCorrelator"}, {2, nullptr}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    // The counts checked below are per case, so they rely on this call setting them back to zero.
    tws_clear_faults();
    // The enum has a fixed underlying type, so casting 2, which names no enumerator, is well
    // defined and reaches the constructor unchanged.
    SensorCorrelator correlator(kSerial, kProduct, front, colorimeter, static_cast<CorrelationType>(c.type));
    EXPECT_EQ(correlator.handle() != nullptr, c.create != nullptr);
    EXPECT_EQ(tws_call_count("AUTOCALCreateCorrelator"), c.type == 0 ? 1u : 0u);
    EXPECT_EQ(tws_call_count("AUTOCALCreateMatrixCorrelator"), c.type == 1 ? 1u : 0u);
  }
  // The target comes before the reference.
  { SensorCorrelator correlator(kSerial, kProduct, front, colorimeter, brioche::correlation::kOrdinaryCorrelation); }
  char args[256] = {};
  tws_last_args("AUTOCALCreateCorrelator", args, sizeof args);
  EXPECT_EQ(std::string(args), R"(["71203001","TW2740X","ptr","ptr"])");
  // Only one release is left to count: those of types 0 and 1 were cleared at the start of the
  // following case, and type 2 had no correlator to release.
  EXPECT_EQ(tws_call_count("AUTOCALReleaseCorrelator"), 1u);  // the correlator of the last block
}

// No hook library is set, so the built-in rule decides. Kinds 1 and 15 interfere on this product,
// 20 and 23 do not. Serial P123456 matches while P12345, one digit shorter, does not, and TW2740x
// fails on the case of its last letter alone.
TEST_F(Correlator, BuiltInInterferenceRule) {
  struct Case {
    char const* product;
    uint32_t kind;
    char const* serial;
    bool interferes;
  } const cases[] = {
      {kProduct, 1, "P123456", true},   {kProduct, 15, "P1234567", true}, {kProduct, 1, "P12345", false},
      {kProduct, 23, "P123456", false}, {kProduct, 20, "P123456", false}, {"TW2740x", 1, "P123456", false},
      {"TW9999Z", 15, "P123456", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " " << c.kind << " " << c.serial);
    tws_remove_sensor("probe");
    GDHandle reference = addProbe(c.kind, c.serial);
    SensorCorrelator correlator(kSerial, c.product, front, reference, brioche::correlation::kOrdinaryCorrelation);
    EXPECT_EQ(correlator.hasSensorInterference(), c.interferes);
  }
}

// An ordinary run with an interfering probe suspends once at 63 and ends at 127; a matrix run
// suspends once at 15 and ends at 31. Comparing the whole list also catches a second suspension,
// and the third case expects none.
TEST_F(Correlator, SuspendsOnlyAtTheCheckPointOfItsType) {
  struct Case {
    CorrelationType type;
    bool interfering;
    std::vector<uint32_t> suspendedAt;
    uint32_t last;
  } const cases[] = {
      {brioche::correlation::kOrdinaryCorrelation, true, {63}, 127},
      {brioche::correlation::kMatrixCorrelation, true, {15}, 31},
      {brioche::correlation::kOrdinaryCorrelation, false, {}, 127},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.interfering);
    tws_remove_sensor("probe");
    GDHandle reference = c.interfering ? addProbe(1, "P123456") : colorimeter;
    SensorCorrelator correlator(kSerial, kProduct, front, reference, c.type);
    // Declared after the correlator, so it is destroyed first and no event can reach a correlator
    // that is already gone.
    Events events(&correlator);
    ASSERT_EQ(run(correlator), 0);
    EXPECT_EQ(events.suspendedAt, c.suspendedAt);
    EXPECT_EQ(events.statuses.back(), c.last);
    EXPECT_EQ(events.last["serial"].toString(""), kSerial);
    EXPECT_EQ(events.last["product"].toString(""), kProduct);
    // The two fallbacks differ, 0 against -1, so an event that lacks both fields fails instead of
    // comparing equal.
    EXPECT_EQ(events.last["progress"].toInt64(0), events.last["total"].toInt64(-1));
    if (!c.suspendedAt.empty()) {
      EXPECT_EQ(events.suspended.serialize(pocketjson::SerializeOption()),
                R"({"product":"TW2740X","serial":"71203001"})");
    }
  }
}

TEST_F(Correlator, CancelBeforeTheRunKeepsItFromStartingAndAfterItIsRefused) {
  SensorCorrelator correlator(kSerial, kProduct, front, colorimeter, brioche::correlation::kOrdinaryCorrelation);
  EXPECT_EQ(correlator.cancel(), 0);
  EXPECT_EQ(tws_call_count("AUTOCALCancelCorrelation"), 1u);
  // The earlier cancel makes beginRun() answer false, and that refusal also closes the gate: the
  // next cancel gets 0x80000015, just as it does after a run that began and ended. The cast is
  // needed because the status is a negative int32_t.
  EXPECT_FALSE(correlator.beginRun());
  EXPECT_EQ(correlator.cancel(), static_cast<int32_t>(0x80000015u));

  SensorCorrelator second(kSerial, kProduct, front, colorimeter, brioche::correlation::kOrdinaryCorrelation);
  EXPECT_TRUE(second.beginRun());
  second.endRun();
  EXPECT_EQ(second.cancel(), static_cast<int32_t>(0x80000015u));
}

TEST(CorrelatorLog, MeasurementValueLines) {
  AUTOCALColour patch{};
  patch.R = 1;
  patch.G = 0.5;
  // The two triples hold different numbers, so a line that picks the wrong one shows. Kinds 17, 32
  // and 33 print R, G, B; the others here, the unknown kind 2 included, print X, Y, Z. 95.0471234
  // comes out with six significant digits, as 95.0471.
  AUTOCALColour value{};
  value.R = 0.25;
  value.G = 0.125;
  value.B = 2;
  value.X = 95.0471234;
  value.Y = 100;
  value.Z = 108.883;
  struct Case {
    AUTOCALSensorValueType kind;
    char const* line;
  } const cases[] = {
      {0, "RGB(1, 0.5, 0), Reference XYZ(95.0471, 100, 108.883)"},
      {1, "RGB(1, 0.5, 0), Target XYZ(95.0471, 100, 108.883)"},
      {16, "RGB(1, 0.5, 0), XYZ Count(95.0471, 100, 108.883)"},
      {17, "RGB(1, 0.5, 0), RGB Emission(0.25, 0.125, 2)"},
      {32, "RGB(1, 0.5, 0), RGB Raw(0.25, 0.125, 2)"},
      {33, "RGB(1, 0.5, 0), Black Cancel(0.25, 0.125, 2)"},
      {2, "RGB(1, 0.5, 0), Unknown(95.0471, 100, 108.883)"},
  };
  for (Case const& c : cases) EXPECT_EQ(brioche::correlation::MeasurementValueLine(c.kind, patch, value), c.line);
}

}  // namespace
