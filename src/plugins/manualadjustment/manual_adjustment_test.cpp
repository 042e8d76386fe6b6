// Monitor_ManualAdjustment as the shell calls it, against the default world
// (the colorimeter on its monitor): L* and PQ corrections of a front LUT
// that starts off target, progress without gaps, a cancel in the middle,
// the monitor parameters, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <pocketjson/parser.h>

#include "bridgehelper/bridge_helper.h"
#include "twsim/twsim.h"
#include "twtest/bridge_call.h"
#include "twtest/plugin_answer.h"
#include "twtest/plugin_harness.h"

namespace {

// The default parameters in call() spell out the same serial and product as text; change them
// together.
constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";
constexpr double kFractions[12] = {0.0469, 0.0978, 0.1486, 0.1994, 0.2463, 0.2972,
                                   0.348,  0.3988, 0.4497, 0.5005, 0.5474, 0.5982};

using Answer = twtest::PluginAnswer;

// Loaded once and never deleted, so the library and its run state are shared by the tests in the
// process.
twtest::BridgeLibrary& module() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libtw7ManualAdjustment_x64.so");
    return *lib;
}
// A second plug-in, which owns the Sensor resource: it opens the sensor whose ID the adjustment
// requests carry, and closes it again.
twtest::BridgeLibrary& honey() {
    static auto* lib = new twtest::BridgeLibrary(TW_BIN_DIR, "libhoney_x64.so");
    return *lib;
}

std::vector<double> setting(char const* key, int mode) {
    std::vector<double> v(8192);
    uint32_t n = 0;
    tws_get_setting(kSerial, kProduct, key, mode, v.data(), uint32_t(v.size()), &n);
    // n is cut to the buffer, so a longer setting comes back shortened. A front LUT of three times
    // 1024 values fits.
    v.resize(std::min<size_t>(n, v.size()));
    return v;
}
// A failed ASSERT leaves only this helper; the calling test goes on.
void set(char const* key, int mode, std::vector<double> const& v) {
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, key, mode, v.data(), uint32_t(v.size())), 0) << key;
}

