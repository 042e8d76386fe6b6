// The ICCProfile PUT over the share's world: patches shown on the simulated
// monitor and measured with its colorimeter, the profile made from the
// result, checked in Little CMS and ArgyllCMS's iccdump, and installed for
// the monitor's screens.
#include "resources/icc_profile_resources.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <iccwrap/IccWrap.h>

#include "core_test.h"
#include "libdispinfo2.h"
#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "monitor/monitor_test.h"
#include "monitor/value_readers.h"
#include "profile/profile_bytes_test.h"
#include "selfcalibration/measured_data_test.h"
#include "twsim/twsim_devices.h"

namespace {

namespace fs = std::filesystem;
using core_test::Answer;
using core_test::parse;
using monitor_test::kProduct;
using monitor_test::kSerial;
using pocketjson::Value;

constexpr GDDeviceID kColorimeter = 20;

// Keeps the drive levels next to the reading they produced, so one list can both build a request
// and judge the finished profile.
struct Patch {
    double rgb[3];
    cmsCIEXYZ xyz;
};

// Shows each patch on the monitor and reads it with the colorimeter on it.
std::vector<Patch> measurePatches(std::vector<std::array<double, 3>> const& drives) {
    GDHandle sensor = nullptr;
    EXPECT_EQ(GDOpen(kColorimeter, &sensor), 0);
    std::vector<Patch> out;
    for (auto const& d : drives) {
        MmCtrlColorPatchFixed const patch{d[0], d[1], d[2], 5, 0};
        EXPECT_EQ(MmCtrlShowColorPatchFixed(kSerial.c_str(), kProduct.c_str(), &patch), 0);
        GDColour reading{};
        // A dim patch still yields usable values, so this one non-zero status is let through and
        // the reading is kept like the others.
        MmError const status = GDMeasureXYZ(sensor, &reading);
        EXPECT_TRUE(status == 0 || status == static_cast<MmError>(0x80000020)) << status;  // black is dim
        out.push_back({{d[0], d[1], d[2]}, {reading.X, reading.Y, reading.Z}});
    }
    GDClose(&sensor);
    return out;
}

// Every combination of n even levels from 0 to 1 per channel: 5 gives 125 drives in steps of 0.25,
// and 2 gives the eight corners. n must be at least 2, since n - 1 divides. Black comes first and
// white last, and differences() depends on white being last.
std::vector<std::array<double, 3>> grid(int n) {
    std::vector<std::array<double, 3>> drives;
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) drives.push_back({r / double(n - 1), g / double(n - 1), b / double(n - 1)});
    return drives;
}

// Passes on just the corners of the cube, 8 of the 125 patches of grid(5). The others stay out of
// the profile, so they can show how well it predicts colours it was not made from.
Value resultOf(std::vector<Patch> const& patches) {
    Value result;
    Value& list = result["measurementData"];
    // Set before the loop, so that a list without any corner patch is still an empty array and not
    // null.
    list.setType(pocketjson::Type::Array);
    for (Patch const& p : patches) {
        // Exact comparison is sound here because 0 / (n - 1) and (n - 1) / (n - 1) give exactly 0
        // and 1.
        bool const primary = std::all_of(std::begin(p.rgb), std::end(p.rgb), [](double v) { return v == 0 || v == 1; });
        if (!primary) continue;
        Value m;
        m["RGB"]["R"] = p.rgb[0];
        m["RGB"]["G"] = p.rgb[1];
        m["RGB"]["B"] = p.rgb[2];
        m["XYZ"]["X"] = p.xyz.X;
        m["XYZ"]["Y"] = p.xyz.Y;
        m["XYZ"]["Z"] = p.xyz.Z;
        list.push_back(m);
    }
    return result;
}

// The request's own policy, from which the handler takes the destination. A test that wants
// another profile version has to change the target's policy instead, as several below do.
std::string const kPolicy =
    R"({"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": true,
        "manualAdjustmentProfilePolicy": "CalibrationResult", "profileDestination": {"type": "LinTW"}})";

