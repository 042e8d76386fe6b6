// Display profiles from measured colours, read back through Little CMS.
#include "profile/display_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <filesystem>

#include <iccwrap/IccWrap.h>

#include "monitor/icc_copyright.h"
#include "monitor/monitor_test.h"
#include "monitor/standard_values.h"
#include "monitor/value_readers.h"
#include "profile/hlg_tags.h"
#include "profile/profile_bytes_test.h"
#include "profile/profile_data.h"
#include "runtime/work_folder.h"

namespace {

namespace fs = std::filesystem;
using pocketjson::Value;

Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

// Makes one entry of "measuredXYZs": the drive levels it is looked up by, from 0 to 1, and the
// colour measured there.
Value measurement(double r, double g, double b, double X, double Y, double Z) {
    Value m;
    m["RGB"]["R"] = r;
    m["RGB"]["G"] = g;
    m["RGB"]["B"] = b;
    m["XYZ"]["X"] = X;
    m["XYZ"]["Y"] = Y;
    m["XYZ"]["Z"] = Z;
    return m;
}

// A panel of sRGB-like primaries at 200 cd/m2 with a black of 0.4.
Value profileData(double whiteY = 200, double blackY = 0.4) {
    // The figures are for a white Y of 100, so a whiteY of 200 doubles them. The primaries add up
    // to the white exactly (Y: 21.26 + 71.52 + 7.22 = 100), so without a black ratio
    // correctPrimaries leaves them as they are. Tests reach into the list by index: 0 white, 1
    // black, 2 red, 3 green, 4 blue.
    double const k = whiteY / 100;
    Value data;
    Value& list = data["measuredXYZs"];
    list.push_back(measurement(1, 1, 1, 95.05 * k, 100 * k, 108.9 * k));
    list.push_back(measurement(0, 0, 0, 0.95 * blackY, blackY, 1.089 * blackY));
    list.push_back(measurement(1, 0, 0, 41.24 * k, 21.26 * k, 1.93 * k));
    list.push_back(measurement(0, 1, 0, 35.76 * k, 71.52 * k, 11.92 * k));
    list.push_back(measurement(0, 0, 1, 18.05 * k, 7.22 * k, 95.05 * k));
    data["trc"]["gamma"] = 2.2;
    return data;
}

tw7::json::ProfilePolicy policy(char const* version = "4.2", bool reflect = false) {
    Value p;
    p["profileVersion"] = version;
    p["toneCurve"] = "GammaValue";
    p["reflectBlackLevels"] = reflect;
    return tw7::json::ProfilePolicy(p);
}

std::vector<uint8_t> bytesOf(Value const& answer) { return tw7::base64Decode(answer["data"].toString(std::string())); }

using profile_test::tagOrder;
using profile_test::tagType;

// An absent tag gives tags.size(), so a test for presence is "less than size" and one for absence
// is "equal to size".
size_t position(std::vector<std::string> const& tags, char const* tag) {
    return size_t(profile_test::tagPosition(tags, tag));
}

// Owns a Little CMS profile opened from memory. p is null when the bytes do not parse, so tests
// that may see that assert p before reading.
struct Lcms {
    cmsHPROFILE p;
    explicit Lcms(std::vector<uint8_t> const& bytes)
        : p(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()))) {}
    ~Lcms() {
        if (p) cmsCloseProfile(p);
    }
    // The tag must be present, because cmsReadTag returns null for a missing one. The structure it
    // points to belongs to the profile; a copy is returned.
    cmsCIEXYZ colorant(cmsTagSignature sig) const { return *static_cast<cmsCIEXYZ*>(cmsReadTag(p, sig)); }
    std::string info(cmsInfoType type, char const* language, char const* country) const {
        char text[256] = {};
        cmsGetProfileInfoASCII(p, type, language, country, text, sizeof text);
        return text;
    }
};

