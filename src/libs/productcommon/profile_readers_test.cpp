// Profiles of both creation exports as two independent readers see them:
// Little CMS 2 and ArgyllCMS's iccdump read back the header, the texts, the
// white point, the adaptation, the colorants and the curves.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <iccwrap/IccWrap.h>
#include <pigment/pigment.h>
#include <twtest/twtest.h>

#include "monitorinfo/parameter_setting.h"
#include "monitorinfo/profile_data.h"
#include "monitorinfo/profile_policy.h"
#include "monitorinfo/target_setting.h"
#include "productcommon/twcommon.h"
#include "twsim/twsim.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";
// The white of the profile connection space, to which the profile's colours are adapted.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

struct Xyz {
    double v[3] = {};
};

// Asks the simulator's display model directly, without patches or an instrument, so the colours
// carry no reading noise and tight tolerances can be used. A failed call is recorded and leaves
// the zeros.
Xyz model(double r, double g, double b) {
    Xyz c;
    EXPECT_EQ(tws_model_xyz(kSerial, kProduct, r, g, b, c.v), 0);
    return c;
}

colour toColour(Xyz const& c) {
    colour out{};
    out.X = c.v[0];
    out.Y = c.v[1];
    out.Z = c.v[2];
    return out;
}

// Rebuilds X and Z from a chromaticity and a luminance. For 0.64, 0.33 and Y 0.2126 this gives X =
// 0.4123 and Z = 0.0193, the sRGB red. The y must not be 0, as both terms divide by it.
Xyz xyY(double x, double y, double Y) {
    return {{x * Y / y, Y, (1 - x - y) * Y / y}};
}

// The three values must not sum to 0, so this cannot be used on an all-zero black.
void chromaticity(Xyz const& c, double& x, double& y) {
    double const sum = c.v[0] + c.v[1] + c.v[2];
    x = c.v[0] / sum;
    y = c.v[1] / sum;
}

bool onPath(char const* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Error output is merged into the result so that the caller can search it for complaints. The
// status is written only once the pipe was opened; it is the raw wait status, which is 0 only for
// a normal exit with code 0.
std::string run(std::string const& command, int* status) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    *status = pclose(pipe);
    return out;
}

// One tag of iccdump's report: its type and the lines that follow it.
struct DumpTag {
    std::string type;
    std::string body;
};

// The status starts at -1, so a tool that could not be started is not mistaken for one that
// succeeded.
struct Dump {
    int status = -1;
    std::string text;
    std::map<std::string, std::string> header;  // "Version" -> "2.2.0"
    std::map<std::string, DumpTag> tags;        // "rXYZ" -> ...
};

// Drops spaces at both ends and a carriage return at the back. A string of nothing but spaces is
// emptied by the loop, so the search finds nothing and the result is empty.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    size_t const start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

// Reads the report line by line as a small state machine. "Header:" opens the header, an
// unindented "tag " line closes it and forgets the current tag, and the following "sig " line
// names the tag that later lines belong to. Lines that come before a name is known are dropped.
Dump iccdump(std::string const& path) {
    Dump d;
    // The quotes keep a path with spaces together in the shell command.
    d.text = run("iccdump -v 3 '" + path + "'", &d.status);
    std::istringstream in(d.text);
    std::string line, sig;
    bool inHeader = false;
    while (std::getline(in, line)) {
        if (line == "Header:") {
            inHeader = true;
            continue;
        }
        if (line.rfind("tag ", 0) == 0) {
            inHeader = false;
            // Until the next "sig " line arrives there is no owner for a line; without this reset
            // it would be added to the previous tag.
            sig.clear();
            continue;
        }
        std::string const t = trim(line);
        if (inHeader) {
            size_t const eq = t.find(" = ");
            // Cutting at the first " = " leaves any later one inside the value.
            if (eq != std::string::npos) d.header[trim(t.substr(0, eq))] = trim(t.substr(eq + 3));
        } else if (t.rfind("sig ", 0) == 0) {
            sig = t.substr(t.find('\'') + 1, 4);
        } else if (!sig.empty() && t.rfind("type ", 0) == 0 && d.tags[sig].type.empty()) {
            // Only the first "type " line sets the type. A later one within the same tag fails the
            // emptiness test and is kept as body text.
            d.tags[sig].type = t.substr(t.find('\'') + 1, 4);
        } else if (!sig.empty()) {
            d.tags[sig].body += t + "\n";
        }
    }
    return d;
}

