// Monitor_Validation_RGB against the world: references, CIELAB and the
// five differences, the refusals in the resource's order, one progress
// event per patch, a cancel within a run, and runs of two monitors at once.
#include <functional>

#include <array>
#include <cmath>
#include <thread>

#include <lcms2.h>
#include <sys/stat.h>

#include <twtest/fifo.h>

#include "pigment/pigment.h"
#include "rgb_validation_test.h"

namespace {

using namespace rgbtest;

// Gives a test a loaded world, an open sensor 20, a panel profile on disk and a listener for
// progress events. The usual path is request() for a good PUT body, one change to it, then put()
// and checks on the answer, on the gathered events and on the world's record of device calls.
class RgbValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().ok() && honey().ok());
        loadWorld();
        sensor_ = openSensor(20);
        ASSERT_FALSE(sensor_.empty());
        profile_ = env_.path("panel.icc");
        writePanelProfile(profile_);
        // This also empties the record of device calls, as the checks for an empty call sequence
        // further down rely on. Coming after the sensor is opened, it makes the counts in a test
        // cover the test's own requests.
        tws_clear_faults();
        // The fixture's address travels as the user pointer. record() casts it back, and
        // TearDown() names the same address to end the listening.
        BridgeHelperAddEventCallback(&RgbValidationTest::record, this);
    }
    // record() writes into members of the fixture, so the callback has to go before the fixture is
    // destroyed.
    void TearDown() override { BridgeHelperRemoveEventCallback(this); }

    // Static because the bridge takes a plain function pointer. Events of other types are dropped,
    // so events_ counts progress events alone.
    static void record(char const* type, char const* data, void* user) {
        auto* self = static_cast<RgbValidationTest*>(user);
        if (std::string(type) != "validationProgress") return;
        {
            // The guard ends with this block, before the hook below is called. The hook may send
            // further requests, and an event raised by one of them would come back here and lock a
            // non-recursive mutex a second time on the same thread.
            std::lock_guard guard(self->lock_);
            self->events_.push_back(data);
        }
        // Called from inside the callback, so a test can act while the run that sent the event is
        // still going on.
        if (self->onEvent_) self->onEvent_();
    }

    // Builds a complete PUT body for the world's monitor. Tests overwrite single members of the
    // result to make their cases, and a null value as patches stands for an empty list.
    pocketjson::Value request(pocketjson::Value const& patches) {
        pocketjson::Value data;
        data["calibrationResult"] = calibrationResult();
        data["validationTarget"]["patches"] = patches;
        data["sensorID"] = sensor_;
        // The plain correction: the stand-in's emission correction would
        // tilt the readings away from what the display model emits.
        data["colorSensorCorrection"] = "NoCorrection";
        // An absolute path, as the resource refuses a relative one such as "panel.icc".
        data["profilePath"] = profile_;
        return data;
    }
    // Returns once the run has ended, since a PUT blocks until its answer. The parameters default
    // to the world's first monitor; a run on another monitor has to pass its own.
    Answer put(pocketjson::Value const& data, std::string const& params = monitorParams()) {
        return call("Monitor_Validation_RGB", "PUT", params, "", text(data));
    }

    twtest::PluginEnvironment env_;
    std::string sensor_, profile_;
    // Guards the append in record(), because two runs can report from two threads. The tests read
    // events_ without it, either after put() has returned or from within the hook.
    std::mutex lock_;
    std::vector<std::string> events_;
    // Empty unless a test sets it, and then called once per progress event. What it captures by
    // reference has to live until it is reset.
    std::function<void()> onEvent_;
};

// White, the three primaries, a grey, two mixed colours and black, which is the case where XYZ can
// be zero throughout. The event texts expected below spell out a total of 8, so adding or removing
// a patch here means changing them too.
std::vector<std::array<double, 3>> const kPatches = {
    {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}, {0.8, 0.3, 0.1}, {0.25, 0.6, 0.9}, {0, 0, 0}};