// Gives the tests a destination folder and a temporary folder of their own, and points the
// standard values at the test data. create() calls the function under test with fixed names.
class DisplayProfile : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        tw7::StandardValues::setFolderForTesting(tw7::Path(TW_TEST_PLUGIN_DATA));
    }
    void TearDown() override {
        // Resets the process-wide folder, so later tests do not inherit this one.
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    tw7::json::ProfileDestination destination() const {
        Value d;
        d["type"] = "LinUserSpecified";
        d["profilePath"] = dir / "icc";
        return tw7::json::ProfileDestination(d);
    }
    Value create(Value const& data, tw7::json::ProfilePolicy const& p = policy(), bool noFile = false,
                 double factor = 0) {
        // File name and description differ, so an answered path shows which of the two it was
        // built from.
        return tw7::icc::createDisplayProfile(data, p, destination(), "P100(12345678)01Print", "P100 description",
                                              noFile, factor);
    }
    // tmp has to be declared before tmpdir: members are built in order, and the environment value
    // is taken from tmp's path.
    twtest::TempDir dir, tmp;
    twtest::ScopedEnv tmpdir{"TMPDIR", tmp.path().c_str()};
};

TEST_F(DisplayProfile, OpensAndAddsUpToD50) {
    for (bool reflect : {false, true}) {
        // A black of 0.5 under a white of 100 gives a ratio of 0.005 when black levels are
        // reflected and 0 otherwise. The colorants have to add up to D50 in both rounds.
        Value const answer = create(profileData(100, 0.5), policy("4.2", reflect));
        // The second round expects the same path, although the first has already written a file
        // there.
        EXPECT_EQ(answer["path"].toString(std::string()), dir / "icc/P100(12345678)01Print.icc");
        std::vector<uint8_t> const bytes = bytesOf(answer);
        EXPECT_EQ(twtest::read_file(dir / "icc/P100(12345678)01Print.icc"), std::string(bytes.begin(), bytes.end()));
        Lcms const icc(bytes);
        ASSERT_TRUE(icc.p);
        EXPECT_EQ(cmsGetDeviceClass(icc.p), cmsSigDisplayClass);
        EXPECT_EQ(cmsGetColorSpace(icc.p), cmsSigRgbData);
        EXPECT_EQ(cmsGetPCS(icc.p), cmsSigXYZData);
        EXPECT_NEAR(cmsGetProfileVersion(icc.p), 4.2, 1e-9);
        double sum[3] = {};
        for (auto sig : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
            cmsCIEXYZ const c = icc.colorant(sig);
            sum[0] += c.X, sum[1] += c.Y, sum[2] += c.Z;
        }
        // The colorants are stored as 16.16 fixed-point numbers, in steps of about 0.000015, so
        // the rounding of three of them stays well within 1e-4.
        EXPECT_NEAR(sum[0], 0.9642, 1e-4) << reflect;
        EXPECT_NEAR(sum[1], 1.0, 1e-4) << reflect;
        EXPECT_NEAR(sum[2], 0.8249, 1e-4) << reflect;
        EXPECT_NEAR(static_cast<cmsCIEXYZ*>(cmsReadTag(icc.p, cmsSigLuminanceTag))->Y, 100, 1e-3);
        EXPECT_EQ(answer["profileVersion"].toString(std::string()), "4.2");
        EXPECT_EQ(answer["toneCurve"].toString(std::string()), "GammaValue");
        // The fallback is the opposite of the expected value, so a missing member fails the test
        // instead of passing by chance.
        EXPECT_EQ(answer["reflectBlackLevels"].toBool(!reflect), reflect);
        std::vector<std::string> const tags = tagOrder(bytes);
        EXPECT_LT(position(tags, "vcgt"), position(tags, "rTRC"));
        EXPECT_LT(position(tags, "rTRC"), tags.size());
        EXPECT_EQ(position(tags, "A2B0"), tags.size());  // no HLG
    }
}

