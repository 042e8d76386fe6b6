/*
 * Reads and writes single monitor properties through libmmc and turns the results into plain
 * values, JSON or lists. Most functions follow one pattern: ask whether the feature is supported
 * where that matters, call libmmc, and let mmCheck raise a monitor error that names the operation.
 * Counts reported by the device are bounded before they size a buffer. The sync signal functions
 * build on one another: a count, then the list, then a mapping laid over that list, and last the
 * write of the whole list.
 */
#include "monitor/monitor_queries.h"

#include <array>
#include <string_view>

#include "bridge/bridge_result.h"
#include "libmmc_correlation.h"
#include "libmmc_device_resources.h"
#include "monitor/mmc.h"
#include "monitor/value_readers.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr std::array<std::string_view, 2> kG5Models = {"TW24G5", "TW27G5"};
// The cast makes these codes negative, which is what marks a failure in the tests below.
constexpr int32_t kUnknown = static_cast<int32_t>(0x80000006u);
constexpr int32_t kUnsupported = static_cast<int32_t>(0x80000007u);
constexpr size_t kMediaLutEntries = 256;

// Points per axis of the largest media-emulation 3D LUT taken (6 bytes a point).
constexpr uint32_t kMaxGridPoints = 65;

// Used by setColorMatrix alone. kUnknown is let through, so a call answering with it counts as
// done.
void check(int32_t code) {
    if (code < 0 && code != kUnknown) throw MmErrorException(code);
}

void mmCheck(int32_t code, char const* operation) { checkMmErrorAs(code, "MonitorMmError", operation); }

// The monitor's record count, bounded so a wrong answer never becomes a huge
// list.
uint32_t syncSignalCount(std::string const& serial, std::string const& product) {
    // With a null buffer the call only reports how many records there are.
    uint32_t count = 0;
    mmCheck(MmCtrlGetSyncSignalV2Settings(serial.c_str(), product.c_str(), nullptr, &count),
            "Get sync signal V2 settings count.");
    return checkBound(count, kMaxEnumeration, "Get sync signal V2 settings count.");
}

}  // namespace

bool isG5Model(std::string const& product) {
    for (std::string_view m : kG5Models)
        if (m == product) return true;
    return false;
}

// Reports failure through the returned code, 0 meaning success, so the caller chooses the error to
// raise. Being noexcept, it would end the process on any exception other than the one caught here.
int32_t setColorMatrix(std::string const& serial, std::string const& product, double const* matrix) noexcept {
    try {
        uint16_t count = 0;
        check(MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &count));
        // Picks the middle matrix: a count of 3 gives slot 1, and 1 or 2 give slot 0. A count of 0
        // also gives 0, because -1 / 2 rounds toward zero.
        int32_t const slot = (int32_t(count) - 1) / 2;
        check(MmCtrlSetColorMatrix32(serial.c_str(), product.c_str(), uint32_t(uint16_t(slot)), matrix));
        return 0;
    } catch (MmErrorException const& e) {
        return e.code();
    }
}

bool getXyzFormat(std::string const& serial, std::string const& product) {
    // An unsupported format is an ordinary false here, while a failed read on a supporting monitor
    // is an error.
    if (MmCtrlSupportedXYZFormat(serial.c_str(), product.c_str()) == 0) return false;
    int32_t value = 0;
    mmCheck(MmCtrlGetXYZFormat(serial.c_str(), product.c_str(), &value), "Get XYZ format.");
    return value != 0;
}

std::string getEvnPriority(std::string const& serial, std::string const& product) {
    // The starting value is the answer for a monitor without the feature, which therefore reports
    // "Uniformity".
    MmCtrlEVNPriority value = 1;
    if (MmCtrlSupportedEVNPriority(serial.c_str(), product.c_str()) != 0)
        mmCheck(MmCtrlGetEVNPriority(serial.c_str(), product.c_str(), &value), "Get EVN priority.");
    return value == 2 ? "Brightness" : "Uniformity";
}

void setEvnPriority(std::string const& serial, std::string const& product, std::string const& priority) {
    BridgeCheckRequestCondition(priority == "Brightness" || priority == "Uniformity",
                                "EVN priority string is invalid.");
    // Skips a write that would change nothing. On a monitor without the feature the current answer
    // is "Uniformity", so that request ends here, while "Brightness" goes on to the write.
    if (priority == getEvnPriority(serial, product)) return;
    checkMmError(MmCtrlSetEVNPriority(serial.c_str(), product.c_str(), priority == "Brightness" ? 2 : 1),
                 "Set EVN priority.");
}