// What the references should be, computed with Little CMS alone: the
// profile's absolute XYZ with its adaptation undone, at the profile's
// luminance; CIELAB against the calibration white.
std::array<double, 6> independentReference(std::string const& path, std::array<double, 3> const& rgb,
                                           colour const& white) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Doubles on both sides keep 8 or 16 bit rounding out of the comparison. The result is
    // relative, with white near Y = 1, which is why the luminance tag has to scale it further
    // down.
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    double out[3];
    cmsDoTransform(t, rgb.data(), out, 1);
    // The tag pointers belong to the profile, so it stays open until the last use of m and lumi.
    auto const* m = static_cast<double const*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
    auto const* lumi = static_cast<cmsCIEXYZ const*>(cmsReadTag(profile, cmsSigLuminanceTag));
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function without a
    // result.
    EXPECT_TRUE(m && lumi);
    // The adaptation undone by Cramer's rule.
    double const det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    // The inverse, row by row, with the cofactors transposed: the second entry comes from the
    // first row of m, not from its first column. For m = diag(2, 1, 1), det is 2, the first entry
    // is 1 * 1 / 2 = 0.5 and the fifth is 2 * 1 / 2 = 1.
    double const inv[9] = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                           (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                           (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                           (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                           (m[0] * m[4] - m[1] * m[3]) / det};
    struct {
        double n[3];
    } v;
    for (int r = 0; r < 3; ++r) v.n[r] = inv[3 * r] * out[0] + inv[3 * r + 1] * out[1] + inv[3 * r + 2] * out[2];
    // Relative values become absolute ones here: a relative Y of 0.5 at a profile luminance of 120
    // gives 60.
    cmsCIEXYZ abs{v.n[0] * lumi->Y, v.n[1] * lumi->Y, v.n[2] * lumi->Y};
    // White and colour are both divided by the white's Y, as CIELAB depends on their ratio alone.
    // With a white of Y = 120, a colour of Y = 60 becomes 0.5, and L is 116 * cbrt(0.5) - 16,
    // about 76.1.
    cmsCIEXYZ const wp{white.X / white.Y, 1.0, white.Z / white.Y};
    cmsCIEXYZ const rel{abs.X / white.Y, abs.Y / white.Y, abs.Z / white.Y};
    cmsCIELab lab;
    cmsXYZ2Lab(&wp, &lab, &rel);
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
    return {abs.X, abs.Y, abs.Z, lab.L, lab.a, lab.b};
}

// Checks a whole run against figures worked out without the resource. References may differ by
// 1e-3, as two computations from the profile meet there, while the readings have to match the
// display model much more closely.
TEST_F(RgbValidationTest, APanelProfileValidatesWithSmallDifferencesThatAgreeWithLittleCms) {
    Answer const a = put(request(patchList(kPatches)));
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const& records = a.value()["measurementData"];
    ASSERT_EQ(records.size(), kPatches.size());
    // The resource takes its white from the (1, 1, 1) entry of the calibration result, so the
    // CIELAB values agree only as long as that entry describes this same colour.
    colour const white = modelColour(kSerial, kProduct, 1, 1, 1);
    for (size_t i = 0; i < kPatches.size(); ++i) {
        pocketjson::Value const& r = records[i];
        // Adds the whole record to the message of a failed check, which otherwise would not tell
        // the patch.
        SCOPED_TRACE(text(r));
        auto const expected = independentReference(profile_, kPatches[i], white);
        pocketjson::Value const& ref = r["reference"];
        // A missing member reads as -1, which no X, Y or Z expected here comes near, so it fails
        // the check instead of slipping through.
        EXPECT_NEAR(ref["XYZ"]["X"].toDouble(-1), expected[0], 1e-3);
        EXPECT_NEAR(ref["XYZ"]["Y"].toDouble(-1), expected[1], 1e-3);
        EXPECT_NEAR(ref["XYZ"]["Z"].toDouble(-1), expected[2], 1e-3);
        EXPECT_NEAR(ref["CIELAB"]["L"].toDouble(-1), expected[3], 1e-3);
        EXPECT_NEAR(ref["CIELAB"]["a"].toDouble(-1), expected[4], 1e-3);
        EXPECT_NEAR(ref["CIELAB"]["b"].toDouble(-1), expected[5], 1e-3);
        // Shows that the records keep the order of the patches, and that a drive level such as 0.8
        // passes through the JSON text unchanged.
        EXPECT_EQ(r["patch"]["RGB"]["R"].toDouble(-1), kPatches[i][0]);
        // The measured side and the differences, recomputed here.
        colour measured{};
        measured.X = r["measured"]["XYZ"]["X"].toDouble(-1);
        measured.Y = r["measured"]["XYZ"]["Y"].toDouble(-1);
        measured.Z = r["measured"]["XYZ"]["Z"].toDouble(-1);
        colour const m = modelColour(kSerial, kProduct, kPatches[i][0], kPatches[i][1], kPatches[i][2]);
        // Holds to 1e-9 because the request asks for no correction; a corrected reading would move
        // away from the model's emission.
        EXPECT_NEAR(measured.Y, m.Y, 1e-9);
        cmsCIEXYZ const wp{white.X / white.Y, 1.0, white.Z / white.Y};
        cmsCIEXYZ const rel{measured.X / white.Y, measured.Y / white.Y, measured.Z / white.Y};
        // The reference side comes from the independent computation and not from the answer, so an
        // error in the answer's reference cannot cancel out in the differences.
        cmsCIELab lab, refLab{expected[3], expected[4], expected[5]};
        cmsXYZ2Lab(&wp, &lab, &rel);
        EXPECT_NEAR(r["measured"]["CIELAB"]["L"].toDouble(-1), lab.L, 1e-6);
        EXPECT_NEAR(r["dE76"].toDouble(-1), cmsDeltaE(&refLab, &lab), 1e-3);
        EXPECT_NEAR(r["dE00"].toDouble(-1), cmsCIE2000DeltaE(&refLab, &lab, 1, 1, 1), 1e-3);
        // The fallback of 99 makes a missing dE00 fail; a fallback of 0 would pass the limit.
        EXPECT_LT(r["dE00"].toDouble(99), 1.5);
        // These three are checked for presence and type; their values are not recomputed.
        for (char const* k : {"dE94", "dHab", "dChroma"}) EXPECT_TRUE(r[k].isDouble()) << k;
    }
    pocketjson::Value const& info = a.value()["basicData"]["sensorInformation"];
    // The device ID given to openSensor() in SetUp.
    EXPECT_EQ(info["colorSensorID"].toInt(0), 20);
    EXPECT_EQ(info["colorSensorCorrection"].toString(std::string()), "NoCorrection");
    EXPECT_EQ(a.value()["basicData"]["executor"]["type"].toString(std::string()), "TW");
    // One event per patch, counted from 1.
    ASSERT_EQ(events_.size(), kPatches.size());
    EXPECT_EQ(events_.front(), R"({"current":1,"total":8})");
    EXPECT_EQ(events_.back(), R"({"current":8,"total":8})");
    // Restored: arm in, patch hidden.
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
    EXPECT_GE(tws_call_count("MmCtrlHideColorPatch"), 1u);
}

// The profile was written in SetUp, before the gain changes. The reference XYZ therefore still
// describes the tuned panel while the readings follow the new gain, and the differences grow.
TEST_F(RgbValidationTest, ADetunedGainRaisesTheDifferences) {
    // Runs a full validation and returns its largest dE00. A failed run has no records and returns
    // 0, so a failure of the second run also fails the comparison at the end.
    auto worst = [&] {
        Answer const a = put(request(patchList(kPatches)));
        EXPECT_EQ(a.status, 200) << a.text;
        double most = 0;
        pocketjson::Value const& records = a.value()["measurementData"];
        for (size_t i = 0; i < records.size(); ++i) most = std::max(most, records[i]["dE00"].toDouble(0));
        return most;
    };
    double const tuned = worst();
    double const gain[3] = {1000, 820, 1000};
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "gain", 0, gain, 3), 0);
    double const detuned = worst();
    // Compares with the tuned run and not with a fixed limit, so the small difference the tuned
    // panel already has does not count towards the 3.
    EXPECT_GT(detuned, tuned + 3) << tuned << " " << detuned;
}