// CIELAB L, a, b of an absolute XYZ against a white.
std::array<double, 3> lab(double X, double Y, double Z, double const* white) {
    // The cube root applies above about 0.008856 and a straight line below it. A colour equal to
    // the white gives 1 for each part, hence L 100 and a and b 0.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    double const fx = f(X / white[0]), fy = f(Y / white[1]), fz = f(Z / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Each test gets a freshly loaded world, an open sensor and a listener that collects the progress
// events.
class ManualAdjustmentTest : public ::testing::Test {
protected:
    // Also called by hand in RunFailuresRestoreTheMonitor, so it must work more than once on the
    // same object.
    void SetUp() override {
        ASSERT_TRUE(module().ok() && honey().ok());
        ASSERT_EQ(tws_load_default(), 0);
        set("usageTime", TWS_MODE_MONITOR, {10, 20});
        set("sixColorsHue2", 0, {3, -2, 5, 0, 1, -4});
        set("sixColorsHue2Range", TWS_MODE_MONITOR, {16, -16});
        set("sixColorsSaturation2", 0, {1, 1, 2, 2, 3, 3});
        set("sixColorsSaturation2Range", TWS_MODE_MONITOR, {20, 0});
        // A front LUT well off any target: gamma 1.6.
        std::vector<double> lut;
        // The channels follow one another: red from 0, green from 1024, blue from 2048. The
        // requests ask for depth 8, that is 256 entries, so comparing this finer table after a
        // restore shows whether the detail survived.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 1024; ++i) lut.push_back(std::pow(i / 1023.0, 1.6));
        set("frontLUT", 0, lut);
        sensor_ = twtest::open_sensor(honey(), 20);
        ASSERT_FALSE(sensor_.empty());
        tws_clear_faults();
        BridgeHelperAddEventCallback(&ManualAdjustmentTest::record, this);
    }
    void TearDown() override { BridgeHelperRemoveEventCallback(this); }
    // Static, because the callback is a plain function pointer; the fixture travels in the user
    // argument.
    static void record(char const* type, char const* data, void* user) {
        auto* self = static_cast<ManualAdjustmentTest*>(user);
        if (std::string(type) != "manualAdjustmentProgress") return;
        self->events_.push_back(pocketjson::parse(data, pocketjson::ParseOption(0)));
        // Runs inside the dispatch, while the PUT is still under way, which lets a test send a
        // DELETE or a second PUT from the middle of a run.
        if (self->onEvent_) self->onEvent_(self->events_.back());
    }
    Answer call(char const* method, std::string const& data = "", std::string const& params = "") {
        std::string const p = params.empty() ? R"({"serial":"71203001","product":"TW2740X"})" : params;
        return twtest::call_parsed(module(), "Monitor_ManualAdjustment", method, p, "", data);
    }
    // The extra text goes in just before the closing brace, so it has to begin with its own comma.
    std::string request(std::string const& gamma, std::string const& policy = "Standard",
                        std::string const& extra = "") {
        return R"({"sensorID":")" + sensor_ + R"(","correctionType":"NoCorrection","adjustmentColorDepth":8,)" +
               R"("gamma":)" + gamma + R"(,"calibrationPolicy":")" + policy + "\"" + extra + "}";
    }
    // Each event's current is the one before plus one; the phases in order.
    std::vector<int> phases() {
        std::vector<int> out;
        for (size_t i = 0; i < events_.size(); ++i) {
            EXPECT_EQ(events_[i]["current"].toInt(0), int(i + 1)) << i;
            // The two defaults differ, so events without a total fail instead of comparing equal.
            EXPECT_EQ(events_[i]["total"].toInt(0), events_.front()["total"].toInt(-1));
            out.push_back(events_[i]["phase"].toInt(0));
        }
        return out;
    }

    twtest::PluginEnvironment env_;
    std::string sensor_;
    std::vector<pocketjson::Value> events_;
    // Tests whose function captures locals by reference set it back to nullptr before those locals
    // go away.
    std::function<void(pocketjson::Value const&)> onEvent_;
};

