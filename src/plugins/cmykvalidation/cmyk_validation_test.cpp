// Monitors_Validation_CMYK against the world: the viewer crops the patch
// document to each cell, which the monitor shows; the answer agrees with a
// Little CMS computation against the D50 reference white; progress, cancel,
// a second run and the refusals.
#include "cmyk_test.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <lcms2.h>

#include "twtest/twtest.h"

namespace {

using namespace cmyktest;

// Inks are fractions from 0 to 1, as the request carries them; L, a and b are the reference
// CIELAB.
struct Patch {
    double c, m, y, k, L, a, b;
};

// The first entry is bare paper, the next four are single solid inks and the last two are
// mixtures. Tests that ask for more patches wrap around the list. The expected progress events
// spell out a total of 7, so a new entry here means changing them too.
std::vector<Patch> const kPatches = {
    {0, 0, 0, 0, 95, 0, -2},        {1, 0, 0, 0, 55, -37, -50}, {0, 1, 0, 0, 48, 74, -3}, {0, 0, 1, 0, 89, -5, 93},
    {0, 0, 0, 1, 16, 0, 0},         {0.4, 0.4, 0.4, 0, 60, 0, 0}, {0.2, 0.6, 0.1, 0.1, 58, 40, -10},
};

// Sets up a simulated monitor, an open sensor and a viewer showing a patch document, and records
// the progress events of the runs. A test can place a function in onEvent_ to act in the middle of
// a run, since it is called from the event callback while the PUT is still under way.
class CmykValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().ok() && honey().ok());
        ASSERT_EQ(tws_load_default(), 0);
        double const usage[2] = {1, 2};
        tws_set_setting(kSerial, kProduct, "usageTime", TWS_MODE_MONITOR, usage, 2);
        char error[256] = {};
        ASSERT_EQ(desk_load_text(R"({"pdfViewer": {"registered": true}})", error, sizeof error), 0) << error;
        sensor_ = twtest::open_sensor(honey(), 20);
        ASSERT_FALSE(sensor_.empty());
        openDocument(kPatches.size());
        // Also sets the call counts back to zero, so the counts in the tests leave out what the
        // setup did. Faults have to be injected after this.
        tws_clear_faults();
        BridgeHelperAddEventCallback(&CmykValidationTest::record, this);
    }
    // The callback was registered with this as its key; it has to go before the fixture does, or a
    // later event would reach a dead object.
    void TearDown() override { BridgeHelperRemoveEventCallback(this); }
    // Static, because the callback interface passes the fixture as a plain pointer. The event is
    // stored before the hook runs, so the hook finds it already counted in events_.
    static void record(char const* type, char const* data, void* user) {
        auto* self = static_cast<CmykValidationTest*>(user);
        if (std::string(type) != "validationProgress") return;
        self->events_.push_back(data);
        if (self->onEvent_) self->onEvent_();
    }
    // The validation PDF with its cells, open in the viewer on the monitor.
    void openDocument(size_t count) {
        std::string const pdf = env_.path("validation.pdf");
        std::string content = "%PDF-1.4\n1 0 obj << /Type /Page >> endobj\n";
        size_t const rows = (count + 23) / 24;
        // Each cell is a PDF comment with its position and inks. The position follows the same
        // formula as the crop in runValidation: of 25 patches, patch 24 is at (0, 0.25) and patch
        // 0 at (0, 0.5). If the two formulas drift apart, the crops miss their cells.
        for (size_t i = 0; i < count; ++i) {
            Patch const& p = kPatches[i % kPatches.size()];
            content += "% tw-cell " + std::to_string(0.25 * double(i % 24)) + " " +
                       std::to_string(0.25 * double(rows - i / 24)) + " " + std::to_string(p.c) + " " +
                       std::to_string(p.m) + " " + std::to_string(p.y) + " " + std::to_string(p.k) + "\n";
        }
        twtest::write_file(pdf, content);
        // The viewer is started before the document is opened in it.
        ASSERT_EQ(call("CMYKViewer", "PUT", R"({"appName":"Acrobat"})").status, 200);
        Answer const a = call("CMYKViewer_Document", "PUT", R"({"appName":"Acrobat"})",
                              R"({"path":")" + pdf + R"(","measScrX":0,"measScrY":0})");
        ASSERT_EQ(a.status, 200) << a.text;
    }
    // Builds only the body; the monitor's identity and the viewer's name travel in the parameters
    // that put adds. The array type is set first, so a count of zero still sends an array.
    std::string request(size_t count, bool chad = false, std::string const& app = "Acrobat") {
        pocketjson::Value data;
        data["sensorID"] = sensor_;
        data["correctionType"] = "NoCorrection";
        data["usesD50Chad"] = chad;
        data["patches"].setType(pocketjson::Type::Array);
        for (size_t i = 0; i < count; ++i) {
            Patch const& p = kPatches[i % kPatches.size()];
            pocketjson::Value patch;
            patch["CMYK"]["C"] = p.c;
            patch["CMYK"]["M"] = p.m;
            patch["CMYK"]["Y"] = p.y;
            patch["CMYK"]["K"] = p.k;
            patch["CIELAB"]["L"] = p.L;
            patch["CIELAB"]["a"] = p.a;
            patch["CIELAB"]["b"] = p.b;
            data["patches"].push_back(patch);
        }
        (void)app;
        return text(data);
    }
    // Serial and product are those of the simulated monitor; only the viewer name varies, to
    // provoke a refusal.
    Answer put(std::string const& data, std::string const& app = "Acrobat") {
        return call("Monitors_Validation_CMYK", "PUT",
                    R"({"serial":"71203001","product":"TW2740X","appName":")" + app + "\"}", data);
    }

    twtest::PluginEnvironment env_;
    std::string sensor_;
    // The JSON payloads of the progress events in the order they arrived, across runs unless a
    // test clears them.
    std::vector<std::string> events_;
    // Empty means no hook. Tests whose lambda captures locals set it back to nullptr after the
    // run.
    std::function<void()> onEvent_;
};

