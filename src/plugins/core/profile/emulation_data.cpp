/*
 * Turns a request's JSON parameters into a filled 3D LUT record, and that record into JSON and
 * back. createEmulationData picks a route by "type"; each route takes the one process-wide lock
 * and runs its computation under it. A computation resolves its files to paths, sizes the record's
 * points to the monitor's grid, lets the library fill them, and passes the code through settle,
 * which drops the points of a failure. The JSON functions take no lock and work only on their
 * arguments. Records must start zeroed, because allocating first frees whatever the pointer holds.
 */
#include "profile/emulation_data.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "monitor/file_data.h"
#include "monitor/json_values.h"
#include "monitor/value_readers.h"
#include "runtime/work_folder.h"

namespace tw7 {
namespace {

using pocketjson::Value;

constexpr size_t kLutEntries = 256;

// A key left out of the request reads as empty text, which stagedInput takes as not given.
std::string text(Value const& params, char const* key) { return params[key].toString(std::string()); }

// Widened before multiplying, so the product is formed in size_t. A grid of 9 gives 9 * 9 * 9 * 3
// = 2187 values, the largest grid of 129 gives 6440067.
size_t pointValues(uint32_t gridCount) { return size_t(gridCount) * gridCount * gridCount * 3; }

// The computations share the library's working state and the work folder.
std::mutex& computationLock() {
    // A local static is built on first use, and the language makes that safe between threads. The
    // mutex is not recursive, so a function holding it must not call another that takes it.
    static std::mutex lock;
    return lock;
}

// The Base64 of the file at the path, or empty when it cannot be read.
std::string fileBase64(std::string const& path) {
    // A failed read is swallowed here because the same path still goes to the library, whose code
    // then reports the failure.
    try {
        return base64Encode(readFileData(Path(path)));
    } catch (...) {
        return std::string();
    }
}

// A path given, or the data staged in the work folder when only data is given.
struct Input {
    std::string path;
    // Null when a path was given. Otherwise it owns the scratch file, so the Input must outlive
    // the library call that reads the path.
    std::unique_ptr<ScratchFile> staged;
};

Input stagedInput(std::string const& path, std::string const& data, char const* stem, std::string const& suffix,
                  std::string* readBack) {
    Input input;
    // A path wins over data, which is then not even decoded. With both empty nothing is staged and
    // the empty path goes on to the library. Only this branch writes readBack; staged data leaves
    // the caller's text as it was.
    if (!path.empty() || data.empty()) {
        input.path = path;
        if (readBack) *readBack = fileBase64(path);
        return input;
    }
    input.staged = std::make_unique<ScratchFile>(stem, suffix, base64Decode(data));
    input.path = input.staged->path().string();
    return input;
}

// The CMM whose identifier is the text, else the first; 0 with none.
int32_t cmmNumber(std::string const& cmmID) {
    int32_t const count = LIBMIMIC_CMMGetCMMCount();
    if (count <= 0) return 0;
    std::vector<LIBMIMIC_CMMHandle> handles(size_t(count), 0);
    LIBMIMIC_CMMGetCMMInfos(handles.data(), count);
    // The fallback is set before the search, so an unknown or empty identifier still yields a
    // usable module.
    LIBMIMIC_CMMHandle chosen = handles[0];
    for (LIBMIMIC_CMMHandle handle : handles) {
        char const* id = LIBMIMIC_CMMGetCMMStringID(handle);
        // An identifier may be null, and comparing a std::string with a null pointer is undefined,
        // so the pointer is tested first.
        if (id && cmmID == id) {
            chosen = handle;
            break;
        }
    }
    return LIBMIMIC_CMMGetCMMIDForMIMIC(chosen);
}

// Allocates the points for the monitor's grid; false when it has none.
bool prepareGrid(std::string const& serial, std::string const& product, EmulationData& data) {
    uint16_t const grid = LIBMIMIC_GetNum3DLUTPoints(serial.c_str(), product.c_str());
    if (grid == 0) return false;
    // Also false for a grid above kMaxEmulationGridCount: 65535 is refused before any memory is
    // requested.
    return allocateEmulationPoints(data, grid);
}

// A failed computation keeps no points ("Unknown." counts as success).
int32_t settle(int32_t code, EmulationData& data) {
    // kEmulationUnknown is negative as an int32_t, so the sign alone would discard its points. The
    // grid count stays set after the free, so a reader must test the pointer as well.
    if (code < 0 && code != kEmulationUnknown) freeEmulationPoints(data);
    return code;
}

// The film file's extension as given, lower-cased; none when it holds more
// than letters and digits, so that no text of the page reaches the path.
std::string filmSuffix(std::string const& type) {
    std::string lower;
    for (char c : type) {
        // The cast matters because isalnum is undefined for negative char values. "CUBE" becomes
        // ".cube", while "cube/../../x" gives no suffix at its first slash.
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::string();
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.empty() ? std::string() : "." + lower;
}

int32_t profileComputation(std::string const& serial, std::string const& product, Value const& params,
                           EmulationData& data, std::string& emulationProfileData) {
    int32_t intent = 0;
    try {
        // Resolved before any file is staged, so a bad name costs nothing. The exception is turned
        // into a code here and does not reach the caller.
        intent = renderingIntentFromName(text(params, "renderingIntent"));
    } catch (std::invalid_argument const&) {
        return kEmulationInvalidArgument;
    }
    std::string const type = text(params, "type");
    bool const preserveRGB = params["preserveRGB"].toBool(false);
    int32_t const cmm = cmmNumber(text(params, "cmmID"));
    Input const monitorProfile = stagedInput(text(params, "monitorICCProfilePath"), text(params, "monitorICCProfileData"),
                                             "monprof", std::string(), nullptr);
    // Only the emulated profile is read back for the result; the monitor profile passes null
    // above. Both Inputs live until the return, which keeps their staged files in place during the
    // library call.
    Input const emulatedProfile =
        stagedInput(text(params, "emulationICCProfilePath"), text(params, "emulationICCProfileData"), "emuprof",
                    std::string(), &emulationProfileData);
    if (!prepareGrid(serial, product, data)) return kEmulationFailed;
    // createEmulationData has already filtered the type, so this catches direct callers of
    // createProfileEmulationData. The points exist by now, and settle frees them.
    if (type != "Profile" && type != "Device") return settle(kEmulationFailed, data);
    // preserveRGB alone chooses the computation. "Device" with preserveRGB false runs the same
    // library function as "Profile".
    auto const create = preserveRGB ? LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT
                                    : LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT;
    return settle(create(serial.c_str(), product.c_str(), monitorProfile.path.c_str(), emulatedProfile.path.c_str(),
                         intent, cmm, 0, &data),
                  data);
}

int32_t filmComputation(std::string const& serial, std::string const& product, Value const& params,
                        EmulationData& data, std::string& filmLUTData) {
    std::string const type = text(params, "type");
    // The suffix counts only for staged data; a given path keeps its own extension.
    Input const file = stagedInput(text(params, "filmLUTFilePath"), text(params, "filmLUTFileData"), "filmlutfile",
                                   filmSuffix(text(params, "filmLUTFileDataType")), &filmLUTData);
    if (!prepareGrid(serial, product, data)) return kEmulationFailed;
    if (type != "VerEvidLUT") return settle(kEmulationFailed, data);
    return settle(LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(serial.c_str(), product.c_str(),
                                                                             file.path.c_str(), 0, &data),
                  data);
}

// Split by arithmetic and not by copying memory, so the output is the same on any host: 0x1234 is
// written as 0x34, 0x12.
void writeLittleEndian(uint16_t const* points, size_t count, std::vector<uint8_t>& out) {
    out.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = uint8_t(points[i] & 0xFF);
        out[2 * i + 1] = uint8_t(points[i] >> 8);
    }
}

}  // namespace

bool allocateEmulationPoints(EmulationData& data, uint16_t gridCount) {
    freeEmulationPoints(data);
    // Cleared before the bound check, so a refusal leaves an empty record and not an old count
    // beside a null pointer.
    data.gridCount = 0;
    if (gridCount > kMaxEmulationGridCount) return false;
    data.gridCount = gridCount;
    // The trailing parentheses zero the values, so no uninitialised memory can be serialised.
    if (gridCount > 0) data.points = new uint16_t[pointValues(gridCount)]();
    return true;
}

void freeEmulationPoints(EmulationData& data) {
    delete[] data.points;
    // Nulling the pointer makes a second call harmless. That happens regularly: settle frees after
    // a failure and OwnedEmulationData frees again when destroyed.
    data.points = nullptr;
}

int32_t createEmulationData(std::string const& serial, std::string const& product, Value const& params,
                            EmulationData& data, std::string& emulationProfileData, std::string& filmLUTData) {
    // No lock is taken here, since the function chosen below locks for itself and a second lock on
    // the same thread would deadlock.
    std::string const type = text(params, "type");
    if (type == "Profile" || type == "Device")
        return createProfileEmulationData(serial, product, params, data, emulationProfileData, filmLUTData);
    if (type == "VerEvidLUT")
        return createFilmEmulationData(serial, product, params, data, emulationProfileData, filmLUTData);
    return kEmulationInvalidArgument;
}

int32_t createProfileEmulationData(std::string const& serial, std::string const& product, Value const& params,
                                   EmulationData& data, std::string& emulationProfileData, std::string&) {
    // Held until the computation returns, so staging, the library call and the removal of the
    // files form one unit.
    std::lock_guard lock(computationLock());
    return profileComputation(serial, product, params, data, emulationProfileData);
}

int32_t createFilmEmulationData(std::string const& serial, std::string const& product, Value const& params,
                                EmulationData& data, std::string&, std::string& filmLUTData) {
    std::lock_guard lock(computationLock());
    return filmComputation(serial, product, params, data, filmLUTData);
}

Value emulationDataToJson(EmulationData const& data) {
    Value lut(pocketjson::Type::Object);
    lut["red"] = json::fromDoubleArray(data.red, kLutEntries);
    lut["green"] = json::fromDoubleArray(data.green, kLutEntries);
    lut["blue"] = json::fromDoubleArray(data.blue, kLutEntries);
    Value out(pocketjson::Type::Object);
    out["lut"] = lut;
    out["lut3DGridCount"] = static_cast<long long>(data.gridCount);
    std::vector<uint8_t> bytes;
    // Both tests are needed, because a failed computation leaves a grid count without points.
    // "lut3D" is then still written, as the Base64 of no bytes.
    if (data.gridCount > 0 && data.points) writeLittleEndian(data.points, pointValues(data.gridCount), bytes);
    out["lut3D"] = base64Encode(bytes);
    return out;
}

int32_t emulationDataFromJson(Value const& lutData, EmulationData& data) {
    std::vector<uint8_t> const bytes = base64Decode(lutData["lut3D"].toString(std::string()));
    int32_t const gridCount = lutData["lut3DGridCount"].toInt(0);
    // The range is checked before the casts below, where -1 would turn into a huge unsigned count.
    // All checks come before the first write, so refused input leaves the record untouched.
    if (gridCount < 0 || gridCount > kMaxEmulationGridCount) return kEmulationInvalidArgument;
    if (gridCount > 0 && bytes.size() != pointValues(uint32_t(gridCount)) * 2) return kEmulationInvalidArgument;
    Value const& lut = lutData["lut"];
    json::toDoubleArray(lut["red"], data.red, kLutEntries);
    json::toDoubleArray(lut["green"], data.green, kLutEntries);
    json::toDoubleArray(lut["blue"], data.blue, kLutEntries);
    allocateEmulationPoints(data, uint16_t(gridCount));
    // Joins the low byte first: 0x34 and 0x12 give 0x34 | 0x12 << 8 = 0x1234. The size check above
    // guarantees that 2 * i + 1 stays inside the bytes.
    for (size_t i = 0; gridCount > 0 && i < pointValues(uint32_t(gridCount)); ++i)
        data.points[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return 0;
}

Value emulationResultJson(EmulationData const& data, std::string const& emulationProfileData,
                          std::string const& filmLUTData) {
    Value out(pocketjson::Type::Object);
    if (!emulationProfileData.empty()) out["emulationICCProfileData"] = emulationProfileData;
    if (!filmLUTData.empty()) out["filmLUTFileData"] = filmLUTData;
    out["lutData"] = emulationDataToJson(data);
    return out;
}

int32_t renderingIntentFromName(std::string const& name) {
    // The position is the number handed to the library, following the ICC numbering of intents, so
    // the order must not change. The match is exact, including case.
    static char const* const kNames[] = {"Perceptual", "Relative", "Saturation", "Absolute"};
    for (int32_t i = 0; i < 4; ++i)
        if (name == kNames[i]) return i;
    throw std::invalid_argument("Invalid rendering intent");
}

}  // namespace tw7
