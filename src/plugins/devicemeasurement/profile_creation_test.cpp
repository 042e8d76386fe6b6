/*
 * Tests profile creation end to end: a simulated tablet display supplies the measurements, the PUT
 * resource writes a real file, and Little CMS reads it back. documentOf asks the patch list
 * resource for the patches of a setting and measured fills in their XYZ, so the tests also depend
 * on that resource. request then wraps the document for the PUT. The cases compare colours through
 * the profile, go from RGB to XYZ and back, check refused requests, and check that a neighbouring
 * file is untouched.
 */
#include "profile_creation.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>
#include <iccwrap/IccWrap.h>
#include <lcms2.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "device_measurement_test.h"
#include "libmimic.h"
#include "monitor/icc_copyright.h"
#include "pocketjson/parser.h"
#include "resources.h"
#include "twsim/twsim.h"
#include "twsim/twsim_device_display.h"
#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace tw7::devmeas {
namespace {

// The simulated display is looked up by the name "tablet", so this name has to match the one given
// to tws_device_xyz in the tests.
char const kDisplay[] = R"({"name": "tablet", "whiteLuminance": 250,
    "panel": {"red": {"x": 0.64, "y": 0.33}, "green": {"x": 0.30, "y": 0.60}, "blue": {"x": 0.15, "y": 0.06},
              "white": {"x": 0.3127, "y": 0.3290}, "black": {"Y": 0.2}, "response": [2.2, 2.2, 2.2]}})";


using testing::Answer;
using testing::call;

// The patches of a setting, measured on the world's tablet.
pocketjson::Value measured(pocketjson::Value list) {
    // Works on its own copy of the list. A value that is not an array, such as the null list of a
    // setting without patches, comes back unchanged.
    for (std::size_t i = 0; list.isArray() && i < list.size(); ++i) {
        auto rgb = list[i]["RGB"];
        double xyz[3];
        tws_device_xyz("tablet", rgb["R"].toDouble(), rgb["G"].toDouble(), rgb["B"].toDouble(), xyz);
        pocketjson::Value m(pocketjson::Type::Object);
        m["X"] = xyz[0];
        m["Y"] = xyz[1];
        m["Z"] = xyz[2];
        // x and y are the shares of X and Y in the sum, the same form a real measurement has in
        // the document.
        double const s = xyz[0] + xyz[1] + xyz[2];
        m["x"] = xyz[0] / s;
        m["y"] = xyz[1] / s;
        list[i]["XYZ"] = m;
    }
    return list;
}

// The setting is used twice: as the query of the patch list request and, parsed, as the document's
// "patchSetting". Both have to agree, because buildProfile picks the profile type from the second
// while the patches come from the first.
pocketjson::Value documentOf(std::string const& setting) {
    auto lists = call<bridge::DeviceMeasurement_PatchList>("GET", setting, "null");
    pocketjson::Value doc(pocketjson::Type::Object);
    doc["name"] = "Tablet";
    doc["patchSetting"] = pocketjson::parse(setting, pocketjson::ParseOption());
    doc["measurementData"] = measured(lists.body["value"]["patches"]);
    if (lists.body["value"]["toneCurvePatches"].isArray())
        doc["toneCurveMeasurementData"] = measured(lists.body["value"]["toneCurvePatches"]);
    return doc;
}

std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

// Path and document are serialized, which quotes and escapes them. The version is put between
// quotes by hand, because buildProfile accepts "4.2" only as text.
std::string request(std::string const& path, pocketjson::Value const& doc, char const* version, int b2a) {
    return R"({"filePath": )" + text(pocketjson::Value(path)) + R"(, "deviceMeasurement": )" + text(doc) +
           R"(, "profilePolicy": {"profileVersion": ")" + version + R"("}, "profileB2AGridCount": )" +
           std::to_string(b2a) + "}";
}