// Each case spoils one thing in an otherwise good request and compares status, error name and
// message in full.
TEST_F(RgbValidationTest, RefusalsInTheResourcesOrder) {
    pocketjson::Value good = request(patchList({{1, 1, 1}}));
    struct Case {
        char const* what;
        std::string params;
        std::string data;
        int status;
        char const* name;
        char const* message;
    };
    // Starts from a new good request each time, so the cases do not build on one another.
    auto with = [&](char const* key, pocketjson::Value const& value) {
        pocketjson::Value d = request(patchList({{1, 1, 1}}));
        d[key] = value;
        return text(d);
    };
    // Puts the number 5 in place of the member, so the case is about a member of the wrong type;
    // the key itself is still present.
    auto without = [&](char const* key) {
        pocketjson::Value d = request(patchList({{1, 1, 1}}));
        d[key] = 5;
        return text(d);
    };
    // The sensor case is the one answered with 500; the others are 400. The data is kept as text,
    // which lets a case send an array where an object is due.
    std::vector<Case> const cases = {
        {"no monitor", "{}", text(good), 400, "BadRequestError", "URI must contain 'product' and 'serial' params."},
        {"data not an object", monitorParams(), "[1]", 400, "BadRequestError", "data type is invalid."},
        {"no calibration result", monitorParams(), without("calibrationResult"), 400, "BadRequestError",
         "calibrationResult must be object."},
        {"no target", monitorParams(), without("validationTarget"), 400, "BadRequestError",
         "validationTarget must be object."},
        {"unknown sensor", monitorParams(), without("sensorID"), 500, "InternalError", "Failed to get sensor handle."},
        {"relative profile", monitorParams(), with("profilePath", pocketjson::Value("panel.icc")), 400,
         "BadRequestError", "profilePath is invalid."},
        {"profile path with a NUL", monitorParams(),
         with("profilePath", pocketjson::Value(std::string(good["profilePath"].toString()) + std::string("\0x", 2))),
         400, "BadRequestError", "profilePath is invalid."},
    };
    for (Case const& c : cases) {
        Answer const a = call("Monitor_Validation_RGB", "PUT", c.params, "", c.data);
        EXPECT_EQ(a.status, c.status) << c.what << a.text;
        EXPECT_EQ(a.errorName(), c.name) << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
    }
    // The resource implements PUT and DELETE, so these two methods have to be answered with 405.
    for (char const* method : {"GET", "POST"}) {
        Answer const a = call("Monitor_Validation_RGB", method, monitorParams());
        EXPECT_EQ(a.status, 405) << method;
        EXPECT_EQ(a.message(), std::string(method) + " is not allowed.");
    }
    EXPECT_EQ(tws_call_count("GDTakeOutArm"), 0u) << "no refusal touches the sensor";
}