// Computes the expected values independently, from the simulated monitor's model and Little CMS,
// once without and once with the chromatic adaptation.
TEST_F(CmykValidationTest, TheAnswerAgreesWithLittleCmsAgainstTheD50White) {
    for (bool chad : {false, true}) {
        events_.clear();
        Answer const a = put(request(kPatches.size(), chad));
        ASSERT_EQ(a.status, 200) << a.text;
        pocketjson::Value const& data = a.value()["measurementData"];
        ASSERT_EQ(data.size(), kPatches.size());
        double w[3];
        // Full drive on all three channels gives the monitor's white, from which the run derives
        // its luminance.
        tws_model_xyz(kSerial, kProduct, 1, 1, 1, w);
        cmsCIEXYZ const d50{0.9642, 1.0, 0.8249};
        // Little CMS works here with whites of Y = 1, so the model's values are divided by the
        // white's Y and multiplied by it again where absolute XYZ is compared.
        cmsCIEXYZ const source{w[0] / w[1], 1.0, w[2] / w[1]};
        for (size_t i = 0; i < kPatches.size(); ++i) {
            Patch const& p = kPatches[i];
            SCOPED_TRACE(text(data[i]));
            double m[3];
            // The simulated viewer's conversion from ink to drive is the simple product: the last
            // patch, 0.2, 0.6, 0.1 and 0.1 black, gives 0.72, 0.36 and 0.81.
            tws_model_xyz(kSerial, kProduct, (1 - p.c) * (1 - p.k), (1 - p.m) * (1 - p.k), (1 - p.y) * (1 - p.k), m);
            cmsCIEXYZ rel{m[0] / w[1], m[1] / w[1], m[2] / w[1]};
            if (chad) {
                cmsCIEXYZ adapted;
                // Little CMS adapts with Bradford too, so its result can be held against the run's
                // own matrix.
                cmsAdaptToIlluminant(&adapted, &source, &d50, &rel);
                rel = adapted;
            }
            cmsCIELab lab, ref{p.L, p.a, p.b};
            cmsXYZ2Lab(&d50, &lab, &rel);
            pocketjson::Value const& measured = data[i]["measured"];
            EXPECT_NEAR(measured["CIELAB"]["L"].toDouble(-1), lab.L, 1e-3);
            EXPECT_NEAR(measured["CIELAB"]["a"].toDouble(-1), lab.a, 1e-3);
            EXPECT_NEAR(measured["CIELAB"]["b"].toDouble(-1), lab.b, 1e-3);
            EXPECT_NEAR(measured["XYZ"]["Y"].toDouble(-1), rel.Y * w[1], 1e-6);
            EXPECT_NEAR(data[i]["dE76"].toDouble(-1), cmsDeltaE(&ref, &lab), 1e-3);
            EXPECT_NEAR(data[i]["dE00"].toDouble(-1), cmsCIE2000DeltaE(&ref, &lab, 1, 1, 1), 1e-3);
            cmsCIEXYZ refXyz;
            cmsLab2XYZ(&d50, &refXyz, &ref);
            EXPECT_NEAR(data[i]["reference"]["XYZ"]["Y"].toDouble(-1), refXyz.Y * w[1], 1e-6);
            // Compared exactly, since the reference Lab and the inks must come back as they were
            // sent and not through a conversion.
            EXPECT_EQ(data[i]["reference"]["CIELAB"]["L"].toDouble(-1), p.L);
            EXPECT_EQ(data[i]["patch"]["CMYK"]["C"].toDouble(-1), p.c);
        }
        // One event before the first patch and one after each.
        ASSERT_EQ(events_.size(), kPatches.size() + 1);
        EXPECT_EQ(events_.front(), R"({"current":0,"total":7})");
        EXPECT_EQ(events_.back(), R"({"current":7,"total":7})");
        EXPECT_EQ(a.value()["basicData"]["sensorInformation"]["colorSensorCorrection"].toString(std::string()),
                  "NoCorrection");
    }
}