PrimaryColours getSystemChromaticity(std::string const& serial, std::string const& product) {
    PrimaryColours colours{};
    mmCheck(MmCtrlGetSystemChromaticity(serial.c_str(), product.c_str(), &colours), "Get system chromaticity.");
    return colours;
}

pocketjson::Value getUsageTime(std::string const& serial, std::string const& product) {
    MmCtrlUsageTime time{};
    mmCheck(MmCtrlGetUsageTime(serial.c_str(), product.c_str(), &time), "Get usage time.");
    pocketjson::Value out;
    out["hour"] = time.hours;
    out["minute"] = time.minutes;
    return out;
}

pocketjson::Value getMaxCandela(std::string const& serial, std::string const& product) {
    // Null stands for an unsupported feature, which keeps it apart from a measured number.
    if (MmCtrlSupportedMaxCandela(serial.c_str(), product.c_str()) == 0) return {};
    double candela = 0.0;
    mmCheck(MmCtrlGetMaxCandela(serial.c_str(), product.c_str(), &candela), "Get max candela.");
    return pocketjson::Value(candela);
}

// Never raises an error itself: a bit depth that cannot be read, or a size that makes no sense,
// falls back to 256. getFrontLutMaxRawValue uses the same bit depth but does raise.
uint32_t getFrontLutSize(std::string const& serial, std::string const& product) {
    MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
    if (MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth) < 0) return 256;
    // The size comes back in place of a status: a negative one is a failure,
    // and one beyond any LUT is taken as one too.
    uint32_t const size = MmCtrlGetFrontLUTSize(serial.c_str(), product.c_str(), depth);
    // A status such as 0x80000007 is a huge unsigned number but negative as int32_t, so the first
    // test catches it. A size of 0 is passed on as it is.
    return static_cast<int32_t>(size) < 0 || size > kMaxLutEntries ? 256 : size;
}

uint32_t getFrontLutMaxRawValue(std::string const& serial, std::string const& product) {
    MmCtrlBitDepth depth = static_cast<MmCtrlBitDepth>(-1);
    mmCheck(MmCtrlGetNativeLUTBitDepth(serial.c_str(), product.c_str(), &depth), "Get input bit-depth of LUT.");
    uint32_t value = 0;
    mmCheck(MmCtrlGetFrontLUTMaxRawValue(serial.c_str(), product.c_str(), depth, &value), "Get Front LUT max size.");
    return value;
}

uint32_t getCalibrationDataRecordCount(std::string const& serial, std::string const& product) {
    uint32_t size = 0, count = 0;
    // The call fills both numbers, but only the record count is returned.
    mmCheck(MmCtrlFSGetCalDataSize(serial.c_str(), product.c_str(), &size, &count),
            "Get monitor record size and count.");
    return count;
}

colour getD65CrtColor(std::string const& serial, std::string const& product) {
    colour c{};
    mmCheck(MmCtrlGetD65CRTColor(serial.c_str(), product.c_str(), &c), "Get D65 (CRT) color.");
    return c;
}