TEST_F(RgbValidationTest, AnIdentityWithANulReachesNoDevice) {
    // Each names the world's monitor or sensor once cut at its NUL.
    pocketjson::Value nulSensor = request(patchList({{1, 1, 1}}));
    // The explicit length 2 keeps the NUL and the x after it. Built from the literal alone, the
    // string would end at the NUL and add nothing to the sensor ID.
    nulSensor["sensorID"] = sensor_ + std::string("\0x", 2);
    std::string const good = text(request(patchList({{1, 1, 1}})));
    struct Case {
        std::string params, data;
        char const* message;
    } const cases[] = {
        {monitorParams(), text(nulSensor), "Failed to get sensor handle."},
        {monitorParams(std::string(kSerial) + "\\u0000"), good, "URI is invalid."},
        {monitorParams(kSerial, std::string(kProduct) + "\\u0000x"), good, "URI is invalid."},
    };
    // Clearing at the start of each round makes the call sequence below belong to this case alone.
    for (Case const& c : cases) {
        tws_clear_faults();
        Answer const a = put(pocketjson::parse(c.data, pocketjson::ParseOption(0)), c.params);
        EXPECT_EQ(a.status, 400) << a.text;
        EXPECT_EQ(a.errorName(), "BadRequestError");
        EXPECT_EQ(a.message(), c.message);
        // Starts as an empty string, which differs from the expected "[]", so a sequence that was
        // never written fails the check.
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        EXPECT_STREQ(sequence, "[]");
    }
}

