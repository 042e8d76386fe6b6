// The analyser link over the SDK stand-in, reading the world's colorimeter
// on the default monitor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "ca410link/ca410link.h"
#include "colorimeter.h"
#include "pocketjson/parser.h"
#include "twsim/twsim.h"

namespace {

constexpr int32_t kFailed = static_cast<int32_t>(0x80000000);
constexpr int32_t kInvalidArgument = static_cast<int32_t>(0x80000001);

// Returns the simulated analyser's state as parsed JSON, so tests can check what reached the
// device rather than only the status codes. The text must fit the 2048-byte buffer.
pocketjson::Value analyserState() {
    char buffer[2048] = {};
    EXPECT_EQ(colorimeter_state(buffer, sizeof buffer), 0);
    return pocketjson::parse(buffer, pocketjson::ParseOption(0));
}

// Gives the arguments of the latest recorded call to the named SDK function as JSON-like text,
// such as "[7]".
std::string lastArgs(char const* function) {
    char buffer[512] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

// Gives each test a freshly loaded world, three named channels, a white patch to measure and a
// new, unopened handle. Tests call open() themselves, so that those about connecting can set up
// faults or settings first.
class CA410 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_default(), 0);
        ASSERT_EQ(colorimeter_set_analyser(R"({"channels":{"0":"KM","1":"Ten chars!","2":"Two"}})"), 0);
        // Clears injected faults left by an earlier test, so they cannot spill into this one.
        tws_clear_faults();
        ASSERT_EQ(tws_show_patch("71203001", "TW2740X", 1, 1, 1), 0);
        handle_ = CA410_CreateDevice();
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override {
        // Releases without disconnecting. A test that closes handle_ itself must set it to null,
        // or it would be freed twice.
        if (handle_) CA410_Release(handle_);
    }
    void open() { ASSERT_EQ(CA410_Open(handle_), 0); }
    CA410Handle handle_ = nullptr;
};

// Calls the exports with a null handle but otherwise usable arguments, so that the handle check
// alone can explain the failure.
TEST_F(CA410, ANullHandleFailsEveryExport) {
    char text[8];
    uint32_t length = sizeof text;
    int32_t i = 0;
    double d = 0;
    colour record{};
    // Wrapping the calls in one function type lets a single loop check signatures that differ. A
    // new export that takes a handle needs its own entry here.
    std::function<int32_t()> const calls[] = {
        [] { return CA410_SetBaudRate(nullptr, 1); }, [] { return CA410_SetCOMPort(nullptr, 1); },
        [] { return CA410_SetConnectionType(nullptr, 1); }, [] { return CA410_SetDPPort(nullptr, "1"); },
        [] { return CA410_Open(nullptr); }, [] { return CA410_Close(nullptr); }, [] { return CA410_Release(nullptr); },
        [&] { return CA410_Measure(nullptr, &record); }, [&] { return CA410_MeasureFlickerFMA(nullptr, &d); },
        [] { return CA410_Calibration(nullptr); }, [&] { return CA410_GetName(nullptr, text, &length); },
        [&] { return CA410_GetSerial(nullptr, text, &length); }, [&] { return CA410_GetProbeName(nullptr, text, &length); },
        [&] { return CA410_GetProbeSerial(nullptr, text, &length); },
        [&] { return CA410_GetFirmwareVersion(nullptr, text, &length); },
        [&] { return CA410_GetCorrectionTableIndex(nullptr, &i); }, [] { return CA410_SetCorrectionTableIndex(nullptr, 1); },
        [&] { return CA410_GetCorrectionTableName(nullptr, 1, text, &length); },
        [&] { return CA410_GetMeasurementSpeed(nullptr, &i); }, [] { return CA410_SetMeasurementSpeed(nullptr, 1); },
        [&] { return CA410_GetSyncMode(nullptr, &i, &d); }, [] { return CA410_SetSyncMode(nullptr, 1, 60); },
        [&] { return CA410_GetFlickerMode(nullptr, &i); }, [] { return CA410_SetFlickerMode(nullptr, 0); },
    };
    for (auto const& call : calls) EXPECT_EQ(call(), kFailed);
    // Opened-only operations on a handle that never opened.
    EXPECT_EQ(CA410_Measure(handle_, &record), kFailed);
    EXPECT_EQ(CA410_Calibration(handle_), kFailed);
    // A count of zero shows that the unopened handle was refused before the SDK was reached, not
    // by an SDK error.
    EXPECT_EQ(tws_call_count("CASDK2Ca::Measure"), 0u);
}