// Collects the three channel curves and the 3D grid into one JSON value. Everything is read before
// the output is built, so a failure at any read yields an error and no partial result.
pocketjson::Value getMediaEmulationLuts(std::string const& serial, std::string const& product) {
    std::vector<double> channels[3];
    for (auto& c : channels) c.assign(MMC_MEDIA_EMU_1DLUT_SIZE, 0.0);
    mmCheck(MmCtrlGetMediaEmu1DLUT(serial.c_str(), product.c_str(), channels[0].data(), channels[1].data(),
                                   channels[2].data()),
            "Get media emulation 1d lut.");
    uint16_t const n = MmCtrlGetMediaEmu3DLUTGridCount(serial.c_str(), product.c_str());
    if (n == 0) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Invalid 3d lut count.");
    // The buffer grows with the cube of the count.
    checkBound(n, kMaxGridPoints, "Get media emulation 3d lut.");
    // Six bytes for each of n * n * n points: 17 points per axis take 29478 bytes, and the limit
    // of 65 takes 1647750. Starting from size_t keeps the product from being computed in int.
    std::vector<uint8_t> grid(size_t(n) * n * n * 6, 0);
    mmCheck(MmCtrlGetMediaEmu3DLUTDirect(serial.c_str(), product.c_str(), grid.data(), n),
            "Get media emulation 3d lut.");

    pocketjson::Value out;
    char const* names[3] = {"red", "green", "blue"};
    for (size_t c = 0; c < 3; ++c) {
        pocketjson::Value lut;
        lut.setType(pocketjson::Type::Array);
        // Keeps every fourth sample, so 256 values come from indices 0, 4, 8 up to 1020. The curve
        // buffers must hold at least 1021 entries for this.
        for (size_t k = 0; k < kMediaLutEntries; ++k) lut.push_back(channels[c][4 * k]);
        out["lut"][names[c]] = lut;
    }
    out["lut3DGridCount"] = int(n);
    // The grid travels as base64 text of the raw bytes, with the grid count beside it so a reader
    // can work out the layout's size.
    out["lut3D"] = base64Encode(grid);
    return out;
}

std::vector<PrimaryColours> getSystemChromaticities(std::string const& serial, std::string const& product) {
    uint32_t const count = MmCtrlGetSystemChromaticityAllCount(serial.c_str(), product.c_str());
    // A count of zero is turned into the unsupported code, so the caller gets an error rather than
    // an empty list.
    if (count == 0) mmCheck(kUnsupported, "Connected monitor is not supported system chromaticities.");
    // The bound is tested before the vector is sized, so an absurd count raises an error instead
    // of a huge allocation.
    std::vector<PrimaryColours> records(checkBound(count, kMaxEnumeration, "Get system chromaticities."));
    mmCheck(MmCtrlGetSystemChromaticityAll(serial.c_str(), product.c_str(), records.data(), count),
            "Get system chromaticities.");
    return records;
}

// Works out the luminance of each primary from the chromaticities, then converts all four colours
// to XYZ. The argument is taken by value, so the caller's record stays as it was.
PrimaryColours fillSystemChromaticityXyz(PrimaryColours colours) {
    ColourMatrix* matrix = nullptr;
    colour const red = colours.red, green = colours.green, blue = colours.blue, white = colours.white;
    mmCheck(Colour_GetMatrix(&matrix, COLOUR_MATRIX_RGB_TO_XYZ, &red, &green, &blue, &white),
            "Get RGB to XYZ matrix.");
    // The matrix goes back also when a later step throws.
    struct Release {
        // Holds the address of the pointer rather than its value, so the destructor acts on what
        // the pointer is at the end and does nothing if it is null by then.
        ColourMatrix** matrix;
        ~Release() {
            if (*matrix) Colour_ReleaseMatrix(matrix);
        }
    } release{&matrix};
    colours.white.Y = 1.0;
    // Row 1 of an RGB to XYZ matrix is Y, with columns for red, green and blue. For Rec. 709
    // primaries and a D65 white of Y 1, these are about 0.2126, 0.7152 and 0.0722, which add up to
    // the white's 1.
    mmCheck(Colour_GetMatrixValue(&colours.red.Y, matrix, 1, 0), "Get red Y value.");
    mmCheck(Colour_GetMatrixValue(&colours.green.Y, matrix, 1, 1), "Get green Y value.");
    mmCheck(Colour_GetMatrixValue(&colours.blue.Y, matrix, 1, 2), "Get blue Y value.");
    // Converts each colour in place, so all four Y values must be set before this loop.
    for (colour* c : {&colours.white, &colours.red, &colours.green, &colours.blue}) Colour_Yxy2XYZ_UsingOneStruct(c);
    // The normal path releases here so that a failure is reported; the destructor above drops the
    // code because it may run during another exception.
    mmCheck(Colour_ReleaseMatrix(&matrix), "Release RGB to XYZ matrix.");
    return colours;
}

std::map<int32_t, std::string> const& syncSignalKindNames() {
    // Built once on first use and shared afterwards. The names are the keys accepted in
    // colorModeMapping, so renaming one changes what requests may contain.
    static std::map<int32_t, std::string> const names = {
        {0, "SdrBt709"}, {1, "SdrOther"}, {2, "PqBt2020"}, {3, "PqOther"},
        {4, "HlgBt2020"}, {5, "HlgOther"}, {6, "OtherOther"},
    };
    return names;
}