// A complete target that passes validation, so each test alters only the part it is about. The
// rule in the text is a placeholder that the argument replaces.
Value standardTarget(char const* rule = "Everytime") {
    Value target = parse(R"({
        "name": "Office", "modeName": "Office", "profileUpdateRule": "Everytime", "protection": false,
        "useTargetNameAsProfileName": true, "applyingEmulation": null,
        "profilePolicy": {"profileVersion": "4.2", "toneCurve": "LUT", "reflectBlackLevels": true},
        "targetSetting": {"modeType": "Standard", "brightness": {"type": "Candela", "value": 120},
            "whitePoint": {"type": "Native"}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}, "optimizeForLimited109": false, "profileName": "p",
            "advancedSettings": {"hue": 0, "saturation": 0, "blackLevel": {"red": 0, "green": 0, "blue": 0},
                "sixColors": {"hue": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 0},
                              "saturation": {"red": 0, "green": 0, "blue": 0, "cyan": 0, "magenta": 0, "yellow": 0}}}}})");
    target["profileUpdateRule"] = rule;
    return target;
}

// The answer carries the profile as Base64 text next to its path, which lets tests inspect it even
// when no file was written.
std::vector<uint8_t> bytesOf(Answer const& a) { return tw7::base64Decode(a.value["data"].toString(std::string())); }

using profile_test::tagOrder;

// Exit status and output of ArgyllCMS's dump of the file.
std::pair<int, std::string> iccdump(std::string const& path) {
    // The quotes are needed because the generated file names contain parentheses, which the shell
    // would otherwise interpret. Errors are merged into the output so that a failed expectation
    // can print them.
    std::string const command = "iccdump -v 3 '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string text;
    char buffer[4096];
    // Appends exactly the bytes read, as the buffer has no terminator.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    int const status = ::pclose(pipe);
    return {status, text};
}

// Runs the handler against the simulated monitor with an emptied colour folder, so files and
// screen associations found afterwards come from the test itself. The member order at the end
// matters: the environment variable for the temporary folder is built from the folder declared
// before it.
class ICCProfileResource : public measured_data_test::MeasuredDataWorld {
protected:
    void SetUp() override {
        MeasuredDataWorld::SetUp();
        tws_clear_screens();
        MiFindScreens();
        icc = tw7::Path::colorDirectory().string();
        // The folder itself goes too, so a test that plants older profiles must create it first.
        fs::remove_all(icc);
    }
    void TearDown() override {
        // The screens are cleared while the world they belong to still stands, the reverse of the
        // order in SetUp.
        tws_clear_screens();
        MeasuredDataWorld::TearDown();
    }
    Answer put(Value const& data) {
        return core_test::request<tw7::bridge::ICCProfile>("PUT", "", "", core_test::text(data));
    }
    // A null result leaves the key out altogether, which is how the refusal test sends a
    // calibration without its measurements.
    Value request(Value const& target, Value const& result = Value()) const {
        Value data;
        data["serial"] = kSerial;
        data["product"] = kProduct;
        data["target"] = target;
        data["profilePolicy"] = parse(kPolicy);
        if (!result.isNull()) data["result"] = result;
        return data;
    }
    std::string screenProfile() const {
        // Zeroed, so a call that writes nothing reads as an empty path.
        char buffer[1024] = {};
        tws_screen_profile(kSerial.c_str(), kProduct.c_str(), 0, buffer, sizeof buffer);
        return buffer;
    }