// The values of an XYZ tag's first element as iccdump prints it.
Xyz dumpXyz(Dump const& d, char const* sig) {
    // Stays zero when the tag is missing or its text does not parse; the failure is recorded and
    // the caller's numeric checks still run.
    Xyz c;
    auto const it = d.tags.find(sig);
    if (it == d.tags.end()) {
        ADD_FAILURE() << "iccdump lists no " << sig;
        return c;
    }
    size_t const at = it->second.body.find("0:  ");
    if (at == std::string::npos ||
        std::sscanf(it->second.body.c_str() + at, "0: %lf, %lf, %lf", &c.v[0], &c.v[1], &c.v[2]) != 3)
        ADD_FAILURE() << sig << ": " << it->second.body;
    return c;
}

// What a profile of a case must show.
struct Case {
    char const* name;
    bool calibration;  // CreateICCProfileForCAL, else ...ForSTD
    char const* version;
    char const* toneCurve;
    char const* dataCurve;  // "Formula", "LStar", "Lut"
    size_t lutSize;
    int tenBit;
    bool reflect;
    bool luminance;
    char const* gamma;     // "", "HLG", "PQ"
    char const* clipping;  // PQ clipping text
    bool limited109;
    bool gamut;
    // expected
    int entries;  // 0 single gamma, -1 parametric, else table entries
    double lumi;  // 0: no 'lumi'; the luminance of the white otherwise (-1: the white's)
};

// Each row fixes one combination of version, curve form and mode, and the last two columns hold
// the outcome. A table made from a formula or L* gets 256 entries, or 1024 at 10 bit, while a
// table already in the data keeps its length. HLG overrides the policy: the calibration row asks
// for a gamma value and still gets a 256-entry table. Names must begin with v2 or v4, since
// create() uses those two characters as the file name.
Case const kCases[] = {
    {"v2 gamma", true, "2.2", "Gamma value", "Formula", 0, 0, false, false, "", "", false, false, 0, 0},
    {"v4 gamma, black not applied", false, "4.2", "Gamma value", "Formula", 0, 0, true, false, "", "", false, false,
     0, 0},
    {"v2 256 table of a formula, black reflected", false, "2.2", "LUT", "Formula", 0, 0, true, true, "", "", false,
     false, 256, -1},
    {"v4 1024 table", true, "4.2", "LUT", "Lut", 1024, 1, false, false, "", "", false, false, 1024, 0},
    {"v2 256 table stays 256 at 10 bit", false, "2.2", "LUT", "Lut", 256, 1, true, false, "", "", false, false, 256, 0},
    {"v4 L* table", false, "4.2", "LUT", "LStar", 0, 1, true, false, "", "", false, false, 1024, 0},
    {"v2 parametric, PQ 1000", true, "2.2", "Parametric", "Formula", 0, 0, true, true, "PQ", "PQ_1000", false, false,
     -1, 9.921321198668146},
    {"v4 parametric, PQ auto", false, "4.2", "Parametric", "Formula", 0, 0, false, true, "PQ", "PQ_Auto", false,
     false, -1, 10000},
    {"v2 limited range", true, "2.2", "Gamma value", "Formula", 0, 0, false, false, "", "", true, false, 0, 0},
    {"v4 gamut replaced", true, "4.2", "LUT", "Formula", 0, 0, false, false, "", "", false, true, 256, 0},
    {"v2 HLG standard mode", false, "2.2", "LUT", "Formula", 0, 0, true, false, "HLG", "", false, false, 256, 0},
    {"v4 HLG standard mode, 10 bit", false, "4.2", "LUT", "Formula", 0, 1, false, true, "HLG", "", false, false, 1024,
     -1},
    {"v2 HLG calibration mode", true, "2.2", "Gamma value", "Formula", 0, 0, false, false, "HLG", "", false, false, 256,
     0},
};