// A run borrows the open sensor. Had it kept the loan, the DELETE below would not lead to the one
// GDClose.
TEST_F(RgbValidationTest, TheSensorClosesOnDeleteAfterARun) {
    ASSERT_EQ(put(request(patchList(kPatches))).status, 200);
    tws_clear_faults();
    // The request goes to honey(), the module that holds the Sensor resource, and not to the one
    // that ran the validation.
    EXPECT_EQ(twtest::call_parsed(honey(), "Sensor", "DELETE", R"({"id":")" + sensor_ + R"("})", "", "").status, 200);
    EXPECT_EQ(tws_call_count("GDClose"), 1u) << "the run gave its loan back";
}

// Covers failures after the request was accepted, from the profile, the sensor and the monitor.
// Whatever the step, the arm has to be back in, the patch hidden and the monitor free.
TEST_F(RgbValidationTest, RunFailuresAnswerTheirErrorsAndRestoreTheMonitor) {
    struct Case {
        char const* what;
        // Changes either the request or the world. It is called after the faults are cleared, as
        // an injected fault would be lost otherwise.
        std::function<void(pocketjson::Value&)> arrange;
        char const* name;
        char const* message;
        // Null where the case makes no claim about the reason.
        char const* reason;
    };
    std::vector<Case> const cases = {
        {"missing profile", [&](pocketjson::Value& d) { d["profilePath"] = env_.path("none.icc"); }, "IccProfileError",
         "Open ICCProfile.", nullptr},
        // A sampled curve larger than any real one is refused before it is read.
        {"oversized tone curve",
         [&](pocketjson::Value& d) {
             std::string const path = env_.path("huge.icc");
             writePanelProfile(path);
             int32_t handle = 0;
             ASSERT_EQ(IccProfOpenUTF8(path.c_str(), &handle), 0);
             // 131072 is a power of two and the ramp climbs from 0 to exactly 1, so the curve
             // meets the reader's other rules and is refused for its size alone.
             std::vector<double> ramp(131072);  // twice the bound of the reader
             for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = double(i) / double(ramp.size() - 1);
             ASSERT_EQ(IccProfSetRedTRCtagEntries(handle, int32_t(ramp.size()), ramp.data()), 0);
             ASSERT_EQ(IccProfSaveUTF8(handle, path.c_str()), 0);
             IccProfClose(handle);
             d["profilePath"] = path;
         },
         "IccProfileError", "Get validation target from ICCProfile.", nullptr},
        {"sensor off the screen", [](pocketjson::Value&) { tws_place_sensor("colorimeter", nullptr, nullptr); },
         "SensorMmError", "Sensor position error.", "Sensor position is invalid."},
        {"measurement fault", [](pocketjson::Value&) { tws_inject("GDMeasureXYZ", int32_t(0x80000000u), 1); },
         "SensorMmError", "Failed.", "Measure color patch."},
        {"ABL active",
         [](pocketjson::Value&) {
             double const on[1] = {1};
             tws_set_supported(kSerial, kProduct, "ABLStatus", 1);
             tws_set_setting(kSerial, kProduct, "ablStatus", -1, on, 1);
         },
         "MonitorABLError", "Invalid precondition.", "ABL state is active."},
        {"ABL unreadable",
         [](pocketjson::Value&) {
             tws_set_supported(kSerial, kProduct, "ABLStatus", 1);
             tws_inject("MmCtrlGetABLStatus", int32_t(0x80000000u), 1);
         },
         "MonitorMmError", "Failed.", "Check ABL status."},
        {"patch not shown", [](pocketjson::Value&) { tws_inject("MmCtrlShowColorPatch", int32_t(0x80000000u), 1); },
         "MonitorMmError", "Failed.", "Show hardware color patch"},
    };
    // A new world for each case, because a moved sensor or an active ABL would carry over to the
    // next one. The sensor is opened again before request() copies its ID.
    for (Case const& c : cases) {
        loadWorld();
        sensor_ = openSensor(20);
        tws_clear_faults();
        pocketjson::Value data = request(patchList({{1, 1, 1}, {0.5, 0.5, 0.5}}));
        c.arrange(data);
        Answer const a = put(data);
        EXPECT_EQ(a.status, 500) << c.what << a.text;
        EXPECT_EQ(a.errorName(), c.name) << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
        if (c.reason) {
            EXPECT_EQ(a.reason(), c.reason) << c.what;
        }
        // Holds even for the missing profile: the run prepares the monitor before it reads the
        // profile, so there is something to restore.
        EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u) << c.what;
        EXPECT_GE(tws_call_count("MmCtrlHideColorPatch"), 1u) << c.what;
        // The monitor is free again.
        tws_clear_faults();
        Answer const cancel = call("Monitor_Validation_RGB", "DELETE", monitorParams());
        EXPECT_EQ(cancel.status, 200);
    }
}