    twtest::TempDir tmp;
    twtest::ScopedEnv tmpdir{"TMPDIR", tmp.path().c_str()};
    // Points to a socket path that does not exist, so the tests cannot reach the machine's own
    // system bus.
    twtest::ScopedEnv bus{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tintwise-test-bus"};
    twtest::ScopedEnv display{"DISPLAY", nullptr};
    std::string icc;
};

// Colour differences (CIEDE2000) between the patches converted through the
// profile and what the colorimeter read, both as L*a*b* relative to the
// measured white adapted to D50.
std::pair<double, double> differences(std::string const& path, std::vector<Patch> const& patches) {
    // Little CMS reads the file from disk, so this judges what was really written and not the
    // bytes in the answer.
    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The relative intent maps the profile's white to D50, which matches the readings adapted
    // below. With absolute colorimetry the two sides would differ by the white point.
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    EXPECT_TRUE(t);
    // Holds because grid() ends with full drive on all three channels. A list in another order
    // would be measured against the wrong white.
    cmsCIEXYZ const white = patches.back().xyz;
    double total = 0, worst = 0;
    for (Patch const& p : patches) {
        cmsCIELab predicted{};
        cmsDoTransform(t, p.rgb, &predicted, 1);
        cmsCIEXYZ adapted{};
        IccProfMeasuredXYZToAdaptedXYZByBradford(p.xyz.X, p.xyz.Y, p.xyz.Z, 0, 0, 0, white.X, white.Y, white.Z,
                                                 &adapted.X, &adapted.Y, &adapted.Z);
        cmsCIELab measured{};
        cmsXYZ2Lab(cmsD50_XYZ(), &measured, &adapted);
        double const de = cmsCIE2000DeltaE(&measured, &predicted, 1, 1, 1);
        total += de;
        worst = std::max(worst, de);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    // The mean first, then the worst single patch. The callers bound both, since a good mean can
    // hide one bad colour.
    return {total / double(patches.size()), worst};
}

// Makes the profile from the eight corner readings and judges it on all 125 patches, first with
// exact readings and then with noisy ones. In between it checks the file, its clean-up of older
// profiles, the screen association and the tag layout.
TEST_F(ICCProfileResource, EverytimeProfileFromMeasuredPatches) {
    std::vector<Patch> const patches = measurePatches(grid(5));
    std::string const base = icc + "/TW3240H(83240001)01";
    fs::create_directories(icc);
    // The two files ending in .icc must go and the one ending in .ICC must stay, since the
    // extension is matched by case. The file planted next shares the serial but has 02 where these
    // have 01, and must stay as well.
    for (char const* old : {"Old.icc", "Office-1.icc", "Old.ICC"}) twtest::write_file(base + old, "old");
    twtest::write_file(icc + "/TW3240H(83240001)02Other.icc", "another mode's");

    Value target = standardTarget();
    target["profilePolicy"]["profileVersion"] = "2.2";  // the version iccdump reads
    Answer const answer = put(request(target, resultOf(patches)));
    ASSERT_EQ(answer.status, 200) << answer.name << " " << answer.message << " " << core_test::text(answer.errorValue);
    EXPECT_EQ(answer.uri, "/tw7/ICCProfile");
    std::string const path = base + "Office.icc";
    EXPECT_EQ(answer.value["path"].toString(std::string()), path);
    EXPECT_EQ(answer.value["toneCurve"].toString(std::string()), "LUT");
    std::vector<uint8_t> const bytes = bytesOf(answer);
    // The file and the answer have to agree byte for byte, as the page may use either.
    EXPECT_EQ(twtest::read_file(path), std::string(bytes.begin(), bytes.end()));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The profile must be readable by other users but writable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // The other generated profiles of the mode are gone; the screens show the new one.
    EXPECT_FALSE(fs::exists(base + "Old.icc"));
    EXPECT_FALSE(fs::exists(base + "Office-1.icc"));
    EXPECT_TRUE(fs::exists(base + "Old.ICC"));
    EXPECT_TRUE(fs::exists(icc + "/TW3240H(83240001)02Other.icc"));
    EXPECT_EQ(screenProfile(), path);

    auto const [status, dump] = iccdump(path);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("vcgt"), std::string::npos);
    EXPECT_NE(dump.find("rTRC"), std::string::npos);
    std::vector<std::string> const tags = tagOrder(bytes);
    auto const at = [&](char const* t) { return profile_test::tagPosition(tags, t); };
    // Order is checked as well as presence: the calibration table has to come before the red
    // curve.
    EXPECT_LT(at("vcgt"), at("rTRC"));
    // A position below the tag count is what proves that the tag is there.
    EXPECT_LT(at("rTRC"), static_cast<long>(tags.size()));

    cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_TRUE(profile);
    double sum[3] = {};
    // The three colorants of a matrix profile add up to the D50 white of the connection space, X
    // 0.9642, Y 1 and Z 0.8249. A wrong adaptation or scale would show in these sums.
    for (auto sig : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
        // Little CMS owns the tag it returns, so the values are added up before the profile is
        // closed and nothing is freed here.
        auto const* c = static_cast<cmsCIEXYZ*>(cmsReadTag(profile, sig));
        sum[0] += c->X, sum[1] += c->Y, sum[2] += c->Z;
    }
    EXPECT_NEAR(sum[0], 0.9642, 2e-4);
    EXPECT_NEAR(sum[1], 1.0, 2e-4);
    EXPECT_NEAR(sum[2], 0.8249, 2e-4);

    cmsCloseProfile(profile);
    auto const [mean, worst] = differences(path, patches);
    std::cout << "[ dE2000 ] exact colorimeter, " << patches.size() << " patches: mean " << mean << ", max " << worst
              << "\n";
    EXPECT_LT(mean, 0.05);
    EXPECT_LT(worst, 0.2);

    // The same with the colorimeter's noise (0.3 % of each value and
    // 0.002 cd/m2): the profile is made from noisy readings and checked
    // against other noisy readings.
    ASSERT_EQ(tws_set_sensor_error("colorimeter", 1, 7, 0.003, 0.002), 0);
    std::vector<Patch> const noisy = measurePatches(grid(5));
    // Same monitor and target name, so the file name is the same too and path now leads to the new
    // profile.
    Answer const again = put(request(target, resultOf(noisy)));
    ASSERT_EQ(again.status, 200) << again.message;
    // A fresh set of readings. Checking against the ones the profile was made from would hide
    // errors it had taken over from their noise.
    std::vector<Patch> const check = measurePatches(grid(5));
    auto const [noisyMean, noisyWorst] = differences(path, check);
    std::cout << "[ dE2000 ] colorimeter with noise, " << check.size() << " patches: mean " << noisyMean << ", max "
              << noisyWorst << "\n";
    // Much wider than the exact bounds of 0.05 and 0.2, because noise now enters both the profile
    // and the readings it is checked against.
    EXPECT_LT(noisyMean, 1.0);
    EXPECT_LT(noisyWorst, 3.0);
}

TEST_F(ICCProfileResource, HlgTagsOpenInLittleCms) {
    // The corners are enough here, since resultOf() would drop other patches anyway.
    std::vector<Patch> const patches = measurePatches(grid(2));
    Value target = standardTarget();
    target["targetSetting"]["gamma"] = parse(R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2})");
    target["profilePolicy"]["profileVersion"] = "2.2";
    Answer const answer = put(request(target, resultOf(patches)));
    ASSERT_EQ(answer.status, 200) << answer.message;
    std::vector<uint8_t> const bytes = bytesOf(answer);
    std::vector<std::string> const tags = tagOrder(bytes);
    auto const at = [&](char const* t) { return profile_test::tagPosition(tags, t); };
    // Asserted first: an absent tag would make the order check below meaningless.
    ASSERT_LT(at("A2B0"), static_cast<long>(tags.size()));
    EXPECT_LT(at("A2B0"), at("rTRC"));
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    ASSERT_TRUE(profile);
    // Little CMS must find a lookup table for the device-to-connection direction of the perceptual
    // intent, which is what the A2B0 tag holds.
    EXPECT_TRUE(cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT));
    cmsCloseProfile(profile);
    EXPECT_EQ(iccdump(answer.value["path"].toString(std::string())).first, 0);
}