class ProfileReaders : public testing::Test {
protected:
    void SetUp() override {
        // Points the home directory into the test's own temporary directory, so files kept below
        // it neither influence the run nor outlive it.
        env_.set("HOME", dir_ / "home");
        ASSERT_EQ(tws_load_default(), 0);
        tws_clear_faults();
    }

    // The five colours of the profile data: the display model's, or the
    // limited-range or replaced ones a case asks for.
    struct Colours {
        Xyz red, green, blue, white, black;
    };

    Colours measured() const {
        return {model(1, 0, 0), model(0, 1, 0), model(0, 0, 1), model(1, 1, 1), model(0, 0, 0)};
    }

    // Builds the profile data and policy for a case, calls the matching creation export and
    // returns the file's path. The colours that the profile should be based on come back in used,
    // so the readers compare against the source the case selects and not simply against the
    // measured ones.
    std::string create(Case const& c, Colours& used) {
        Colours const m = measured();
        tw::ProfileData data;
        // The three trailing bytes are UTF-8 for U+65E5, a character that ASCII cannot hold, which
        // separates the version 2 description from the version 4 one.
        data.description.set("TW2740X(71203001)_TW_User \xE6\x97\xA5");
        data.setMeasuredXYZ(toColour(m.red), toColour(m.green), toColour(m.blue), toColour(m.white),
                            toColour(m.black));
        // The limited range: sRGB primaries under the same white.
        Colours const limited{xyY(0.64, 0.33, 0.2126 * m.white.v[1]), xyY(0.30, 0.60, 0.7152 * m.white.v[1]),
                              xyY(0.15, 0.06, 0.0722 * m.white.v[1]), m.white, Xyz{}};
        // Stored in every case, not only in the limited one, so a profile that picked this set
        // without being asked would show the wrong primaries. The luminance shares 0.2126, 0.7152
        // and 0.0722 add up to 1, the white's own luminance.
        data.setLimited109XYZ(toColour(limited.red), toColour(limited.green), toColour(limited.blue),
                              toColour(limited.white));
        for (auto* curve : {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve}) {
            curve->type = c.dataCurve;
            // The exponent 2.2 in millionths is set whatever the type; for L* and table curves the
            // type decides and the number must have no effect on the form.
            curve->formula = 2200000;
            // Entries run from 0 to 1000000 along a power of 2.4; with 256 entries, index 255
            // gives exactly the full value. A size of 0 skips the loop, so the divisor lutSize - 1
            // is not evaluated then.
            for (size_t i = 0; i < c.lutSize; ++i)
                curve->lut.push_back(static_cast<uint32_t>(std::lround(std::pow(i / double(c.lutSize - 1), 2.4) * 1e6)));
            curve->present = true;
        }
        tw::ProfilePolicy policy;
        policy.profileVersion.set(c.version);
        policy.toneCurve.set(c.toneCurve);
        policy.reflectBlackLevels.set(c.reflect);
        policy.createLuminanceTag.set(c.luminance);
        used = c.limited109 ? limited : m;

        // Cases of the same version share one file name and overwrite each other, so a profile
        // must be read before the next one is created.
        std::string const path = dir_ / (std::string(c.name).substr(0, 2) + ".icc");
        std::string const gamma = c.gamma;
        int32_t result;
        // The two exports take the mode's gamma in different objects, a target setting for
        // calibration and a parameter setting for standard modes; the profile data and the policy
        // are the same for both.
        if (c.calibration) {
            tw::TargetSetting target;
            target.gamma.red.type = gamma.empty() ? "Formula" : gamma;
            target.gamma.pqHlgClipping = c.clipping;
            target.gamma.hlgSystemGamma = 120;
            target.gamma.present = true;
            target.writeHlgSystemGamma = true;
            if (c.limited109) target.optimizeForLimited109.set("true");
            if (c.gamut) {
                // DCI-P3 primaries in place of the measured ones.
                target.gamut = {6800, 3200, 2650, 6900, 1500, 600, "", 1, true};
                // Only the chromaticities count here, so the luminance of 100 is arbitrary. That
                // holds because this case does not reflect the black level; subtracting a black
                // share would need the real luminances. The white stays the measured one.
                used.red = xyY(0.68, 0.32, 100);
                used.green = xyY(0.265, 0.69, 100);
                used.blue = xyY(0.15, 0.06, 100);
            }
            result = tw::profile::CreateICCProfileForCAL(path.c_str(), data.toXMLString(true).c_str(),
                                                         policy.toXMLString(true).c_str(),
                                                         target.toXMLString(true).c_str(), c.tenBit);
        } else {
            tw::ParameterSetting parameter;
            parameter.gamma.type = gamma.empty() ? "Value" : "Fixed";
            parameter.gamma.value = 220;
            parameter.gamma.fixed = gamma;
            parameter.gamma.pqHlgClipping = c.clipping;
            parameter.gamma.hlgSystemGamma = 120;
            parameter.gamma.present = true;
            parameter.writeHlgSystemGamma = true;
            result = tw::profile::CreateICCProfileForSTD(path.c_str(), data.toXMLString(true).c_str(),
                                                         policy.toXMLString(true).c_str(),
                                                         parameter.toXMLString(true).c_str(), c.tenBit);
        }
        // A fatal assertion needs a void function, so the failure is only recorded here and the
        // reader stops when it cannot open the file.
        EXPECT_EQ(result, 0) << c.name;
        return path;
    }