// PCS XYZ of an RGB through the saved profile, relative colorimetric.
std::array<double, 3> throughProfile(cmsHPROFILE profile, double r, double g, double b) {
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    double in[3] = {r, g, b};
    cmsCIEXYZ out{};
    // When no transform can be made, the result stays 0, 0, 0, and the comparison with a bright
    // colour fails instead of the test crashing.
    if (t) {
        cmsDoTransform(t, in, &out, 1);
        cmsDeleteTransform(t);
    }
    cmsCloseProfile(xyz);
    return {out.X, out.Y, out.Z};
}

// GoogleTest makes a new fixture for each test, so each one starts with its own temporary folder
// and a freshly loaded world.
class DeviceProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_default(), 0);
        ASSERT_EQ(tws_add_device_display(kDisplay, nullptr, 0), 0);
    }
    twtest::TempDir dir;
};

// Covers both matrix types and the LUT type, both profile versions, and lists with and without
// tone curve measurements. The matrix cases pass a B2A grid count as well, which has no effect on
// them.
TEST_F(DeviceProfile, MapsTheMeasuredColoursToTheirXyz) {
    struct Case {
        char const* setting;
        char const* version;
        double tolerance;
    };
    Case const cases[] = {
        {R"({"patchType": "Matrix", "matrixToneCurveType": "GrayGamma", "isToneCurveMeasured": true})", "4.2", 0.01},
        {R"({"patchType": "Matrix", "matrixToneCurveType": "RGBGamma"})", "2.2", 0.01},
        {R"({"patchType": "3DLUT", "lut3DGridCount": 9})", "4.2", 0.01},
        {R"({"patchType": "3DLUT", "lut3DGridCount": 9, "isToneCurveMeasured": true})", "2.2", 0.01},
    };
    double white[3];
    // The white of the display itself, needed below to adapt each expected colour.
    tws_device_xyz("tablet", 1, 1, 1, white);
    for (auto const& c : cases) {
        pocketjson::Value const doc = documentOf(c.setting);
        // Each case saves over the file of the case before it, so saving onto an existing profile
        // is exercised too.
        std::string const path = dir / "tablet.icc";
        auto answer = call<bridge::DeviceMeasurement_ICCProfile>("PUT", "{}", request(path, doc, c.version, 17));
        ASSERT_EQ(answer.status, 200) << c.setting << ": " << answer.message();
        cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
        ASSERT_NE(profile, nullptr) << c.setting;
        EXPECT_NEAR(cmsGetProfileVersion(profile), std::string(c.version) == "4.2" ? 4.2 : 2.2, 0.01) << c.setting;
        char copyright[128] = {};
        cmsGetProfileInfoASCII(profile, cmsInfoCopyright, "en", "US", copyright, sizeof copyright);
        EXPECT_EQ(std::string(copyright), icc::copyrightText()) << c.setting;
        // White, a mid grey, a pure primary and a mixed colour. Grey and the mixed colour depend
        // on the tone curves, while white and red mainly test the end points.
        for (auto rgb : {std::array<double, 3>{1, 1, 1}, {0.5, 0.5, 0.5}, {1, 0, 0}, {0.25, 0.75, 0.5}}) {
            double measuredXyz[3];
            tws_device_xyz("tablet", rgb[0], rgb[1], rgb[2], measuredXyz);
            double expected[3];
            // Relative colorimetric output is relative to the media white, so raw measurements
            // cannot be compared with it directly. The Bradford adaptation from the display's
            // white brings them to the same footing.
            IccProfMeasuredXYZToAdaptedXYZByBradford(measuredXyz[0], measuredXyz[1], measuredXyz[2], 0, 0, 0, white[0],
                                                     white[1], white[2], &expected[0], &expected[1], &expected[2]);
            auto const got = throughProfile(profile, rgb[0], rgb[1], rgb[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], expected[k], c.tolerance)
                    << c.setting << " rgb " << rgb[0] << "," << rgb[1] << "," << rgb[2] << " component " << k;
        }
        cmsCloseProfile(profile);
        // The trial build has to agree with the real one for a document that has just produced a
        // profile.
        EXPECT_FALSE(trialBuildFails(doc)) << c.setting;
    }
}