// Covers both stored sources and one failure in turn, reusing a single target: profile bytes, then
// measurements alone, then measurements that yield an impossible colorant.
TEST_F(ICCProfileResource, ConcreteProfiles) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With no buffer this call only reports the size needed; the second call fills the vector made
    // from it.
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<uint8_t> stored(size);
    cmsSaveProfileToMem(srgb, stored.data(), &size);
    cmsCloseProfile(srgb);

    Value measured = parse(R"({"profileVersion": "2.2", "reflectBlackLevels": false, "trc": {"gamma": 2.2},
        "measuredXYZs": [
            {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95.05, "Y": 100, "Z": 108.9}},
            {"RGB": {"R": 0, "G": 0, "B": 0}, "XYZ": {"X": 0.1, "Y": 0.1, "Z": 0.1}},
            {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 41.24, "Y": 21.26, "Z": 1.93}},
            {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 35.76, "Y": 71.52, "Z": 11.92}},
            {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 18.05, "Y": 7.22, "Z": 95.05}}]})");
    Value target = standardTarget("Concrete");
    target["profileData"]["concreteBinary"]["profileDescription"] = "sRGB";
    target["profileData"]["concreteBinary"]["profileContent"] = tw7::base64Encode(stored);
    target["profileData"]["concreteMeasuredData"] = measured;  // the binary wins
    Answer const binary = put(request(target));
    ASSERT_EQ(binary.status, 200) << binary.message;
    std::string const path = icc + "/TW3240H(83240001)01Office.icc";
    EXPECT_EQ(binary.value["path"].toString(std::string()), path);
    // Stored bytes are kept and answered unchanged, with no tag rewritten and no version applied
    // from the policy.
    EXPECT_EQ(bytesOf(binary), stored);
    EXPECT_EQ(screenProfile(), path);

    // The whole object is replaced so that the binary is gone. Left in place it would still win,
    // and the measurements would never be used.
    target["profileData"] = Value(pocketjson::Type::Object);
    target["profileData"]["concreteMeasuredData"] = measured;
    target["profilePolicy"]["profileVersion"] = "2.2";
    Answer const made = put(request(target));
    ASSERT_EQ(made.status, 200) << made.message;
    // Each bytesOf() result lives only until the end of this statement. That suffices, as Little
    // CMS makes its own copy of a profile opened from memory.
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytesOf(made).data(), cmsUInt32Number(bytesOf(made).size()));
    ASSERT_TRUE(profile);
    EXPECT_NEAR(cmsGetProfileVersion(profile), 2.2, 1e-9);
    cmsCloseProfile(profile);
    EXPECT_EQ(made.value["profileVersion"].toString(std::string()), "2.2");

    // A red brighter than the white once adapted: IccWrap refuses the colorant.
    measured["measuredXYZs"][2]["XYZ"] = parse(R"({"X": 60, "Y": 120, "Z": 5})");
    // Green and blue are chosen so that the primaries still add up to the white: X is 60 + 20 +
    // 15.05 = 95.05, Y is 120 - 10 - 10 = 100 and Z is 5 + 10 + 93.9 = 108.9.
    measured["measuredXYZs"][3]["XYZ"] = parse(R"({"X": 20, "Y": -10, "Z": 10})");
    measured["measuredXYZs"][4]["XYZ"] = parse(R"({"X": 15.05, "Y": -10, "Z": 93.9})");
    target["profileData"]["concreteMeasuredData"] = measured;
    Answer const refused = put(request(target));
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.name, "IccProfileError");
    EXPECT_EQ(refused.message, "Failed to set red XYZ tag.");
}