    twtest::TempDir dir_;
    twtest::ScopedEnv env_;
};

// The colorant of one channel as the profile should hold it before its
// adaptation: the measured primary, less the black share when black levels
// are reflected (the black then comes from the curves).
void expectedPrimary(Xyz const& primary, Xyz const& white, Xyz const& black, bool reflect, double& x, double& y) {
    // The black share is the white scaled by the ratio of the luminances, not the measured black
    // itself. With a white of 100 and a black of 0.1 the ratio is 0.001, and a red of 21 drops to
    // 20.9 before its chromaticity is taken.
    Xyz p = primary;
    if (reflect) {
        double const o = black.v[1] / white.v[1];
        for (int k = 0; k < 3; ++k) p.v[k] -= o * white.v[k];
    }
    chromaticity(p, x, y);
}

// Little CMS keeps ownership of the tag it returns, so the value is copied and nothing is freed. A
// missing tag is recorded as a failure and read as zeros, which lets the remaining checks run.
cmsCIEXYZ readXyzTag(cmsHPROFILE p, cmsTagSignature sig) {
    auto const* tag = static_cast<cmsCIEXYZ const*>(cmsReadTag(p, sig));
    EXPECT_NE(tag, nullptr) << std::hex << sig;
    return tag ? *tag : cmsCIEXYZ{};
}

// The buffer starts out zeroed, so a text that the profile lacks comes back empty.
std::wstring lcmsText(cmsHPROFILE p, cmsInfoType info, char const* language, char const* country) {
    wchar_t text[512] = {};
    cmsGetProfileInfo(p, info, language, country, text, sizeof text / sizeof text[0]);
    return text;
}