// A 3D LUT profile maps PCS back to the device too: RGB -> XYZ -> RGB through
// its A2B0 and B2A0 comes back where it started inside the measured gamut.
TEST_F(DeviceProfile, LutProfileRoundTripsThroughThePcs) {
    struct Case {
        char const* version;
        int cube;
        int b2a;
        double tolerance;
    };
    // The measured cube and the B2A grid are separate sizes, so one case pairs 9 with 17 and the
    // other 5 with 33.
    Case const cases[] = {{"4.2", 9, 17, 0.005}, {"2.2", 5, 33, 0.005}};
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    for (auto const& c : cases) {
        std::string const setting = R"({"patchType": "3DLUT", "lut3DGridCount": )" + std::to_string(c.cube) + "}";
        std::string const path = dir / "lut.icc";
        std::string const data = request(path, documentOf(setting), c.version, c.b2a);
        auto answer = call<bridge::DeviceMeasurement_ICCProfile>("PUT", "{}", data);
        ASSERT_EQ(answer.status, 200) << answer.message();
        cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
        ASSERT_NE(profile, nullptr);
        // Without this tag Little CMS could fall back to the matrix tags, which buildProfile
        // writes first for LUT profiles as well, and the round trip would not test the table.
        ASSERT_TRUE(cmsIsTag(profile, cmsSigBToA0Tag)) << c.version;
        cmsHTRANSFORM toPcs =
            cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsHTRANSFORM toDevice =
            cmsCreateTransform(xyz, TYPE_XYZ_DBL, profile, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        ASSERT_NE(toPcs, nullptr);
        ASSERT_NE(toDevice, nullptr);
        double worst = 0;
        std::string where;
        // Six steps per channel give 216 colours. Only the largest channel error and its colour
        // are kept, so a failure prints one line and not hundreds.
        double const steps[] = {0.1, 0.3, 0.5, 0.7, 0.9, 1.0};
        for (double r : steps)
            for (double g : steps)
                for (double b : steps) {
                    double const in[3] = {r, g, b};
                    cmsCIEXYZ pcs{};
                    double back[3] = {};
                    cmsDoTransform(toPcs, in, &pcs, 1);
                    cmsDoTransform(toDevice, &pcs, back, 1);
                    for (int k = 0; k < 3; ++k) {
                        if (std::fabs(back[k] - in[k]) > worst) {
                            worst = std::fabs(back[k] - in[k]);
                            where = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
                        }
                    }
                }
        EXPECT_LT(worst, c.tolerance) << c.version << " cube " << c.cube << " worst at " << where;
        // Past the gamut each channel clips: a PCS white brighter than the
        // device's is its full white.
        cmsCIEXYZ const bright{1.2, 1.25, 1.1};
        double clipped[3] = {};
        cmsDoTransform(toDevice, &bright, clipped, 1);
        for (double v : clipped) EXPECT_NEAR(v, 1.0, 1e-3);
        cmsDeleteTransform(toPcs);
        cmsDeleteTransform(toDevice);
        cmsCloseProfile(profile);
    }
    // The XYZ profile serves all cases, so it is closed after the loop and not with the profile of
    // each case.
    cmsCloseProfile(xyz);
}

// Each case is valid up to the check it aims at, so the message shows which check refused it. The
// "/x.icc" cases pass the path check and stop at the document or the policy, before anything is
// saved. The last case builds a whole profile and fails only in the save, as its folder does not
// exist.
TEST_F(DeviceProfile, RefusedRequestsWriteNothing) {
    pocketjson::Value const cube = documentOf(R"({"patchType": "3DLUT", "lut3DGridCount": 5})");
    pocketjson::Value const matrix = documentOf(R"({"patchType": "Matrix", "matrixToneCurveType": "GrayGamma"})");
    std::string const path = dir / "p.icc";
    struct Case {
        std::string data;
        int status;
        char const* message;
    };
    Case const cases[] = {
        {R"({"filePath": "", "deviceMeasurement": {}, "profilePolicy": {}})", 400, "Invalid filePath"},
        // Relative, or cut by a NUL: either would write another file than the one named.
        {R"({"filePath": "x.icc", "deviceMeasurement": {}, "profilePolicy": {}})", 400, "Invalid filePath"},
        {R"({"filePath": "/tmp/x.icc\u0000.txt", "deviceMeasurement": {}, "profilePolicy": {}})", 400,
         "Invalid filePath"},
        {R"({"filePath": "/x.icc", "deviceMeasurement": [], "profilePolicy": {}})", 400, "Invalid deviceMeasurement"},
        {R"({"filePath": "/x.icc", "deviceMeasurement": {}, "profilePolicy": 1})", 400, "Invalid profilePolicy"},
        {request(path, cube, "4.2", 0), 400, "Invalid profileB2AGridCount"},
        {request(path, pocketjson::parse(R"({"patchSetting": {"patchType": "3DLUT", "lut3DGridCount": 5}})",
                                         pocketjson::ParseOption()),
                 "4.2", 17),
         500, "Failed to set matrix base data"},
        {request(dir / "no/such/folder.icc", matrix, "2.2", 0), 500, "Failed to save ICC Profile"},
    };
    for (auto const& c : cases) {
        auto answer = call<bridge::DeviceMeasurement_ICCProfile>("PUT", "{}", c.data);
        EXPECT_EQ(answer.status, c.status) << c.message;
        EXPECT_EQ(answer.message(), c.message);
    }
    // Has to come before the successful request below, which writes this same path. That request
    // uses the version "4.3" with a grid count of 0: the version falls back to 2 and the matrix
    // path does not check the count.
    EXPECT_FALSE(std::filesystem::exists(path));
    // A matrix measurement ignores the B2A grid count.
    EXPECT_EQ(call<bridge::DeviceMeasurement_ICCProfile>("PUT", "{}", request(path, matrix, "4.3", 0)).status, 200);
    // With no patch and no setting the document takes the LUT path with zero values, and the trial
    // reports the failure as true instead of throwing.
    EXPECT_TRUE(trialBuildFails(pocketjson::parse(R"({"measurementData": []})", pocketjson::ParseOption())));
}

// The save makes no file of a name of its own beside the profile: the user's
// file named after it stays as it was, mode and all.
TEST_F(DeviceProfile, AFileNamedAfterTheProfileIsLeftAlone) {
    pocketjson::Value const matrix = documentOf(R"({"patchType": "Matrix", "matrixToneCurveType": "GrayGamma"})");
    std::string const path = dir / "p.icc";
    // The profile's own name with ".tmp" added, a likely choice for a temporary file during a
    // save.
    std::string const mine = path + ".tmp";
    twtest::write_file(mine, "MINE");
    // Mode 0600 differs from the 0644 expected of the profile, so a file replaced or recreated by
    // the save would show in its mode as well as in its text.
    ASSERT_EQ(::chmod(mine.c_str(), 0600), 0);
    auto const answer = call<bridge::DeviceMeasurement_ICCProfile>("PUT", "{}", request(path, matrix, "2.2", 0));
    ASSERT_EQ(answer.status, 200) << answer.message();
    EXPECT_EQ(twtest::read_file(mine), "MINE");
    struct stat info {};
    ASSERT_EQ(::stat(mine.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Opening the profile shows that a readable one was written, not just a file with the right
    // mode.
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    EXPECT_NE(profile, nullptr);
    if (profile) cmsCloseProfile(profile);
}

}  // namespace
}  // namespace tw7::devmeas