TEST_F(ICCProfileResource, RequestAndPolicyRefusals) {
    // The base that the cases below damage in one place each, so the message can be traced to a
    // single change.
    Value const good = request(standardTarget("Concrete"));
    auto const with = [&](char const* key, Value const& value) {
        // Going through text gives each case its own tree, so that erasing or replacing a key
        // cannot reach the shared base. A null value stands for removing the key.
        Value data = parse(core_test::text(good));
        if (value.isNull())
            data.erase(key);
        else
            data[key] = value;
        return data;
    };
    Value noDestination = parse(kPolicy);
    noDestination.erase("profileDestination");
    // A known destination type of another platform, which must be refused here just like a missing
    // one.
    Value mac = parse(kPolicy);
    mac["profileDestination"]["type"] = "MacUserDomain";
    struct Case {
        char const* what;
        Value data;
        int32_t status;
        char const* name;
        char const* message;
    } const cases[] = {
        {"no object", Value("text"), 400, "BadRequestError", "serial is not string."},
        {"empty serial", with("serial", Value("")), 400, "BadRequestError", "serial is not string."},
        {"no product", with("product", Value()), 400, "BadRequestError", "product is not string."},
        {"noFile without screen", with("noFile", Value(true)), 400, "BadRequestError",
         "screen is not number or array."},
        {"no destination", with("profilePolicy", noDestination), 500, "InternalError",
         "Invalid profilePolicy.profileDestination.type format."},
        {"another platform's folder", with("profilePolicy", mac), 500, "InternalError",
         "Invalid profilePolicy.profileDestination.type format."},
        {"no colours", request(standardTarget("Everytime")), 500, "IccProfileError", "Invalid RGBW data."},
    };
    for (Case const& c : cases) {
        Value data = c.data;
        // The setting itself is valid, so the request passes every check and fails only while the
        // profile is being made, for lack of red, green, blue and white readings. That is why its
        // error name differs from the others.
        if (std::string(c.what) == "no colours")  // a calibration target without its result
            data["target"]["targetSetting"] = parse(R"({"modeType": "Calibration", "brightness": {"type": "Max"},
                "blackLevel": {"type": "XYZ", "value": {"XYZ": {"X": 0.1, "Y": 0.1, "Z": 0.1}}},
                "whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127, "y": 0.329}}},
                "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false},
                "calibrationPolicy": "GrayBalance"})");
        Answer const answer = put(data);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.name, c.name) << c.what;
        EXPECT_EQ(answer.message, c.message) << c.what;
    }
    // Either no folder or an empty one will do: none of the refused requests may leave a file
    // behind.
    EXPECT_FALSE(fs::exists(icc) && !fs::is_empty(icc));
    EXPECT_EQ(core_test::request<tw7::bridge::ICCProfile>("GET", "").message, "GET method is not allowed.");
    EXPECT_EQ(core_test::request<tw7::bridge::ICCProfile>("POST", "").message, "POST method is not allowed.");
    EXPECT_EQ(core_test::request<tw7::bridge::ICCProfile>("DELETE", "").message, "DELETE method is not allowed.");
}