TEST_F(DisplayProfile, TextsByVersion) {
    // "(c) 2003-" is 9 characters long, so the four from index 9 are the closing year. Taking it
    // from the function keeps the test independent of the year it runs in.
    std::string const year = tw7::icc::copyrightText().substr(9, 4);
    std::vector<uint8_t> const v2bytes = bytesOf(create(profileData(), policy("2.2")));
    Lcms const v2(v2bytes);
    EXPECT_NEAR(cmsGetProfileVersion(v2.p), 2.2, 1e-9);
    EXPECT_EQ(tagType(v2bytes, "desc"), "desc");
    EXPECT_EQ(tagType(v2bytes, "cprt"), "text");
    EXPECT_EQ(v2.info(cmsInfoDescription, "en", "US"), "P100 description");
    EXPECT_EQ(v2.info(cmsInfoCopyright, "en", "US"), "(c) 2003-" + year + " Mirelo Inc.");
    // An empty and an unknown version both fall back to 4.2.
    for (char const* version : {"4.2", "", "3.0"}) {
        std::vector<uint8_t> const v4bytes = bytesOf(create(profileData(), policy(version)));
        Lcms const v4(v4bytes);
        EXPECT_NEAR(cmsGetProfileVersion(v4.p), 4.2, 1e-9) << version;
        EXPECT_EQ(tagType(v4bytes, "desc"), "mluc");
        EXPECT_EQ(v4.info(cmsInfoDescription, "en", "US"), "P100 description");
        EXPECT_EQ(v4.info(cmsInfoDescription, "ja", "JP"), "P100 description");
        EXPECT_EQ(v4.info(cmsInfoCopyright, "en", "US"), "(c) 2003-" + year + " Mirelo Inc.");
    }
}

TEST_F(DisplayProfile, LuminanceAndItsLimit) {
    struct Case {
        double whiteY, factor, lumi;
    } const cases[] = {{400, 100, 32767}, {400, 0, 400}, {400, 2.5, 1000}, {40000, 0, 32767}, {400, 1e-17, 400}};
    for (Case const& c : cases) {
        Lcms const icc(bytesOf(create(profileData(c.whiteY), policy(), false, c.factor)));
        EXPECT_NEAR(static_cast<cmsCIEXYZ*>(cmsReadTag(icc.p, cmsSigLuminanceTag))->Y, c.lumi, 0.01)
            << c.whiteY << " " << c.factor;
    }
}