// Acts from within the second progress event, while the first run still holds the monitor. The run
// started there has to be refused at once; if it waited for the first run, both would hang.
TEST_F(RgbValidationTest, DeleteCancelsWithinTheRunAndASecondRunIsRefused) {
    Answer second, relative;
    onEvent_ = [&] {
        // Lets the hook act at the second event alone. The two requests it sends are refused
        // before they report any progress, so they do not call it again.
        if (events_.size() != 2) return;
        second = put(request(patchList({{1, 1, 1}})));
        pocketjson::Value data = request(patchList({{1, 1, 1}}));
        data["profilePath"] = "panel.icc";
        relative = put(data);
        Answer const d = call("Monitor_Validation_RGB", "DELETE", monitorParams());
        EXPECT_EQ(d.status, 200);
        EXPECT_TRUE(d.value().isNull());
    };
    Answer const a = put(request(patchList(kPatches)));
    // The hook holds references to locals of this test and is not meant for the run further down.
    onEvent_ = nullptr;
    EXPECT_EQ(second.status, 500) << second.text;
    EXPECT_EQ(second.errorName(), "MonitorMmError");
    // The code is printed unsigned: 2147483648 is 0x80000000, the same failure value the tests
    // inject as a negative int32_t.
    EXPECT_EQ(second.detail(), R"({"code":2147483648,"reason":"Validation is already running"})");
    // The monitor's own refusal comes before the path's.
    EXPECT_EQ(relative.detail(), R"({"code":2147483648,"reason":"Validation is already running"})") << relative.text;
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.message(), "Canceled.");
    // A cancel has a code of its own, 2147483660 or 0x8000000C, which tells it from a plain
    // failure.
    EXPECT_EQ(a.detail(), R"({"code":2147483660,"reason":"State is canceling."})");
    EXPECT_EQ(events_.size(), 2u) << "the run stops before the next patch";
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
    // Free again: a new run succeeds and a DELETE without a run changes nothing.
    EXPECT_EQ(call("Monitor_Validation_RGB", "DELETE", monitorParams()).status, 200);
    EXPECT_EQ(put(request(patchList({{1, 1, 1}}))).status, 200);
}