// A refused association stops the request: the new profile stays, the older
// ones are not removed.
TEST_F(ICCProfileResource, ScreenLibraryFailures) {
    std::vector<Patch> const patches = measurePatches(grid(2));
    fs::create_directories(icc);
    std::string const old = icc + "/TW3240H(83240001)01Old.icc";
    // Either call can break the installation, so each is made to fail alone. The older file is
    // written again in each round, so its survival is shown separately for both.
    for (char const* function : {"MiSetScreenProfile", "MiGetScreenProfile"}) {
        twtest::write_file(old, "old");
        tws_clear_faults();
        tws_inject(function, 0, -1);
        Answer const answer = put(request(standardTarget(), resultOf(patches)));
        // Lifted before the expectations, so the fault cannot leak into the next round.
        tws_clear_faults();
        EXPECT_EQ(answer.status, 500) << function;
        EXPECT_EQ(answer.name, "IccProfileApplyError") << function;
        EXPECT_TRUE(fs::exists(icc + "/TW3240H(83240001)01Office.icc")) << function;
        EXPECT_TRUE(fs::exists(old)) << function;
    }
    // Without applying, the older profiles still go.
    Value data = request(standardTarget(), resultOf(patches));
    // Text does not count as true for this flag. The failing set call just below would turn the
    // answer into a 500 if the handler tried to apply the profile.
    data["applies"] = "yes";
    tws_inject("MiSetScreenProfile", 0, -1);
    EXPECT_EQ(put(data).status, 200);
    tws_clear_faults();
    // Shows that the clean-up depends on a file having been written and not on a screen having
    // received it.
    EXPECT_FALSE(fs::exists(old));
}