TEST_F(DisplayProfile, Refusals) {
    // Holds a red measurement alone, so the lookup of white finds nothing.
    Value const noWhite = parse(R"({"measuredXYZs": [{"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 1, "Y": 1}}]})");
    Value whiteAndBlack = profileData();
    Value list(pocketjson::Type::Array);
    // White is usable here but all three primaries come out as zero, which reaches the second half
    // of the refusal's condition.
    list.push_back(profileData()["measuredXYZs"][0]);
    list.push_back(profileData()["measuredXYZs"][1]);
    whiteAndBlack["measuredXYZs"] = list;
    // A red brighter than the white once adapted: its colorant is refused.
    Value bright = profileData(100);
    // The three colours still add up to the white (Y: 120 - 10 - 10 = 100), so correctPrimaries
    // does not change them and red keeps a Y of 1.2 times the white's, which its tag setter
    // refuses.
    bright["measuredXYZs"][2]["XYZ"] = parse(R"({"X": 60, "Y": 120, "Z": 5})");
    bright["measuredXYZs"][3]["XYZ"] = parse(R"({"X": 20, "Y": -10, "Z": 10})");
    bright["measuredXYZs"][4]["XYZ"] = parse(R"({"X": 15.05, "Y": -10, "Z": 93.9})");
    Value badTable = profileData();
    // The last entry lies above 1. Red is the first channel written, so its message is the one
    // expected.
    badTable["trc"] = parse(R"({"lut": [0, 0.5, 1.5]})");
    struct Case {
        char const* what;
        Value data;
        char const* name;
        char const* message;
    } const cases[] = {
        {"no measurements", parse("{}"), "IccProfileError", "Invalid RGBW data."},
        {"no white", noWhite, "IccProfileError", "Invalid RGBW data."},
        {"white and black only", whiteAndBlack, "IccProfileError", "Invalid RGBW data."},
        {"colorant refused", bright, "IccProfileError", "Failed to set red XYZ tag."},
        {"table out of range", badTable, "IccProfileError", "Failed to set red TRC tag."},
    };
    for (Case const& c : cases) {
        auto const failed = monitor_test::failure([&] { create(c.data); });
        ASSERT_TRUE(failed) << c.what;
        EXPECT_EQ(failed->status, 500) << c.what;
        EXPECT_EQ(failed->name, c.name) << c.what;
        EXPECT_EQ(failed->message, c.message) << c.what;
    }
    // The refusals above all come before the saving step, so no file may have appeared.
    EXPECT_FALSE(fs::exists(dir / "icc/P100(12345678)01Print.icc"));

    Value d;
    d["type"] = "LinUserSpecified";
    d["profilePath"] = "";
    // The measured data are good here, so the build gets as far as saving, and the error is named
    // FileIOError and not IccProfileError.
    auto const unsaved = monitor_test::failure([&] {
        tw7::icc::createDisplayProfile(profileData(), policy(), tw7::json::ProfileDestination(d), "F", "D", false, 0);
    });
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->name, "FileIOError");
    EXPECT_EQ(unsaved->message, "Failed to save ICC Profile.");
}

// Without a file the destination gets nothing and no scratch copy stays.
TEST_F(DisplayProfile, NoFile) {
    Value const answer = create(profileData(), policy(), true);
    // The name comes from the description, not from the file name used when a profile is saved.
    EXPECT_EQ(answer["path"].toString(std::string()), dir / "icc/P100 description.icc");
    EXPECT_TRUE(fs::is_directory(dir / "icc"));
    EXPECT_TRUE(fs::is_empty(dir / "icc"));
    // TMPDIR points at tmp, so the scratch copy was made below it; an empty work folder shows that
    // it was removed.
    EXPECT_TRUE(fs::is_empty(tmp / tw7::kWorkFolderName));
    Lcms const icc(bytesOf(answer));
    EXPECT_TRUE(icc.p);
}

TEST_F(DisplayProfile, HlgTagsWhenAGammaIsGiven) {
    Value data = profileData();
    // The source colours reuse the measured ones, picked by their index in profileData's list.
    data["src"]["redXYZ"] = data["measuredXYZs"][2]["XYZ"];
    data["src"]["greenXYZ"] = data["measuredXYZs"][3]["XYZ"];
    data["src"]["blueXYZ"] = data["measuredXYZs"][4]["XYZ"];
    data["src"]["whiteXYZ"] = data["measuredXYZs"][0]["XYZ"];
    data["src"]["blackXYZ"] = data["measuredXYZs"][1]["XYZ"];
    // Zero, a negative number and a numeric text: each is taken as no gamma, so A2B0 stays absent.
    for (Value const gamma : {Value(0.0), Value(-1.0), Value("1.2")}) {
        data["hlgSystemGamma"] = gamma;
        EXPECT_EQ(position(tagOrder(bytesOf(create(data))), "A2B0"), tagOrder(bytesOf(create(data))).size());
    }
    data["hlgSystemGamma"] = 1.2;
    std::vector<uint8_t> const bytes = bytesOf(create(data, policy("4.2", true)));
    std::vector<std::string> const tags = tagOrder(bytes);
    ASSERT_LT(position(tags, "A2B0"), tags.size());
    // Together with the next line this fixes the order vcgt, A2B0, rTRC.
    EXPECT_LT(position(tags, "A2B0"), position(tags, "rTRC"));
    EXPECT_LT(position(tags, "vcgt"), position(tags, "A2B0"));
    Lcms const icc(bytes);
    ASSERT_TRUE(icc.p);
    EXPECT_TRUE(cmsIsTag(icc.p, cmsSigAToB0Tag));
    // The LUT tags take the display's colours: white to D50, black to none.
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // With the perceptual intent Little CMS uses A2B0 when the profile has it, so this transform
    // goes through the LUT and not through the matrix and curves.
    cmsHTRANSFORM t = cmsCreateTransform(icc.p, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_PERCEPTUAL, 0);
    ASSERT_TRUE(t);
    // Two pixels, white and then black, matching out[0] and out[1].
    double const rgb[6] = {1, 1, 1, 0, 0, 0};
    cmsCIEXYZ out[2] = {};
    cmsDoTransform(t, rgb, out, 2);
    EXPECT_NEAR(out[0].X, 0.9642, 0.01);
    EXPECT_NEAR(out[0].Y, 1.0, 0.01);
    EXPECT_NEAR(out[1].Y, 0.0, 0.01);
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
}