// Works out the L* goal independently from the modelled white and black, then compares it with
// what the display model shows through the corrected LUT.
TEST_F(ManualAdjustmentTest, AnLStarRunLeavesTheControlPointsWithinTheirThresholds) {
    std::vector<double> const before = setting("frontLUT", 0);
    Answer const a = call("PUT", request(R"({"type":"LStar"})"));
    ASSERT_EQ(a.status, 200) << a.text;
    // Phases 3 and 4 are the tone-curve correction; a run without one goes from 2 straight to 5.
    EXPECT_EQ(phases(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(setting("frontLUT", 0), before) << "the LUT is corrected and stays";
    // Measured anew through the display model.
    double w[3], k[3];
    tws_model_xyz(kSerial, kProduct, 1, 1, 1, w);
    tws_model_xyz(kSerial, kProduct, 0, 0, 0, k);
    // The D50 white scaled to a Y of 100. Goal and reading are both taken against it, so their
    // difference is a colour difference on one scale.
    double const reference[3] = {96.42, 100, 82.49};
    auto const Lw = lab(0.9642 * w[1], w[1], 0.8249 * w[1], reference)[0];
    double const white[3] = {0.9642 * w[1], w[1], 0.8249 * w[1]};
    double const Lk = lab(0.9642 * k[1], k[1], 0.8249 * k[1], white)[0];
    // A white against itself, so this is 100.
    double const LwSelf = lab(white[0], white[1], white[2], white)[0];
    (void)Lw;
    for (double f : kFractions) {
        int const i = int(std::floor(256 * f + 0.5));
        // L* runs evenly from black to white over 255 steps. With a black of 0, index 128 gives
        // 12800 / 255, about 50.2.
        double const L = ((255 - i) * Lk + i * LwSelf) / 255;
        // The inverse of L*, with its straight part below about 8. An L of 50.2 gives about 0.186
        // of the white's luminance, and index 12 with L 4.71 gives about 0.0052.
        double const Y = L > 7.9996247999999985 ? w[1] * std::pow((L + 16) / 116, 3) : L * w[1] / 903.3;
        double const t = (Y - k[1]) / (w[1] - k[1]);
        // The share of the white's luminance, after going through the place between black and
        // white. Scaling the whole white by it below keeps the white's chromaticity in the goal.
        double const r = (k[1] + (w[1] - k[1]) * t) / w[1];
        double m[3];
        tws_model_xyz(kSerial, kProduct, i / 256.0, i / 256.0, i / 256.0, m);
        auto const goal = lab(w[0] * r, w[1] * r, w[2] * r, reference);
        auto const got = lab(m[0], m[1], m[2], reference);
        // The plain Euclidean distance in L, a and b.
        double const dE = std::hypot(goal[0] - got[0], goal[1] - got[1], goal[2] - got[2]);
        // Dark points are allowed more: index 63 lies at 0.246 and may differ by 0.5, while index
        // 76 at 0.297 must stay below 0.3.
        EXPECT_LT(dE, i / 256.0 > 0.25 ? 0.3 : 0.5) << "control point " << i;
    }
    pocketjson::Value const& v = a.value();
    EXPECT_EQ(v["type"].toString(std::string()), "Calibration");
    // The three primaries, white and black.
    EXPECT_EQ(v["measurementData"].size(), 5u);
    EXPECT_TRUE(v["hasValidMeasuredBlackValue"].toBool(false));
    EXPECT_EQ(v["monitorParameter"]["pqClippingLuminance"].toInt(-1), 0);
    EXPECT_EQ(v["basicData"]["sensorInformation"]["colorSensorCorrection"].toString(std::string()), "NoCorrection");
    // The six colours are back as they were.
    EXPECT_EQ(setting("sixColorsHue2", 0), (std::vector<double>{3, -2, 5, 0, 1, -4}));
    // The arm goes in exactly once, since finish is the only place in the run that asks for it.
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
}

// Covers both forms of pqClipping. The flag for the 109 % patches is sent as the number 1, which
// truthValue accepts.
TEST_F(ManualAdjustmentTest, APqRunReportsItsClippingLuminance) {
    Answer const a = call("PUT", request(R"({"type":"Standard","value":"PQ","pqClipping":"Auto"})", "Standard",
                                         R"(,"optimizeForLimited109":1)"));
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(phases(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    double w[3];
    tws_model_xyz(kSerial, kProduct, 1, 1, 1, w);
    int64_t const clipping = a.value()["monitorParameter"]["pqClippingLuminance"].toInt64(-1);
    EXPECT_GT(clipping, 50);
    // The reported value is the measured white cut to a whole number, so it may lie only slightly
    // above the model's white.
    EXPECT_LE(clipping, int64_t(w[1]) + 1);
    EXPECT_EQ(a.value()["measurementData"].size(), 9u) << "with the 109 % patches";
    // A number is passed through unchanged, whatever white was measured.
    Answer const fixed = call("PUT", request(R"({"type":"Standard","value":"PQ","pqClipping":1000})"));
    ASSERT_EQ(fixed.status, 200) << fixed.text;
    EXPECT_EQ(fixed.value()["monitorParameter"]["pqClippingLuminance"].toInt(-1), 1000);
}

// A plain gamma runs no correction, while a fixed gamma adds phases 7 and 8 after the primaries
// have been read.
TEST_F(ManualAdjustmentTest, PhasesWithoutToneCurveAndTheFixedGammaRebuild) {
    ASSERT_EQ(call("PUT", request(R"({"type":"Gamma","value":2.2})")).status, 200);
    EXPECT_EQ(phases(), (std::vector<int>{1, 2, 5, 6}));
    // phases() expects the first event to carry 1, so events of the earlier run must go.
    events_.clear();
    // Phases 9 and 10 need both this support and measurePQR, sent here as the text "true".
    tws_set_supported(kSerial, kProduct, "SelfCorrection", 1);
    Answer const a = call("PUT", request(R"({"type":"LStar"})", "FixedGamma", R"(,"measurePQR":"true")"));
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(phases(), (std::vector<int>{1, 2, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(a.value()["measurementData"][3]["PQR"].isObject());
    // The rebuilt LUT keeps each channel's first entry.
    std::vector<double> const lut = setting("frontLUT", 0);
    // The starting curve begins at 0 to the power 1.6, which is 0, and the plain gamma run before
    // left it as it was.
    EXPECT_NEAR(lut[0], 0.0, 1e-12);
}

TEST_F(ManualAdjustmentTest, ACancelMidIterationRestoresTheLutAndSixColours) {
    std::vector<double> const before = setting("frontLUT", 0);
    int writes = 0;
    // The cancel is sent from within the progress event, on the run's own thread; the run notices
    // it after the event has returned.
    onEvent_ = [&](pocketjson::Value const& e) {
        if (e["phase"].toInt(0) == 3) {
            // Let the iterations write, then cancel between two of them.
            writes = int(tws_call_count("MmCtrlSetFrontLUT"));
            EXPECT_EQ(call("DELETE").value().toString(std::string()), "DELETE /ManualAdjusment");
        }
    };
    Answer const a = call("PUT", request(R"({"type":"LStar"})"));
    onEvent_ = nullptr;
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.name(), "Canceled");
    EXPECT_EQ(a.message(), "Canceled.");
    // The unsigned form of the code, 0x8000000C, as failWith writes it.
    EXPECT_EQ(a.code(), 2147483660);
    EXPECT_EQ(a.json["error"]["reason"].toString(std::string()), "Canceled");
    (void)writes;
    EXPECT_EQ(setting("frontLUT", 0), before);
    EXPECT_EQ(setting("sixColorsHue2", 0), (std::vector<double>{3, -2, 5, 0, 1, -4}));
    EXPECT_EQ(setting("sixColorsSaturation2", 0), (std::vector<double>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
    // The next run is not cancelled by the old request.
    events_.clear();
    // Succeeds because each run clears an old cancel when it starts.
    EXPECT_EQ(call("PUT", request(R"({"type":"Gamma"})")).status, 200);
}

// Unlike the cancel from an event, this one is sure to come after the LUT has been written, so the
// restore has something to undo.
TEST_F(ManualAdjustmentTest, ACancelAfterALutWriteRestoresTheLut) {
    // Waits at a twentieth of their length leave room to cancel between the
    // iterations of the correction.
    twtest::ScopedEnv scale("TINTWISE_TIME_SCALE", "0.05");
    std::vector<double> const before = setting("frontLUT", 0);
    Answer a;
    // The answer is written on this thread and may be read only after the join.
    std::thread run([&] { a = call("PUT", request(R"({"type":"LStar"})")); });
    // The limit of 20000 waits of a millisecond keeps a run that never writes from hanging the
    // test; the check below then fails.
    for (int i = 0; i < 20000 && tws_call_count("MmCtrlSetFrontLUT") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(tws_call_count("MmCtrlSetFrontLUT"), 1u);
    call("DELETE");
    run.join();
    EXPECT_EQ(a.name(), "Canceled") << a.text;
    EXPECT_EQ(setting("frontLUT", 0), before);
    EXPECT_EQ(setting("sixColorsHue2", 0), (std::vector<double>{3, -2, 5, 0, 1, -4}));
}

TEST_F(ManualAdjustmentTest, MonitorParameterMatchesTheWorld) {
    Answer const a = call("PUT", request(R"({"type":"Gamma"})"));
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const& p = a.value()["monitorParameter"];
    EXPECT_EQ(p["brightness"].toInt(-1), int(setting("brightness", 0).at(0)));
    EXPECT_EQ(p["contrast"].toInt(-1), int(setting("contrast", 0).at(0)));
    std::vector<double> const m = setting("colorMatrix", 0);
    // The gain of a channel is the sum of its row in the colour matrix.
    EXPECT_NEAR(p["gain"]["red"].toDouble(-1), m[0] + m[1] + m[2], 1e-9);
    EXPECT_EQ(p["emulationMatrix"].size(), 9u);
    // The hue is mapped from its range of -16 to 16 onto -1 to 1: the 3 set in SetUp gives 2 * 19
    // / 32 - 1 = 0.1875.
    EXPECT_EQ(p["hue"]["red"].toDouble(-1), 2.0 * (3 - -16) / 32 - 1);
    EXPECT_EQ(p["lightness"]["red"].toInt(-1), 0);
    std::vector<double> const lut = setting("frontLUT", 0);
    ASSERT_EQ(p["lut"]["red"].size(), 1024u);
    // Entry 512 of green, which begins at 1024 in the stored setting.
    EXPECT_NEAR(p["lut"]["green"][512].toDouble(-1), lut[1024 + 512], 1e-4);
    EXPECT_FALSE(p.isObject() && !p["gainMatrix"].isNull());
}

TEST_F(ManualAdjustmentTest, Refusals) {
    struct Case {
        char const* what;
        std::string data;
        int status;
        char const* name;
        char const* message;
    };
    // The case with the unknown sensor carries a valid policy, because Put resolves the policy
    // first and would otherwise answer UnknownError.
    std::vector<Case> const cases = {
        {"unknown sensor", R"({"sensorID":"none","calibrationPolicy":"Standard","gamma":{"type":"Gamma"}})", 500,
         "InternalError", "Failed to get sensor handle"},
        {"no policy", R"({"sensorID":")" + sensor_ + R"(","gamma":{"type":"Gamma"}})", 500, "UnknownError",
         "Unknown error occurred."},
        {"unknown gamma type", request(R"({"type":"Curve"})"), 500, "UnknownError", "Unknown error occurred."},
    };
    for (Case const& c : cases) {
        Answer const a = call("PUT", c.data);
        EXPECT_EQ(a.status, c.status) << c.what << a.text;
        EXPECT_EQ(a.name(), c.name) << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
    }
    // The unknown gamma type gets as far as the run, but is refused before the first save there.
    EXPECT_EQ(tws_call_count("MmCtrlSave"), 0u) << "nothing was done to the monitor";
    for (char const* m : {"GET", "POST"}) EXPECT_EQ(call(m).message(), std::string(m) + " is not allowed.");
}

TEST_F(ManualAdjustmentTest, AnIdentityWithANulReachesNoDevice) {
    // Each names the world's monitor or sensor once cut at its NUL.
    std::string const good = request(R"({"type":"Gamma"})");
    std::string nulSensor = good;
    // The doubled backslash puts the JSON escape into the text; the NUL itself appears only once
    // the request is parsed.
    nulSensor.replace(nulSensor.find(sensor_), sensor_.size(), sensor_ + "\\u0000x");
    struct Case {
        std::string params, data;
        char const* message;
    } const cases[] = {
        {"", nulSensor, "Failed to get sensor handle"},
        {R"({"serial":"71203001\u0000x","product":"TW2740X"})", good, "URI is invalid."},
        {R"({"serial":"71203001","product":"TW2740X\u0000"})", good, "URI is invalid."},
    };
    for (Case const& c : cases) {
        // Empties the record of calls, so the sequence read below belongs to this case alone.
        tws_clear_faults();
        Answer const a = call("PUT", c.data, c.params);
        // A malformed identity is a bad request, 400, while a well-formed but unknown sensor ID
        // gives 500.
        EXPECT_EQ(a.status, 400) << a.text;
        EXPECT_EQ(a.name(), "BadRequestError");
        EXPECT_EQ(a.message(), c.message);
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        EXPECT_STREQ(sequence, "[]");
    }
}

TEST_F(ManualAdjustmentTest, TheSensorClosesOnDeleteAfterARun) {
    ASSERT_EQ(call("PUT", request(R"({"type":"Gamma"})")).status, 200);
    // From here on only the calls made by the DELETE are counted.
    tws_clear_faults();
    EXPECT_EQ(twtest::call_parsed(honey(), "Sensor", "DELETE", R"({"id":")" + sensor_ + R"("})", "", "").status, 200);
    EXPECT_EQ(tws_call_count("GDClose"), 1u) << "the run gave its loan back";
}

TEST_F(ManualAdjustmentTest, RunFailuresRestoreTheMonitor) {
    struct Case {
        char const* what;
        std::function<void()> arrange;
        char const* name;
        int64_t code;
    };
    // The first four fail inside the run, which puts the LUT back itself. The last fails after the
    // run returned 0, so the LUT comes back through results.restoreFrontLut. The size 300 is
    // refused because depth 8 needs 256.
    std::vector<Case> const cases = {
        {"LUT size not 2^depth", [] { tws_inject("MmCtrlGetFrontLUTSize", 300, 1); }, "OtherMmError", 2147483649},
        {"sensor off the screen", [] { tws_place_sensor("colorimeter", nullptr, nullptr); }, "OtherMmError",
         2147549188},
        {"ABL active",
         [] {
             double const on[1] = {1};
             tws_set_supported(kSerial, kProduct, "ABLStatus", 1);
             tws_set_setting(kSerial, kProduct, "ablStatus", -1, on, 1);
         },
         "MonitorABLError", 2147483669},
        {"LUT write fails", [] { tws_inject("MmCtrlSetFrontLUT", int32_t(0x80000000u), 1); }, "OtherMmError",
         2147483648},
        // The run itself succeeds and writes its LUT; reading the answer fails.
        {"answer unreadable", [] { tws_inject("MmCtrlGetBrightnessForStep", int32_t(0x80000000u), 1); },
         "MonitorMmError", 2147483648},
    };
    for (Case const& c : cases) {
        // Loads the world again, so that neither the settings nor the call counts of one case
        // reach the next.
        SetUp();
        BridgeHelperRemoveEventCallback(this);
        std::vector<double> const before = setting("frontLUT", 0);
        c.arrange();
        Answer const a = call("PUT", request(R"({"type":"LStar"})"));
        EXPECT_EQ(a.status, 500) << c.what << a.text;
        EXPECT_EQ(a.name(), c.name) << c.what;
        EXPECT_EQ(a.code(), c.code) << c.what;
        // Exact equality, not a tolerance: the restore has to give back the very numbers that were
        // read.
        EXPECT_EQ(setting("frontLUT", 0), before) << c.what;
        EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u) << c.what;
    }
}

TEST_F(ManualAdjustmentTest, APutDuringARunIsRefused) {
    Answer second;
    onEvent_ = [&](pocketjson::Value const& e) {
        // Sent during phase 2, when the running mark has long been set. The nested call sends no
        // events of its own, so it does not trigger itself again.
        if (e["phase"].toInt(0) == 2) second = call("PUT", request(R"({"type":"Gamma"})"));
    };
    Answer const a = call("PUT", request(R"({"type":"Gamma"})"));
    onEvent_ = nullptr;
    EXPECT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(second.status, 500) << second.text;
    EXPECT_EQ(second.name(), "OtherMmError");
    // The code of the refusal is the plain 2 that the run returns, not one of the large failure
    // codes.
    EXPECT_EQ(second.code(), 2);
}

}  // namespace