TEST_F(ProfileReaders, LittleCmsReadsEveryForm) {
    // The trace adds the case name to each failure in the body, including those raised inside
    // create() and the small helpers.
    for (Case const& c : kCases) {
        SCOPED_TRACE(c.name);
        Colours used;
        std::string const path = create(c, used);
        cmsHPROFILE const p = cmsOpenProfileFromFile(path.c_str(), "r");
        ASSERT_NE(p, nullptr);
        bool const v4 = std::string(c.version) == "4.2";
        bool const hlg = std::string(c.gamma) == "HLG";
        EXPECT_NEAR(cmsGetProfileVersion(p), v4 ? 4.2 : 2.2, 1e-6);
        EXPECT_EQ(cmsGetDeviceClass(p), cmsSigDisplayClass);
        EXPECT_EQ(cmsGetColorSpace(p), cmsSigRgbData);
        EXPECT_EQ(cmsGetPCS(p), cmsSigXYZData);
        EXPECT_EQ(cmsGetHeaderManufacturer(p), 0x4D726C6Fu);  // "Mrlo"
        // The description: one text in version 2 (the ASCII part drops what
        // ASCII cannot hold), the same text for "en"/"US" and "ja"/"JP" in 4.
        std::wstring const desc = lcmsText(p, cmsInfoDescription, "en", "US");
        // Version 2 is held only to the beginning of the text, because its ASCII part loses the
        // last character; version 4 must give the full text in both languages.
        EXPECT_EQ(desc.rfind(L"TW2740X(71203001)_TW_User", 0), 0u);
        if (v4) {
            EXPECT_EQ(desc, L"TW2740X(71203001)_TW_User \u65E5");
            EXPECT_EQ(lcmsText(p, cmsInfoDescription, "ja", "JP"), desc);
        }
        EXPECT_EQ(lcmsText(p, cmsInfoCopyright, "en", "US").rfind(L"Copyright (c) 20", 0), 0u);

        cmsCIEXYZ const wtpt = readXyzTag(p, cmsSigMediaWhitePointTag);
        // Holds for both versions: the tag contains D50 even in version 2, and the measured white
        // can be recovered only through 'chad'.
        EXPECT_NEAR(wtpt.X, kD50[0], 1e-4);
        EXPECT_NEAR(wtpt.Y, kD50[1], 1e-4);
        EXPECT_NEAR(wtpt.Z, kD50[2], 1e-4);

        // 'chad' adapts the measured white, and any colour, as Bradford does.
        auto const* chad = static_cast<double const*>(cmsReadTag(p, cmsSigChromaticAdaptationTag));
        ASSERT_NE(chad, nullptr);
        // The white is scaled to a luminance of 1, since the adaptation depends on its colour and
        // not on its brightness.
        cmsCIEXYZ const source{used.white.v[0] / used.white.v[1], 1.0, used.white.v[2] / used.white.v[1]};
        cmsCIEXYZ const d50{kD50[0], kD50[1], kD50[2]};
        for (int j = 0; j < 3; ++j) {
            cmsCIEXYZ unit{j == 0 ? 1.0 : 0.0, j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0}, want{};
            // Adapting a unit vector along axis j yields column j of the adaptation matrix. The
            // tag stores the matrix row by row, so that column sits at indices j, 3 + j and 6 + j.
            ASSERT_TRUE(cmsAdaptToIlluminant(&want, &source, &d50, &unit));
            EXPECT_NEAR(chad[0 * 3 + j], want.X, 2e-4) << j;
            EXPECT_NEAR(chad[1 * 3 + j], want.Y, 2e-4) << j;
            EXPECT_NEAR(chad[2 * 3 + j], want.Z, 2e-4) << j;
        }

        // Colorants add up to D50 and, undone through 'chad', keep the
        // chromaticities of the colours they came from.
        double sum[3] = {};
        cmsTagSignature const colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        Xyz const* primaries[3] = {&used.red, &used.green, &used.blue};
        // Inverse of 'chad' by cofactors.
        double const* a = chad;
        // The colorants are stored already adapted to D50, so comparing them with the display's
        // primaries means going back through the inverse matrix.
        double const det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                           a[2] * (a[3] * a[7] - a[4] * a[6]);
        double const inv[9] = {(a[4] * a[8] - a[5] * a[7]) / det, (a[2] * a[7] - a[1] * a[8]) / det,
                               (a[1] * a[5] - a[2] * a[4]) / det, (a[5] * a[6] - a[3] * a[8]) / det,
                               (a[0] * a[8] - a[2] * a[6]) / det, (a[2] * a[3] - a[0] * a[5]) / det,
                               (a[3] * a[7] - a[4] * a[6]) / det, (a[1] * a[6] - a[0] * a[7]) / det,
                               (a[0] * a[4] - a[1] * a[3]) / det};
        for (int i = 0; i < 3; ++i) {
            cmsCIEXYZ const t = readXyzTag(p, colorants[i]);
            sum[0] += t.X;
            sum[1] += t.Y;
            sum[2] += t.Z;
            Xyz back;
            // Only the ratios of this result are used; its scale is relative to the white and
            // drops out in the chromaticity.
            for (int k = 0; k < 3; ++k) back.v[k] = inv[k * 3] * t.X + inv[k * 3 + 1] * t.Y + inv[k * 3 + 2] * t.Z;
            double gx, gy, ex, ey;
            chromaticity(back, gx, gy);
            // Follows the policy's flag even for a single gamma curve: the colorants lose the
            // black share there too, although such a curve has no place to carry it.
            expectedPrimary(*primaries[i], used.white, used.black, c.reflect, ex, ey);
            // An HLG mode's colorants are the emulation's full patches less its black.
            double const within = hlg ? 1e-2 : 1e-3;
            EXPECT_NEAR(gx, ex, within) << i;
            EXPECT_NEAR(gy, ey, within) << i;
        }
        if (!hlg) {
            // Three fixed-point colorants are added, so the slack is a little wider than for the
            // white point alone.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], kD50[k], 3e-4) << k;
        } else {
            // The system gamma dims saturated colours: R + G + B stays below the white.
            EXPECT_GT(sum[1], 0.5);
            EXPECT_LT(sum[1], 1.0);
        }

        // Curves: the form the policy asks for, the black level where reflected
        // (a single gamma carries none).
        double const e = c.reflect && c.entries != 0 ? used.black.v[1] / used.white.v[1] : 0.0;
        auto const* trc = static_cast<cmsToneCurve const*>(cmsReadTag(p, cmsSigRedTRCTag));
        ASSERT_NE(trc, nullptr);
        if (c.entries == 0) {
            // The estimate also tests the shape: Little CMS returns -1 when the curve strays from
            // a pure power by more than the given 0.01. The tolerance leaves room for the coarse
            // 8.8 fixed-point exponent of a gamma curve, 563 / 256 = 2.1992.
            EXPECT_NEAR(cmsEstimateGamma(trc, 0.01), 2.2, 2e-2);
        } else if (c.entries < 0) {
            // The profile's function type 2, Y = (a X + b)^g + c, is the third of Little CMS.
            EXPECT_EQ(cmsGetToneCurveParametricType(trc), 3);
            // Here a is 1 - e, b is 0 and c is e, so the scaling sits inside the power. With e =
            // 0.001 the curve reaches 0.999^2.2 + 0.001 = 0.9988 at full input and not 1.
            for (double x : {0.25, 0.5, 1.0})
                EXPECT_NEAR(cmsEvalToneCurveFloat(trc, float(x)), std::pow((1 - e) * x, 2.2) + e, 1e-5) << x;
        } else {
            EXPECT_EQ(cmsGetToneCurveEstimatedTableEntries(trc), static_cast<cmsUInt32Number>(c.entries));
            // 8-bit HLG curves are the emulation's ramps.
            if (!hlg || c.tenBit) {
                // A reflected black appears as the first table entry. The tolerance is just above
                // one step of a 16-bit table, 1 / 65535 or about 1.5e-5.
                EXPECT_NEAR(cmsEvalToneCurveFloat(trc, 0.0f), e, 2e-5);
            }
            EXPECT_NEAR(cmsEvalToneCurveFloat(trc, 1.0f), 1.0, 2e-5);
            std::string const form = c.dataCurve;
            if (form == "Formula" && std::string(c.gamma) != "HLG") {
                // In a table the scaling sits outside the power, unlike in the parametric form, so
                // the curve still ends at 1. With e = 0.001 the midpoint is 0.999 * 0.2176 + 0.001
                // = 0.2184. L* and the 2.4 table have other midpoints and are left out.
                EXPECT_NEAR(cmsEvalToneCurveFloat(trc, 0.5f), (1 - e) * std::pow(0.5, 2.2) + e, 2e-3);
            }
        }

        auto const* lumi = static_cast<cmsCIEXYZ const*>(cmsReadTag(p, cmsSigLuminanceTag));
        if (c.lumi == 0) {
            EXPECT_EQ(lumi, nullptr);
        } else {
            ASSERT_NE(lumi, nullptr);
            // The expected value has three forms: -1 means the white's own luminance, a number
            // above 100 is absolute, and a smaller one is a multiple of the white's luminance.
            // Thus 10000 is taken as it stands, while 9.92 is multiplied.
            double const want = c.lumi == -1 ? used.white.v[1] : c.lumi > 100 ? c.lumi : c.lumi * used.white.v[1];
            // The tag's signed 15.16 numbers cannot reach 32768, hence the cap. The tolerance is
            // relative, 1 percent of the expected luminance.
            EXPECT_NEAR(lumi->Y, std::min(want, 32767.0), 1e-2 * want);
        }

        EXPECT_EQ(cmsIsTag(p, cmsSigAToB0Tag) != 0, hlg);
        // The matrix and curves are usable: white maps to D50; the black
        // shows only where it is reflected.
        cmsHPROFILE const xyz = cmsCreateXYZProfile();
        // White must reach D50 under either intent. The transform is built anew for each one,
        // because Little CMS fixes the intent when it creates the transform.
        for (cmsUInt32Number intent : {INTENT_RELATIVE_COLORIMETRIC, INTENT_PERCEPTUAL}) {
            cmsHTRANSFORM const xf = cmsCreateTransform(p, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, intent, 0);
            ASSERT_NE(xf, nullptr) << intent;
            double const white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
            // A parametric curve of a reflected black ends at (1 - e)^g + e, short of 1.
            double const top = c.entries < 0 ? std::pow(1 - e, 2.2) + e : 1.0;
            double out[3] = {};
            cmsDoTransform(xf, white, out, 1);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], kD50[k] * top, 3e-3) << intent << " " << k;
            // Little CMS answers c, not 0^g + c, at exactly 0 of a parametric curve.
            if (intent == INTENT_RELATIVE_COLORIMETRIC && c.entries >= 0 && !hlg) {
                // Checked under the relative intent only: for version 4 profiles Little CMS
                // switches on black point compensation by itself under the perceptual intent,
                // which would move the black away from e.
                cmsDoTransform(xf, black, out, 1);
                EXPECT_NEAR(out[1], e, 3e-4);
            }
            cmsDeleteTransform(xf);
        }
        cmsCloseProfile(xyz);
        cmsCloseProfile(p);
    }
}

