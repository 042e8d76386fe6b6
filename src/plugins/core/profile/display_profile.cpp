/*
 * Builds a matrix and curve ICC profile in an IccWrap handle from measured colours, then saves it
 * and returns its bytes as base64. createDisplayProfile looks up the five measured colours,
 * refuses unusable ones, and writes header, texts, adaptation, luminance, colorants and curves in
 * turn. correctPrimaries runs between the measurements and the colorant tags, so that the three
 * colorants add up to the white. IccWrap failures become BridgeResultErrors through check, and the
 * handle is closed on every way out.
 */
#include "profile/display_profile.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <iccwrap/IccWrap.h>

#include "bridge/bridge_result.h"
#include "monitor/chromaticity_checks.h"
#include "monitor/colour_json.h"
#include "monitor/icc_copyright.h"
#include "monitor/matrix.h"
#include "monitor/measured_primaries.h"
#include "monitor/value_readers.h"
#include "profile/hlg_tags.h"
#include "profile/profile_data.h"
#include "profile/profile_files.h"
#include "runtime/logger.h"
#include "runtime/work_folder.h"

namespace tw7::icc {
namespace {

using pocketjson::Value;

[[noreturn]] void profileError(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "IccProfileError", message);
}

void check(IccProfError result, char const* message) {
    if (result != IccProfSuccess) profileError(message);
}

uint32_t sig(char const* text) { return IccProfStrToSig(text); }

// Packs two letters with the first in the high byte: "en" becomes 0x656E.
uint32_t code16(char const* two) { return uint32_t(uint8_t(two[0])) << 8 | uint8_t(two[1]); }

// The tolerance of 1e-16 asks for practically exact drive levels. A level that was not measured
// ends up as a zero colour, which the caller's test for white and primaries relies on.
colour measured(Value const& list, double r, double g, double b) {
    return monitor::colorFromJson(json::findMeasurementByRGB(list, r, g, b, 1e-16)["XYZ"]);
}

// Closes the handle however the build ends.
struct Handle {
    // 0 means no handle was made, so a failed IccProfCreate leaves nothing to close.
    int32_t id = 0;
    ~Handle() {
        if (id != 0) IccProfClose(id);
    }
};

void writeHeaderAndTexts(int32_t h, std::string const& version, std::string const& description,
                         std::string const& copyright) {
    check(IccProfSetCMMType(h, sig("MSFT")), "Failed to set CMM type.");
    check(IccProfSetPlatform(h, sig("MSFT")), "Failed to set platform.");
    check(IccProfSetProfClass(h, sig("mntr")), "Failed to set profile class.");
    check(IccProfSetColorSpace(h, sig("RGB ")), "Failed to set color space.");
    check(IccProfSetPCS(h, sig("XYZ ")), "Failed to set PCS.");
    check(IccProfSetCurrentDateTime(h), "Failed to set current date time.");
    check(IccProfSetFlags(h, 0, 0), "Failed to set flags.");
    check(IccProfSetManufacturer(h, sig("Mrlo")), "Failed to set manufacturer.");
    check(IccProfSetModel(h, 0), "Failed to set model.");
    check(IccProfSetAttributes(h, 0, 0, 0, 0), "Failed to set attributes.");
    check(IccProfSetRenderingIntent(h, 0), "Failed to set rendering intent.");
    check(IccProfSetCreator(h, sig("Mrlo")), "Failed to set creator.");
    // Any other version text, an empty one included, gives a 4.2 profile.
    bool const v2 = version == "2.2";
    check(IccProfSetVersion(h, v2 ? 2.2 : 4.2), "Failed to set version.");
    if (v2) {
        // The v2 description goes in as ANSI text, while the v4 tags below take the UTF-8 text as
        // it is, once for each of two locales.
        check(IccProfV2SetDESCtag(h, Utf8ToAnsi(description).c_str()), "Failed to set v2 DESC tag.");
        check(IccProfV2SetCPRTtag(h, copyright.c_str()), "Failed to set v2 CPRT tag.");
        return;
    }
    check(IccProfV4SetDESCtagUTF8(h, code16("en"), code16("US"), description.c_str()), "Failed to set v4 DESC tag.");
    check(IccProfV4SetDESCtagUTF8(h, code16("ja"), code16("JP"), description.c_str()), "Failed to set v4 DESC tag.");
    check(IccProfV4SetCPRTtag(h, code16("en"), code16("US"), copyright.c_str()), "Failed to set v4 CPRT tag.");
}

std::vector<uint8_t> profileBytes(int32_t h) {
    uint32_t size = 0;
    // An empty vector stands for any failure here; the caller turns it into the save error.
    if (IccProfGetSize(h, &size) != IccProfSuccess || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (IccProfGetBytes(h, bytes.data(), int32_t(size)) != IccProfSuccess) return {};
    return bytes;
}

[[noreturn]] void saveError() {
    throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to save ICC Profile.");
}

}  // namespace

Value createDisplayProfile(Value const& data, json::ProfilePolicy const& policy,
                           json::ProfileDestination const& destination, std::string const& fileName,
                           std::string const& description, bool noFile, double factor) {
    // Built from the description, while a saved profile is named by fileName; this path is the
    // answer when noFile is set.
    Path const wouldBe = profilePath(destination, description);
    std::string const copyright = copyrightText();
    Value const& list = data["measuredXYZs"];
    colour red = measured(list, 1, 0, 0), green = measured(list, 0, 1, 0), blue = measured(list, 0, 0, 1);
    colour const white = measured(list, 1, 1, 1), black = measured(list, 0, 0, 0);
    // White is needed as the source of the adaptation and as the divisor of the black ratio. A
    // zero black is accepted, since it just means a ratio of 0.
    if (monitor::isZeroColor(white) ||
        (monitor::isZeroColor(red) && monitor::isZeroColor(green) && monitor::isZeroColor(blue)))
        profileError("Invalid RGBW data.");

    // Declared outside the try block, so its destructor closes the profile after success and after
    // either catch.
    Handle handle;
    check(IccProfCreate(&handle.id), "Cannot create handle.");
    int32_t const h = handle.id;
    try {
        writeHeaderAndTexts(h, policy.profileVersion(), description, copyright);
        double chad[9] = {};
        // The matrix describes the step from the measured white to D50, and the white point tag
        // below is D50 itself, as the PCS expects.
        check(IccProfGetChromaticAdaptationTransformsByBradford(white.X, white.Y, white.Z, chad),
              "Failed to get chromatic adaption transforms.");
        check(IccProfSetCHADtag(h, chad), "Failed to set CHAD tag.");
        check(IccProfSetWTPTtag(h, 0.9642, 1.0, 0.8249), "Failed to set WTPT tag.");

        // A white of 400 with factor 2.5 gives 1000; with factor 0 it stays 400; with factor 100
        // the product of 40000 is cut to 32767 below.
        double luminance = std::fabs(factor) < kNoLuminanceFactor ? white.Y : white.Y * factor;
        // 'lumi' holds no more, whether or not a factor made it this bright.
        if (luminance > kMaxLuminance) {
            luminance = kMaxLuminance;
            ShareLogger::Instance().log(kLogInfo, "Overwrite the luminance value with the maximum luminance value.");
        }
        check(IccProfSetLUMItag(h, 0, luminance, 0), "Failed to set LUMI tag.");

        double ratio = 0.0;
        if (policy.reflectBlackLevels()) {
            ratio = black.Y / white.Y;
            // Written as a negation so that NaN, as from 0/0, becomes 0 along with negative
            // ratios. A black of 0.4 under a white of 200 gives 0.002.
            if (!(ratio >= 0)) ratio = 0.0;
        }
        // Must run before the loop below, which reads the corrected colours through its pointers.
        correctPrimaries(red, green, blue, white, ratio);
        using Setter = IccProfError (*)(int32_t, double, double, double);
        struct Channel {
            colour const* c;
            Setter set;
            char const* message;
        } const channels[3] = {{&red, IccProfSetRedXYZtag, "Failed to set red XYZ tag."},
                               {&green, IccProfSetGreenXYZtag, "Failed to set green XYZ tag."},
                               {&blue, IccProfSetBlueXYZtag, "Failed to set blue XYZ tag."}};
        for (Channel const& ch : channels) {
            double x = 0, y = 0, z = 0;
            check(IccProfMeasuredXYZToAdaptedXYZByBradford(ch.c->X, ch.c->Y, ch.c->Z, 0, 0, 0, white.X, white.Y,
                                                           white.Z, &x, &y, &z),
                  ch.message);
            check(ch.set(h, x, y, z), ch.message);
        }
        // Set ahead of the HLG and curve tags; the tests expect vcgt, A2B0 and rTRC in that order.
        check(IccProfSetVCGTTagLiner(h), "Failed to set VCGT tag linear.");

        Value const& hlg = data["hlgSystemGamma"];
        // A gamma given as text, zero or a negative number adds no LUT tags.
        if (hlg.isNumber() && hlg.toDouble(0.0) > 0) {
            Value const& src = data["src"];
            colour const colours[5] = {monitor::colorFromJson(src["redXYZ"]), monitor::colorFromJson(src["greenXYZ"]),
                                       monitor::colorFromJson(src["blueXYZ"]), monitor::colorFromJson(src["whiteXYZ"]),
                                       monitor::colorFromJson(src["blackXYZ"])};
            appendHlgLutTags(h, hlg.toDouble(0.0), colours, policy.reflectBlackLevels());
        }
        char const* const trcMessages[3] = {"Failed to set red TRC tag.", "Failed to set green TRC tag.",
                                            "Failed to set blue TRC tag."};
        for (int32_t channel = 0; channel < 3; ++channel)
            if (setToneCurveTag(h, channel, data["trc"]) != IccProfSuccess) profileError(trcMessages[channel]);

        Path path = wouldBe;
        if (noFile) {
            // Only a scratch copy, removed again: the bytes are the answer.
            ScratchFile const scratch("tempprof", "", {});
            if (IccProfSaveUTF8(h, scratch.path().string().c_str()) != IccProfSuccess) saveError();
        } else {
            std::optional<Path> const written = saveWithRotation(
                destination, fileName, [h](Path const& p) { return IccProfSaveUTF8(h, p.string().c_str()) == 0; });
            if (!written) saveError();
            // The path really written replaces the expected one, as its name comes from fileName
            // and the rotation.
            path = *written;
        }
        // Read from the handle and not from the file, so both branches answer alike; the scratch
        // copy is already gone here.
        std::vector<uint8_t> const bytes = profileBytes(h);
        if (bytes.empty()) saveError();

        Value answer(pocketjson::Type::Object);
        answer["path"] = path.string();
        answer["data"] = base64Encode(bytes);
        answer["profileVersion"] = policy.profileVersion();
        answer["toneCurve"] = policy.toneCurve();
        answer["reflectBlackLevels"] = policy.reflectBlackLevels();
        return answer;
    } catch (BridgeResultError const&) {
        // Keeps the name and message of errors raised above; without this clause the catch-all
        // would turn them into "InternalError".
        throw;
    } catch (...) {
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Unexpected error.");
    }
}


// The columns of M are the primaries. S solves M * S = white * (1 + 2a), so the scaled columns D
// add up to that enlarged white. Each row of k sums to 1 + 2a, so multiplying by its inverse
// divides the column sum by 1 + 2a again and the result adds up to the white. With a = 0.05 and a
// white Y of 100, D sums to 110 and P to 100. The primaries must be linearly independent, or M has
// no inverse.
void correctPrimaries(colour& red, colour& green, colour& blue, colour const& white, double a) {
    // Copies the values first, because the loop at the end overwrites the same colours.
    double const m[9] = {red.X, green.X, blue.X, red.Y, green.Y, blue.Y, red.Z, green.Z, blue.Z};
    Matrix const M(m);
    Matrix w(3, 1);
    w(0, 0) = white.X * (1 + 2 * a);
    w(1, 0) = white.Y * (1 + 2 * a);
    w(2, 0) = white.Z * (1 + 2 * a);
    Matrix const S = M.inverse() * w;
    Matrix const D = M * Matrix::diagonal(S(0, 0), S(1, 0), S(2, 0));
    double const k[9] = {1, a, a, a, 1, a, a, a, 1};
    Matrix const P = D * Matrix(k).inverse();
    colour* const primaries[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c) {
        primaries[c]->X = P(0, c);
        primaries[c]->Y = P(1, c);
        primaries[c]->Z = P(2, c);
    }
}

}  // namespace tw7::icc