// Without a file the request writes nothing anyone could install, and no
// screen is given a path it did not write.
TEST_F(ICCProfileResource, NoFileTouchesNeitherFolderNorScreens) {
    std::vector<Patch> const patches = measurePatches(grid(2));
    fs::create_directories(icc);
    // Planted at the very path the answer will name, so an unwanted write would change its
    // content.
    std::string const stale = icc + "/TW3240H(83240001)01Office.icc";
    twtest::write_file(stale, "stale profile of an earlier run");
    std::string const old = icc + "/TW3240H(83240001)01Old.icc";
    twtest::write_file(old, "old");
    Value data = request(standardTarget(), resultOf(patches));
    data["noFile"] = true;
    // A noFile request must name its screen, and any number meets that check.
    data["screen"] = 0;
    Answer const answer = put(data);
    ASSERT_EQ(answer.status, 200) << answer.message;
    // The path says where the profile would go, although nothing was written there. Its presence
    // in an answer is therefore no proof of a new file.
    EXPECT_EQ(answer.value["path"].toString(std::string()), stale);
    EXPECT_FALSE(bytesOf(answer).empty());
    EXPECT_EQ(twtest::read_file(stale), "stale profile of an earlier run");
    EXPECT_TRUE(fs::exists(old));
    EXPECT_EQ(screenProfile(), "");
    // An empty screen profile alone could also follow from a failed call, so the count confirms
    // that none was attempted.
    EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 0u);
}

// Auto clipping gives 10000 / 400 = 25 in standard mode. The same brightness gives 1 in
// calibration mode, where only the result counts, and a result of "500" gives 20, which shows that
// numeric text is accepted. The remaining rows each miss one condition for a factor, and the
// unknown clipping name ends in 1 through the curve comparison.
TEST_F(ICCProfileResource, LuminanceFactors) {
    struct Case {
        char const* setting;
        char const* result;
        double factor;
    } const cases[] = {
        {R"({"modeType": "Standard", "brightness": {"value": 400},
             "gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})", "{}", 25},
        {R"({"modeType": "Calibration", "brightness": {"value": 400},
             "gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})", "{}", 1},
        {R"({"modeType": "Calibration", "gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})",
         R"({"monitorParameter": {"pqClippingLuminance": "500"}})", 20},
        {R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "10000"}})", "{}", 1},
        {R"({"gamma": {"type": "Standard", "value": "HLG", "pqClipping": "Auto"}, "brightness": {"value": 400}})",
         "{}", 1},
        {R"({"gamma": {"type": "Gamma", "value": "PQ", "pqClipping": "Auto"}, "brightness": {"value": 400}})", "{}",
         1},
        {R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Elsewhere"}})", "{}", 1},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(tw7::icc::luminanceFactor(kSerial, kProduct, parse(c.setting), parse(c.result)), c.factor, 1e-9)
            << c.setting;
    // Clipped at 1000 cd/m2: the full curve's end over its value where the clipped one reaches 1.
    double const clipped = tw7::icc::luminanceFactor(
        kSerial, kProduct, parse(R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "1000"}})"),
        parse("{}"));
    // The luminance ratio 10000 / 1000 = 10 lies in the middle of this band. The factor is read
    // from a sampled curve, so it need not meet that value exactly.
    EXPECT_GT(clipped, 5);
    EXPECT_LT(clipped, 15);
}

}  // namespace