std::vector<SyncSignalV2Setting> getSyncSignalV2Settings(std::string const& serial, std::string const& product) {
    // Asks for the count first so the buffer fits, then passes the same variable to the call that
    // fills the records.
    uint32_t count = syncSignalCount(serial, product);
    std::vector<SyncSignalV2Setting> settings(count, SyncSignalV2Setting{});
    if (count == 0) return settings;
    mmCheck(MmCtrlGetSyncSignalV2Settings(serial.c_str(), product.c_str(), settings.data(), &count),
            "Get sync signal V2 settings.");
    return settings;
}

void writeSyncSignalV2Settings(std::string const& serial, std::string const& product,
                               std::vector<SyncSignalV2Setting> const& settings) {
    // The count is read again from the monitor instead of trusting the list's length, since the
    // write covers the full set. With no records there is nothing to write, and the call returns
    // without an error.
    uint32_t const count = syncSignalCount(serial, product);
    if (count == 0) return;
    if (settings.size() != count)
        throw BridgeResultError(
            BridgeStatusInternalError, "InternalError",
            "The size of settings is different from the actual settings size obtained from the monitor.");
    mmCheck(MmCtrlSetSyncSignalV2Settings(serial.c_str(), product.c_str(), settings.data(), count),
            "Set sync signal V2 settings.");
}

namespace {

// The monitor's list with the mapping laid over it; every test of the
// mapping, reading only.
std::vector<SyncSignalV2Setting> mappedSyncSignalV2Settings(std::string const& serial, std::string const& product,
                                                           pocketjson::Value const& settings) {
    BridgeCheckRequestCondition(settings.isObject() && settings.hasKey("colorModeMapping"),
                                "syncSignalV2Settings must contain colorModeMapping.");
    pocketjson::Value const& mapping = settings["colorModeMapping"];
    // The mapping names kinds by key: only an object can.
    BridgeCheckRequestCondition(mapping.isObject(), "colorModeMapping must be an object.");
    std::vector<SyncSignalV2Setting> list = getSyncSignalV2Settings(serial, product);
    // With no records on the monitor the keys and values are not examined, so even an unknown name
    // passes.
    if (list.empty()) return list;
    // For example {"PqBt2020": 3} finds kind 2 and sets the mode of the first record of that kind
    // to 3; records not named keep the mode the monitor reported. Only the local list changes, so
    // a refusal at a later key leaves the monitor untouched.
    for (auto const& [key, value] : mapping.object()) {
        // The known kinds run from 0 to 6, so -1 can stand for a name that was not found.
        int32_t kind = -1;
        for (auto const& [k, name] : syncSignalKindNames())
            if (name == key) kind = k;
        BridgeCheckRequestCondition(kind != -1, "colorModeMapping contains unknown metadata.");
        BridgeCheckRequestCondition(value.isNumber(), "colorModeMapping value must be number.");
        SyncSignalV2Setting* target = nullptr;
        for (auto& s : list)
            if (s.kind == kind) {
                target = &s;
                break;
            }
        // A known name is refused as well when the monitor's list has no record of that kind.
        BridgeCheckRequestCondition(target != nullptr, "colorModeMapping contains unknown metadata.");
        target->mode = static_cast<int32_t>(value.toUInt(0));
    }
    return list;
}

}  // namespace

void checkSyncSignalV2Settings(std::string const& serial, std::string const& product,
                               pocketjson::Value const& settings) {
    // The list is dropped; what matters is whether building it throws. It still reads the monitor,
    // because the keys are tested against its records.
    mappedSyncSignalV2Settings(serial, product, settings);
}

void setSyncSignalV2Settings(std::string const& serial, std::string const& product,
                             pocketjson::Value const& settings) {
    std::vector<SyncSignalV2Setting> const list = mappedSyncSignalV2Settings(serial, product, settings);
    // An empty list means the monitor has no records, so there is nothing to send. Otherwise the
    // full list goes out, including records the mapping did not name.
    if (!list.empty()) writeSyncSignalV2Settings(serial, product, list);
}

}  // namespace tw7::monitor