// Checks which connection an open picks and which defaults fill the gaps. Setting any one value
// rules out the automatic way: a baud rate of 9600 alone gives port "0", COM port 0 and connection
// type 0.
TEST_F(CA410, ConnectionChoice) {
    struct Case {
        char const* name;
        std::function<void(CA410Handle)> setup;
        bool automatic;
        // The expected SetConfiguration arguments, or null where that call is not expected and so
        // not compared.
        char const* configuration;
    } const cases[] = {
        {"no setting: the automatic connection", [](CA410Handle) {}, true, nullptr},
        {"the baud rate alone", [](CA410Handle h) { CA410_SetBaudRate(h, 9600); }, false, "[1,\"0\",0,9600,0]"},
        {"the COM port alone", [](CA410Handle h) { CA410_SetCOMPort(h, 3); }, false, "[1,\"0\",3,38400,0]"},
        {"everything", [](CA410Handle h) {
             CA410_SetBaudRate(h, 115200);
             CA410_SetCOMPort(h, 2);
             CA410_SetConnectionType(h, 1);
             CA410_SetDPPort(h, "USB1");
         }, false, "[1,\"USB1\",2,115200,1]"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The call counts below are exact, so the records of the previous case have to be cleared
        // first.
        tws_clear_faults();
        // Each case uses its own handle, because settings stay in a handle; the fixture's handle_
        // stays unopened until the fallback check at the end.
        CA410Handle h = CA410_CreateDevice();
        c.setup(h);
        ASSERT_EQ(CA410_Open(h), 0);
        EXPECT_EQ(tws_call_count("CASDK2Ca200::AutoConnect"), c.automatic ? 1u : 0u);
        if (c.configuration) EXPECT_EQ(lastArgs("CASDK2Ca200::SetConfiguration"), c.configuration);
        auto const state = analyserState();
        EXPECT_EQ(state["remote"].toInt(), 1);
        EXPECT_EQ(state["caDisplayMode"].toInt(), 7);
        ASSERT_EQ(CA410_Close(h), 0);
        // The disconnect must match the connection: AutoDisconnect after an automatic one,
        // DisconnectAll after a configured one.
        EXPECT_EQ(tws_call_count(c.automatic ? "CASDK2Ca200::AutoDisconnect" : "CASDK2Ca200::DisconnectAll"), 1u);
        EXPECT_EQ(analyserState()["remote"].toInt(), 0);
    }
    // An automatic connection that finds nothing falls back to the configured one.
    ASSERT_EQ(colorimeter_set_analyser(R"({"autoConnect":false})"), 0);
    // Runs after the loop so that the recorded arguments come from this open and not from the last
    // case.
    tws_clear_faults();
    open();
    EXPECT_EQ(lastArgs("CASDK2Ca200::SetConfiguration"), "[1,\"0\",0,38400,0]");
}

TEST_F(CA410, MeasureWritesOnlyTheFiveValues) {
    open();
    colour record;
    std::memset(&record, 0, sizeof record);
    // Marker values in fields that a measurement must not touch; they are compared again after the
    // call.
    record.R = 7;
    record.L = 9;
    record.T = 5;
    ASSERT_EQ(CA410_Measure(handle_, &record), 0);
    // The chromaticities come from separate SDK getters, so they are checked against their
    // definition: x = X / (X + Y + Z), and y likewise with Y.
    double const sum = record.X + record.Y + record.Z;
    EXPECT_GT(record.Y, 100);
    EXPECT_NEAR(record.x, record.X / sum, 1e-12);
    EXPECT_NEAR(record.y, record.Y / sum, 1e-12);
    EXPECT_NEAR(record.x, 0.3127, 1e-3);  // the monitor's white
    EXPECT_EQ(record.R, 7);
    EXPECT_EQ(record.L, 9);
    EXPECT_EQ(record.T, 5u);
    EXPECT_EQ(CA410_Measure(handle_, nullptr), kFailed);
    // Fails the last of the five getters, which shows that one bad reading fails the whole
    // measurement even after the others have succeeded.
    tws_inject("CASDK2Probe::get_sy", 3, 1);
    EXPECT_EQ(CA410_Measure(handle_, &record), kFailed);
    EXPECT_EQ(CA410_Calibration(handle_), 0);
    EXPECT_EQ(analyserState()["zeroCalibrations"].toInt(), 1);
}

// Follows the two-step use of the text getters: ask for the size with a null buffer, then pass
// that length back with a real one. The size includes the terminator, so "TW-A410" with 7
// characters gives 8.
TEST_F(CA410, TextGettersAskTheSizeFirst) {
    open();
    uint32_t length = 0;
    ASSERT_EQ(CA410_GetName(handle_, nullptr, &length), 0);
    EXPECT_EQ(length, 8u);
    char text[16] = {};
    ASSERT_EQ(CA410_GetName(handle_, text, &length), 0);
    EXPECT_STREQ(text, "TW-A410");
    length = 0;
    ASSERT_EQ(CA410_GetProbeSerial(handle_, nullptr, &length), 0);
    ASSERT_EQ(CA410_GetProbeSerial(handle_, text, &length), 0);
    EXPECT_STREQ(text, "P0000001");
    // Reuses the length left by the probe serial, which is 9 for its 8 characters and the
    // terminator.
    ASSERT_EQ(CA410_GetSerial(handle_, text, &length), 0);
    ASSERT_EQ(CA410_GetProbeName(handle_, text, &length), 0);
    EXPECT_STREQ(text, "TW-P410");

    length = 0;
    ASSERT_EQ(CA410_GetFirmwareVersion(handle_, nullptr, &length), 0);  // the SDK's 430
    EXPECT_EQ(length, 10u);
    ASSERT_EQ(CA410_GetFirmwareVersion(handle_, text, &length), 0);
    EXPECT_STREQ(text, "1.20.0000");
    EXPECT_EQ(CA410_GetFirmwareVersion(handle_, text, nullptr), kFailed);
    // Makes the size query answer 0, which is success elsewhere in the SDK but a failure here,
    // where 430 is expected. The 99 shows that the length is not written in that case.
    tws_inject("CASDK2Probe::get_CAVersion", 0, 1);
    length = 99;
    EXPECT_EQ(CA410_GetFirmwareVersion(handle_, nullptr, &length), kFailed);
    EXPECT_EQ(length, 99u);
    tws_inject("CASDK2Ca::get_CAType", 2, 1);
    EXPECT_EQ(CA410_GetName(handle_, text, &length), kFailed);
}

// Covers truncation, the rule for rereading the channel status, and the index calls. The names
// come from the channels set up in the fixture.
TEST_F(CA410, CorrectionTableNamesAndIndex) {
    open();
    // Deliberately too small for "Ten chars!": four characters and the terminator fit, while the
    // length written back is 11, the size the full name needs.
    char buffer[5];
    uint32_t length = sizeof buffer;
    ASSERT_EQ(CA410_GetCorrectionTableName(handle_, 1, buffer, &length), 0);
    EXPECT_STREQ(buffer, "Ten ");
    EXPECT_EQ(length, 11u);
    // The length is both input and output, so it must be reset to the buffer's size before the
    // next call; it holds 11 at this point.
    length = sizeof buffer;
    ASSERT_EQ(CA410_GetCorrectionTableName(handle_, 2, buffer, &length), 0);
    EXPECT_STREQ(buffer, "Two");
    EXPECT_EQ(analyserState()["statusReads"].toInt(), 1);  // read once for positive channels
    ASSERT_EQ(CA410_GetCorrectionTableName(handle_, 0, nullptr, &length), 0);
    ASSERT_EQ(CA410_GetCorrectionTableName(handle_, 0, nullptr, &length), 0);
    // "KM" and its terminator. The null buffer makes this a size query, so the length passed in
    // plays no part.
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(analyserState()["statusReads"].toInt(), 3);  // channel 0 always reads again
    EXPECT_EQ(CA410_GetCorrectionTableName(handle_, -1, nullptr, &length), kFailed);  // no such channel
    // The negative channel fails in the lookup itself, without causing another status read.
    EXPECT_EQ(analyserState()["statusReads"].toInt(), 3);
    EXPECT_EQ(CA410_GetCorrectionTableName(handle_, 1, buffer, nullptr), kInvalidArgument);

    ASSERT_EQ(CA410_SetCorrectionTableIndex(handle_, 2), 0);
    int32_t index = -1;
    ASSERT_EQ(CA410_GetCorrectionTableIndex(handle_, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(CA410_SetCorrectionTableIndex(handle_, 500), kFailed);  // the SDK refuses it
}

// Separates storing a flicker mode from using it: the setter refuses 2 and keeps the old mode,
// while the value is translated for the probe only during a measurement.
TEST_F(CA410, FlickerModesAndMeasurement) {
    open();
    int32_t mode = -9;
    ASSERT_EQ(CA410_GetFlickerMode(handle_, &mode), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(CA410_SetFlickerMode(handle_, 2), kInvalidArgument);
    ASSERT_EQ(CA410_GetFlickerMode(handle_, &mode), 0);
    EXPECT_EQ(mode, 0);

    double flicker = 0;
    ASSERT_EQ(CA410_SetFlickerMode(handle_, 1), 0);
    ASSERT_EQ(CA410_MeasureFlickerFMA(handle_, &flicker), 0);
    EXPECT_EQ(flicker, 1.5);
    EXPECT_EQ(lastArgs("CASDK2Probe::put_DisplayMode"), "[7]");
    // Two calls: one into the flicker display mode and one back to 7. The line above sees only the
    // second, which proves the return to normal.
    EXPECT_EQ(tws_call_count("CASDK2Probe::put_DisplayMode"), 2u);

    // The setter accepts -1, so the refusal has to come from the measurement, and before any
    // display mode is sent.
    ASSERT_EQ(CA410_SetFlickerMode(handle_, -1), 0);
    tws_clear_faults();
    EXPECT_EQ(CA410_MeasureFlickerFMA(handle_, &flicker), kFailed);
    EXPECT_EQ(tws_call_count("CASDK2Probe::put_DisplayMode"), 0u);
    EXPECT_EQ(CA410_MeasureFlickerFMA(handle_, nullptr), kFailed);
}

TEST_F(CA410, SyncAndAveraging) {
    open();
    int32_t mode = -1;
    // An arbitrary starting value, so that an output left alone can be told from one overwritten
    // with 0.
    double frequency = 12.5;
    ASSERT_EQ(CA410_GetSyncMode(handle_, &mode, &frequency), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(frequency, 12.5);  // the SDK's 0 leaves it
    ASSERT_EQ(CA410_SetSyncMode(handle_, 3, 59.94), 0);
    // Passes null for the mode to show that one output can be asked for without the other.
    ASSERT_EQ(CA410_GetSyncMode(handle_, nullptr, &frequency), 0);
    EXPECT_EQ(frequency, 59.94);
    ASSERT_EQ(CA410_SetMeasurementSpeed(handle_, 2), 0);
    int32_t speed = -1;
    ASSERT_EQ(CA410_GetMeasurementSpeed(handle_, &speed), 0);
    EXPECT_EQ(speed, 2);
    tws_inject("CASDK2Ca::put_AveragingMode", 1, 1);
    EXPECT_EQ(CA410_SetMeasurementSpeed(handle_, 1), kFailed);
}

TEST_F(CA410, ACloseThatFailsToDisconnectStillFreesTheHandle) {
    open();
    tws_inject("CASDK2Ca200::AutoDisconnect", 1, 1);
    EXPECT_EQ(CA410_Close(handle_), kFailed);
    handle_ = nullptr;  // freed: the leak check would tell otherwise
    CA410Handle h = CA410_CreateDevice();
    // Lets the automatic connection succeed and breaks the step after it, leaving a handle that is
    // connected but not opened. The second open must recover from that state.
    tws_inject("CASDK2Ca::get_Memory", 1, 1);
    EXPECT_EQ(CA410_Open(h), kFailed);
    EXPECT_EQ(CA410_Open(h), 0);  // the same SDK object connects again
    EXPECT_EQ(CA410_Close(h), 0);
}

}  // namespace