// 25 patches are the fewest that need a second row, which shows both the wrap to column 0 and the
// shift of the first row upward.
TEST_F(CmykValidationTest, CellsOfAGridOfTwentyFourColumns) {
    openDocument(25);
    tws_clear_faults();
    // Opening the document may have logged calls of its own; only the run's crops should be
    // searched below.
    desk_clear_log();
    Answer const a = put(request(25));
    ASSERT_EQ(a.status, 200) << a.text;
    pocketjson::Value const crops = viewerState()["windows"][0]["crops"];
    // The last crop is patch 24's: (0, 0.25) in inches, 18 points a cell.
    EXPECT_EQ(text(crops["0"]), "[0,18,18,0]");
    // The first call, without a buffer, gives the length to allocate; the second fills it.
    std::string log(desk_call_log(nullptr, 0), '\0');
    desk_call_log(log.data(), log.size());
    // Left, top, right and bottom in points, 72 to the inch: with two rows patch 0 starts at 0.25
    // * 2 = 0.5 inch, so it spans 36 down to 18. Patch 23 starts at 5.75 inches, which is 414.
    EXPECT_NE(log.find("rect(0,36,18,18)"), std::string::npos) << "patch 0 in the top row";
    EXPECT_NE(log.find("rect(414,36,432,18)"), std::string::npos) << "patch 23 at the top row's end";
}

// The body has only the sensor, so the other fields take their defaults. The loop runs zero times,
// which leaves measurementData out of the answer but still sends the opening event.
TEST_F(CmykValidationTest, NoPatchesStillMeasuresTheWhite) {
    Answer const a = put(R"({"sensorID":")" + sensor_ + R"("})");
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_TRUE(a.value()["measurementData"].isNull());
    EXPECT_TRUE(a.value()["basicData"].isObject());
    EXPECT_EQ(events_, (std::vector<std::string>{R"({"current":0,"total":0})"}));
    EXPECT_GE(tws_call_count("GDMeasureXYZ"), 1u);
}

TEST_F(CmykValidationTest, CancelAndASecondRun) {
    Answer second;
    onEvent_ = [&] {
        // The second event is the one for the finished first patch. Acting only there puts the
        // refused PUT and the DELETE between two patches, and the run stops at the check before
        // patch 1.
        if (events_.size() != 2) return;
        second = put(request(1));
        EXPECT_EQ(call("Monitors_Validation_CMYK", "DELETE").status, 200);
    };
    uint64_t const outBefore = tws_call_count("GDTakeOutArm");
    Answer const a = put(request(kPatches.size()));
    onEvent_ = nullptr;
    EXPECT_EQ(second.status, 500) << second.text;
    EXPECT_EQ(second.name(), "OtherMmError");
    EXPECT_EQ(second.reason(), "Validation is already running");
    EXPECT_EQ(tws_call_count("GDTakeOutArm"), outBefore + 1) << "the refused run touched nothing";
    EXPECT_EQ(a.status, 500) << a.text;
    EXPECT_EQ(a.name(), "Canceled");
    EXPECT_EQ(a.message(), "Canceled.");
    // The unsigned form of the negative cancel code, 0x8000000C.
    EXPECT_EQ(a.code(), 2147483660);
    EXPECT_EQ(a.reason(), "Canceled");
    EXPECT_FALSE(a.json["value"].isObject()) << "no partial results";
    // The arm goes back in although the run was canceled.
    EXPECT_EQ(tws_call_count("GDTakeInArm"), 1u);
    // A DELETE while idle does not stop the next run.
    EXPECT_EQ(call("Monitors_Validation_CMYK", "DELETE").status, 200);
    EXPECT_EQ(put(request(1)).status, 200);
}