TEST_F(ProfileReaders, IccdumpReadsEveryForm) {
    // The tool is an outside program, so its absence skips the test and does not fail it; the
    // Little CMS test still covers the same cases.
    if (!onPath("iccdump")) GTEST_SKIP() << "iccdump is not on PATH";
    for (Case const& c : kCases) {
        SCOPED_TRACE(c.name);
        Colours used;
        std::string const path = create(c, used);
        bool const v4 = std::string(c.version) == "4.2";
        Dump d = iccdump(path);
        // This build of iccdump reads version 2 only; a version 4 profile is
        // then read once more with its header saying 2.2, where the tags of
        // types both versions share must read as they are.
        bool relabelled = false;
        if (v4 && d.text.find("V4 not supported") != std::string::npos) {
            std::string bytes = twtest::read_file(path);
            // Bytes 8 and 9 of an ICC header hold the version, with the major number in the first
            // and the minor one in the upper half of the second, so 02 20 reads as 2.2. The
            // changed bytes go to a second file and the created profile stays as it was.
            bytes[8] = 0x02;
            bytes[9] = 0x20;
            twtest::write_file(path + ".v2", bytes);
            d = iccdump(path + ".v2");
            relabelled = true;
        }
        EXPECT_EQ(d.status, 0) << d.text;
        // A relabelled copy reports the version that was written into it, so the real number of a
        // version 4 profile is checked here only if the tool reads it directly.
        EXPECT_EQ(d.header["Version"], relabelled || !v4 ? "2.2.0" : "4.2.0");
        EXPECT_EQ(d.header["Device Class"], "Display");
        EXPECT_EQ(d.header["Color Space"], "RGB");
        EXPECT_EQ(d.header["Conn. Space"], "XYZ");
        EXPECT_EQ(d.header["CMM"], "'MSFT'");
        EXPECT_EQ(d.header["Creator"], "'Mrlo'");
        EXPECT_EQ(d.header["Dev. Mnfctr."], "'Mrlo'");
        EXPECT_EQ(d.header["Platform"], "Microsoft");

        // Only what version 2 does not know may stay unread: the
        // multi-localised texts and parametric curves.
        for (auto const& [sig, tag] : d.tags) {
            bool const foreign = tag.type == "mluc" || tag.type == "para";
            // Works in both directions: a foreign type must be reported as unreadable, and a tag
            // of another type must not be.
            EXPECT_EQ(tag.body.find("Unable to read") != std::string::npos, foreign) << sig << ": " << tag.body;
        }
        // The first letter is left out so that both "Error" and "error", or "Warning" and
        // "warning", are caught.
        for (char const* bad : {"rror", "arning"}) EXPECT_EQ(d.text.find(bad), std::string::npos) << d.text;
        if (!v4) {
            EXPECT_NE(d.tags["desc"].body.find("TW2740X(71203001)_TW_User"), std::string::npos) << d.tags["desc"].body;
            EXPECT_NE(d.tags["cprt"].body.find("Copyright (c) 20"), std::string::npos) << d.tags["cprt"].body;
        } else {
            EXPECT_EQ(d.tags["desc"].type, "mluc");
            EXPECT_EQ(d.tags["cprt"].type, "mluc");
        }
        Xyz const wtpt = dumpXyz(d, "wtpt");
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(wtpt.v[k], kD50[k], 1e-4);
        // Nine elements are the full 3 by 3 adaptation matrix; its values are compared in the
        // Little CMS test.
        EXPECT_NE(d.tags["chad"].body.find("No. elements = 9"), std::string::npos);
        double sum[3] = {};
        for (char const* sig : {"rXYZ", "gXYZ", "bXYZ"}) {
            Xyz const t = dumpXyz(d, sig);
            for (int k = 0; k < 3; ++k) sum[k] += t.v[k];
        }
        // HLG is left out because its system gamma keeps the sum of the colorants below the white.
        if (std::string(c.gamma) != "HLG") {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], kD50[k], 3e-4) << k;
        }
        for (char const* sig : {"rTRC", "gTRC", "bTRC"}) {
            DumpTag const& trc = d.tags[sig];
            if (c.entries == 0) {
                size_t const at = trc.body.find("Curve is gamma of ");
                double gamma = 0;
                ASSERT_NE(at, std::string::npos) << sig << trc.body;
                ASSERT_EQ(std::sscanf(trc.body.c_str() + at, "Curve is gamma of %lf", &gamma), 1);
                // The exponent 2.2 becomes 563 of 256 parts, 2.19922, which is off by 0.0008 and
                // so within one step of 1 / 256.
                EXPECT_NEAR(gamma, 2.2, 1.0 / 256) << sig;  // an 8.8 fixed-point number
            } else if (c.entries < 0) {
                // The tool cannot read this type, so its presence is all that can be compared
                // here; the values are checked through Little CMS.
                EXPECT_EQ(trc.type, "para") << sig;
            } else {
                EXPECT_NE(trc.body.find("No. elements = " + std::to_string(c.entries)), std::string::npos)
                    << sig << trc.body.substr(0, 200);
            }
        }
        // Uses count() because indexing the map would insert an empty entry for a missing tag and
        // make it look present.
        EXPECT_EQ(d.tags.count("lumi"), c.lumi != 0 ? 1u : 0u);
        // Expected in each case, whatever the version, curve form or mode.
        EXPECT_EQ(d.tags["vcgt"].type, "vcgt");
        if (std::string(c.gamma) == "HLG") {
            EXPECT_EQ(d.tags["A2B0"].type, "mft2");
            EXPECT_NE(d.tags["A2B0"].body.find("CLUT resolution = 33"), std::string::npos);
        } else {
            // Outside HLG the matrix and curves describe the display completely, so a lookup table
            // must not be there to take their place.
            EXPECT_EQ(d.tags.count("A2B0"), 0u);
        }
    }
}

}  // namespace