TEST_F(DisplayProfile, HlgPatchColours) {
    // The order is red, green, blue, white, black, as createDisplayProfile passes them. Black
    // stays zero until it is set further down.
    colour colours[5] = {};
    colours[0].X = 41.24, colours[0].Y = 21.26, colours[0].Z = 1.93;
    colours[1].X = 35.76, colours[1].Y = 71.52, colours[1].Z = 11.92;
    colours[2].X = 18.05, colours[2].Y = 7.22, colours[2].Z = 95.05;
    colours[3].X = 95.05, colours[3].Y = 100, colours[3].Z = 108.9;
    double const patches[6] = {255, 255, 255, 0, 0, 0};
    // Each patch fills five values: X, Y, Z and then the chromaticity x and y. White is in 0 to 4
    // and black in 5 to 9.
    double out[10] = {};
    ASSERT_EQ(tw7::icc::makeHlgLut(1.2, colours, false, patches, 2, out), 0);
    EXPECT_NEAR(out[1], 100, 0.1);  // white at the white's luminance
    // The white's own chromaticity: 95.05 / (95.05 + 100 + 108.9) = 0.3127, and 100 / 303.95 =
    // 0.329.
    EXPECT_NEAR(out[3], 0.3127, 1e-3);
    EXPECT_NEAR(out[4], 0.329, 1e-3);
    EXPECT_EQ(out[5], 0.0);
    EXPECT_EQ(out[8], 0.0);  // no light, no chromaticity (never NaN)
    EXPECT_EQ(out[9], 0.0);

    // A black above the white would lift the curve past 1: the ratio stops at 1.
    colours[4].Y = 250;
    ASSERT_EQ(tw7::icc::makeHlgLut(1.2, colours, true, patches, 2, out), 0);
    EXPECT_NEAR(out[6], 100, 0.1);  // black lifted to the white, no further

    // Patch values end at 255, so even 255.2 is refused.
    double const outside[3] = {255.2, 0, 0};
    EXPECT_EQ(tw7::icc::makeHlgLut(1.2, colours, false, outside, 1, out), static_cast<int32_t>(0x80000001));

    int32_t h = 0;
    ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
    // Makes the patch list call fail, so the first appendHlgLutTags stops there. The second one
    // gets further, as its different reason shows.
    tws_inject("LIBMIMIC_DevEmu_GetPatchList", static_cast<int32_t>(0x80000001), 1);
    auto const failed = monitor_test::failure([&] { tw7::icc::appendHlgLutTags(h, 1.2, colours, false); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->name, "MonitorMmError");
    EXPECT_EQ(failed->reason, "Failed to get patch list.");
    EXPECT_EQ(failed->code, 0x80000001);
    // Colours without chromaticities give no matrix: the patch colours fail.
    colour const none[5] = {};
    auto const unmade = monitor_test::failure([&] { tw7::icc::appendHlgLutTags(h, 1.2, none, false); });
    // Closed before the ASSERT below, which would leave the test at once on failure.
    IccProfClose(h);
    ASSERT_TRUE(unmade);
    EXPECT_EQ(unmade->name, "MonitorMmError");
    EXPECT_EQ(unmade->reason, "Failed to create 3D-LUT for HLG.");
    EXPECT_EQ(unmade->code, 0x80000001);
}

TEST_F(DisplayProfile, CorrectedPrimariesAddUpToTheWhite) {
    for (double a : {0.0, 0.005, 0.05}) {
        colour r{}, g{}, b{}, w{};
        // The primaries add up to 95, 100 and 109, a little off the white's 95.05, 100 and 108.9,
        // so even a ratio of 0 needs scaling to pass.
        r.X = 41, r.Y = 21, r.Z = 2;
        g.X = 36, g.Y = 72, g.Z = 12;
        b.X = 18, b.Y = 7, b.Z = 95;
        w.X = 95.05, w.Y = 100, w.Z = 108.9;
        tw7::icc::correctPrimaries(r, g, b, w, a);
        EXPECT_NEAR(r.X + g.X + b.X, w.X, 1e-9) << a;
        EXPECT_NEAR(r.Y + g.Y + b.Y, w.Y, 1e-9) << a;
        EXPECT_NEAR(r.Z + g.Z + b.Z, w.Z, 1e-9) << a;
    }
}

// Shows which form wins: a gamma that reads as a number, else a "lut", else the parametric curve.
// "steep" is no number, so its table is used; "x" has no table beside it, so it ends as
// parametric.
TEST(ToneCurveTags, FormsWritten) {
    struct Case {
        char const* trc;
        uint32_t type;  // IccProfExtTRC*
        double gamma;
    } const cases[] = {
        {R"({"gamma": 2.2})", IccProfExtTRCGamma, 2.2},
        {R"({"gamma": "2.4"})", IccProfExtTRCGamma, 2.4},  // a numeric text is its number
        {R"({"gamma": "steep", "lut": [0, 0.5, 1]})", IccProfExtTRCTable, 0},
        {R"({"parametric": {"gamma": 2.2, "a": 0.998, "c": 0.002}})", IccProfExtTRCParametric, 0},
        {R"({"gamma": "x"})", IccProfExtTRCParametric, 0},
    };
    for (Case const& c : cases) {
        int32_t h = 0;
        ASSERT_EQ(IccProfCreate(&h), IccProfSuccess);
        // The handle is new, so the blue tag read below can only come from channel 7: an index
        // other than 0 and 1 is taken as blue.
        for (int32_t channel : {0, 1, 7}) EXPECT_EQ(tw7::icc::setToneCurveTag(h, channel, parse(c.trc)), 0) << c.trc;
        uint32_t count = 0, type = 0;
        ASSERT_EQ(IccProfGetBlueTRCtagInfo(h, &count, &type), IccProfSuccess);
        (void)type;
        double gamma = 0;
        if (c.gamma > 0) {
            ASSERT_EQ(IccProfGetGreenTRCtagGamma(h, &gamma), IccProfSuccess);
            // A curve tag stores its gamma in steps of 1/256, about 0.004, so 2.2 does not come
            // back exactly.
            EXPECT_NEAR(gamma, c.gamma, 1e-2) << c.trc;
        }
        // Starts at a value other than the expected 2, so an output left unwritten cannot pass.
        uint16_t function = 9;
        double params[7] = {};
        // Reading the parameters succeeds just for a parametric curve, so the result tells the
        // form of the red tag.
        bool const parametric = IccProfGetRedTRCtagParams(h, &function, params) == IccProfSuccess;
        EXPECT_EQ(parametric, c.type == IccProfExtTRCParametric) << c.trc;
        if (parametric) EXPECT_EQ(function, 2);
        IccProfClose(h);
    }
}

}  // namespace