TEST_F(RgbValidationTest, APreparationThatFailsStopsTheRun) {
    // A sync-option instrument whose option cannot be set.
    char error[256] = {};
    ASSERT_EQ(tws_add_sensor(R"({"id":"sync","deviceID":156,"individualID":"00000000a1c00156","serial":"S156",)"
                             R"("on":{"serial":"71203001","product":"TW2740X"}})",
                             error, sizeof error),
              0)
        << error;
    // This sensor has device ID 156, unlike the fixture's, and sits on the same monitor.
    std::string const sync = openSensor(156);
    ASSERT_FALSE(sync.empty());
    tws_clear_faults();
    // Injected after the sensor is open, so the fault meets the run's preparation and not the
    // opening.
    tws_inject("GDSetDeviceOptionValue", int32_t(0x80000000u), 1);
    pocketjson::Value data = request(patchList({{1, 1, 1}}));
    data["sensorID"] = sync;
    Answer const a = put(data);
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.errorName(), "SensorMmError");
    EXPECT_EQ(tws_call_count("GDMeasureXYZ"), 0u) << "nothing measured";
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u) << "restored";
}

// Runs are kept apart by monitor, so a second monitor with its own sensor, profile and calibration
// result is not refused while the first is busy.
TEST_F(RgbValidationTest, TwoMonitorsRunSideBySide) {
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203002","settings":{"usageTime":[1,2]}})", error,
                              sizeof error),
              0)
        << error;
    ASSERT_EQ(tws_add_sensor(R"({"id":"second","deviceID":21,"individualID":"00000000a1c00021","serial":"C2",)"
                             R"("on":{"serial":"71203002","product":"TW2740X"}})",
                             error, sizeof error),
              0)
        << error;
    std::string const other = openSensor(21);
    ASSERT_FALSE(other.empty());
    std::string const otherProfile = env_.path("second.icc");
    // Written for the second serial, as the references have to describe the monitor that is
    // measured.
    writePanelProfile(otherProfile, "71203002", kProduct);
    pocketjson::Value second = request(patchList(kPatches));
    second["sensorID"] = other;
    second["profilePath"] = otherProfile;
    second["calibrationResult"] = calibrationResult("71203002", kProduct);
    Answer b;
    // The thread alone touches b and second until the join, so neither needs a lock. Both runs
    // report into events_, which record() guards.
    std::thread t([&] { b = put(second, monitorParams("71203002")); });
    Answer const a = put(request(patchList(kPatches)));
    t.join();
    EXPECT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(b.status, 200) << b.text;
    EXPECT_EQ(b.value()["measurementData"].size(), kPatches.size());
}

// Without patches there is nothing to measure, yet the profile is read before the loop over the
// patches, so a missing file is still an error.
TEST_F(RgbValidationTest, AnEmptyPatchListStillReadsTheProfile) {
    Answer const a = put(request(pocketjson::Value()));
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.value()["measurementData"].size(), 0u);
    EXPECT_TRUE(events_.empty());
    pocketjson::Value data = request(pocketjson::Value());
    data["profilePath"] = env_.path("none.icc");
    EXPECT_EQ(put(data).errorName(), "IccProfileError");
}

// A FIFO at the profile path is refused at once, as a file that is no
// profile is, and leaves the monitor free for the next run.
TEST_F(RgbValidationTest, AFifoProfileIsRefusedAtOnceAndFreesTheMonitor) {
    std::string const fifo = env_.path("fifo.icc");
    // Opening a FIFO for reading normally blocks until a writer opens the other end, and no writer
    // exists here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string const junk = env_.path("junk.icc");
    twtest::write_file(junk, "not a profile");
    pocketjson::Value data = request(patchList({{1, 1, 1}}));
    data["profilePath"] = junk;
    Answer const notAProfile = put(data);
    EXPECT_EQ(notAProfile.status, 500);
    EXPECT_EQ(notAProfile.errorName(), "IccProfileError");
    EXPECT_EQ(notAProfile.message(), "Open ICCProfile.");

    data["profilePath"] = fifo;
    Answer fromFifo;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { fromFifo = put(data); }));
    // Comparing the whole text shows that a client sees the same error for a FIFO as for a file of
    // junk.
    EXPECT_EQ(fromFifo.text, notAProfile.text);
    // A run that was still registered would have this PUT refused as already running.
    Answer const next = put(request(patchList({{1, 1, 1}})));
    EXPECT_EQ(next.status, 200) << next.text;
}

}  // namespace