// Bad requests must be refused with 400 before the arm moves, while a device failure during the
// run gives 500 with the device's code.
TEST_F(CmykValidationTest, RefusalsAndFailures) {
    // Differs from the accepted name only in its first letter.
    Answer const viewer = put(request(1), "acrobat");
    EXPECT_EQ(viewer.status, 400);
    EXPECT_EQ(viewer.message(), "Invalid viewer name");
    Answer const sensor = put(R"({"sensorID":"none"})");
    EXPECT_EQ(sensor.status, 400);
    EXPECT_EQ(sensor.message(), "Failed to get sensor handle");
    EXPECT_EQ(tws_call_count("GDTakeOutArm"), 0u);
    for (char const* m : {"GET", "POST"}) EXPECT_EQ(call("Monitors_Validation_CMYK", m).status, 405);
    tws_inject("GDMeasureXYZ", int32_t(0x80000000u), 2);
    Answer const failed = put(request(2));
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.name(), "OtherMmError");
    EXPECT_EQ(failed.reason(), "Validation is failed");
    EXPECT_EQ(failed.code(), 2147483648);
    tws_clear_faults();
    // This code has its top bit set like the one above, yet the run is expected to finish.
    tws_inject("GDMeasureXYZ", int32_t(0x80000006u), 1);
    EXPECT_EQ(put(request(2)).status, 200) << "Unknown. does not stop the run";
}

TEST_F(CmykValidationTest, AnIdentityWithANulReachesNoDevice) {
    // Each names the world's monitor or sensor once cut at its NUL.
    std::string const monitor = R"({"serial":"71203001","product":"TW2740X","appName":"Acrobat"})";
    std::string const data = R"({"sensorID":")" + sensor_ + R"("})";
    // The strings are raw, so the NUL stays a JSON escape here and only becomes a real character
    // when the request is parsed.
    struct Case {
        std::string params, data;
        char const* message;
    } const cases[] = {
        {R"({"serial":"71203001\u0000x","product":"TW2740X","appName":"Acrobat"})", data, "URI is invalid."},
        {R"({"serial":"71203001","product":"TW2740X\u0000","appName":"Acrobat"})", data, "URI is invalid."},
        {monitor, R"({"sensorID":")" + sensor_ + R"(\u0000x"})", "Failed to get sensor handle"},
    };
    for (Case const& c : cases) {
        // Empties the recorded sequence, so each case is judged on its own calls.
        tws_clear_faults();
        Answer const a = call("Monitors_Validation_CMYK", "PUT", c.params, c.data);
        EXPECT_EQ(a.status, 400) << c.params << " " << c.data;
        EXPECT_EQ(a.name(), "BadRequestError");
        EXPECT_EQ(a.message(), c.message);
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        // An empty list means that no device call at all was recorded for the request.
        EXPECT_STREQ(sequence, "[]") << c.params << " " << c.data;
    }
}

// The run holds its sensor lent: a DELETE in the middle of it leaves the
// device open until the run has ended, and closed once it has.
TEST_F(CmykValidationTest, ADeletedSensorIsClosedOnceTheRunEnds) {
    std::string const id = R"({"id":")" + sensor_ + R"("})";
    uint64_t closesDuringRun = 0;
    bool deleted = false;
    // Acts only on the first event, the one before the first patch, so all three patches are
    // measured after the DELETE.
    onEvent_ = [&] {
        if (deleted) return;
        deleted = true;
        EXPECT_EQ(twtest::call_parsed(honey(), "Sensor", "DELETE", id, "", "").status, 200);
        // Sampled inside the run, since the count after the PUT would already include the close.
        closesDuringRun = tws_call_count("GDClose");
    };
    Answer const a = put(request(3));
    onEvent_ = nullptr;
    ASSERT_EQ(a.status, 200) << a.text;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(closesDuringRun, 0u) << "not closed under the measurement";
    EXPECT_EQ(a.value()["measurementData"].size(), 3u);
    EXPECT_EQ(tws_call_count("GDClose"), 1u) << "closed when the run gave it back";

    // A run that ends first: the DELETE closes at once.
    sensor_ = twtest::open_sensor(honey(), 20);
    ASSERT_EQ(put(request(1)).status, 200);
    // Resets the close count, so the 1 expected below belongs to this DELETE alone.
    tws_clear_faults();
    EXPECT_EQ(twtest::call_parsed(honey(), "Sensor", "DELETE", R"({"id":")" + sensor_ + R"("})", "", "").status, 200);
    EXPECT_EQ(tws_call_count("GDClose"), 1u);
    // A refused run gives its loan back too.
    sensor_ = twtest::open_sensor(honey(), 20);
    EXPECT_EQ(put(request(1), "Nope").status, 400);
    tws_inject("GDTakeOutArm", int32_t(0x80000000u), -1);
    tws_inject("GDMeasureXYZ", int32_t(0x80000000u), -1);
    // The run fails on the device this time; the close below shows that it did not keep the
    // sensor.
    EXPECT_EQ(put(request(1)).status, 500);
    tws_clear_faults();
    EXPECT_EQ(twtest::call_parsed(honey(), "Sensor", "DELETE", R"({"id":")" + sensor_ + R"("})", "", "").status, 200);
    EXPECT_EQ(tws_call_count("GDClose"), 1u);
}

}  // namespace
