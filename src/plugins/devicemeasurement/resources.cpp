/*
 * Serves the device measurement resources: patch lists for a setting, a check of finished
 * measurements, the measurement run and the short run before it that proposes a setting. Both runs
 * borrow a sensor through SensorLoan, measure on the one DeviceMeasurementServer instance, and
 * send progress as events through DMDelegate; their Delete methods cancel on that same instance.
 * Premeasure feeds its results to the emulation library to choose a setting, then asks the patch
 * list resource for the matching patches. The sensor lookup is the state shared here and is
 * guarded by lookupMutex.
 */
#include "resources.h"

#include <bridgehelper/bridge_helper.h>

#include <mutex>

#include "device_measurement_server.h"
#include "libmimic.h"
#include "patch_json.h"
#include "profile_creation.h"
#include "bridge/request_text.h"
#include "runtime/dynamic_library.h"

namespace tw7::devmeas {
namespace {

std::mutex lookupMutex;
// Holds the replaceable sensor lookup, empty until setSensorLookup fills it. Take lookupMutex
// before touching the returned reference.
SensorLookup& lookup() {
    static SensorLookup current;
    return current;
}

[[noreturn]] void internal(std::string const& message) {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

// A failed run keeps its name and message and tells the device code.
[[noreturn]] void failedRun(std::string const& message, std::int32_t code, char const* reason) {
    BridgeResultError error(BridgeStatusInternalError, "InternalError", message);
    pocketjson::Value detail(pocketjson::Type::Object);
    // The cast through uint32_t keeps the 32 bits of a negative code and shows them as a positive
    // number: -1 is sent as 4294967295, not as a 64-bit value.
    detail["code"] = static_cast<unsigned long long>(static_cast<std::uint32_t>(code));
    detail["reason"] = reason;
    error.error.value = detail;
    throw error;
}

// A cancelled run has its own error name, "Canceled", so the caller can tell it from a failure
// without comparing codes.
[[noreturn]] void cancelled() {
    BridgeResultError error(BridgeStatusInternalError, "Canceled", "Canceled.");
    pocketjson::Value detail(pocketjson::Type::Object);
    detail["code"] = static_cast<unsigned long long>(static_cast<std::uint32_t>(kMeasureCancelled));
    detail["reason"] = "Canceled";
    error.error.value = detail;
    throw error;
}

// The request's sensor identifier; one holding a NUL would name another sensor.
std::string sensorIDOf(BridgeData const& request) {
    std::string const id = request.data.isObject() ? request.data["sensorID"].toString(std::string()) : std::string();
    brioche::BridgeCheckCText(id, "Failed to get sensor handle");
    return id;
}

// The handle belongs to the loan, so the loan has to stay alive for as long as the handle is used.
// An empty identifier and an unknown sensor both end in this error.
GDHandle requireSensor(SensorLoan const& loan) {
    if (!loan.get()) internal("Failed to get sensor handle");
    return loan.get();
}

std::uint32_t compensationOf(BridgeData const& request) {
    return request.data.isObject() ? static_cast<std::uint32_t>(request.data["compensationID"].toInt(0)) : 0;
}

class DMDelegate final : public IDeviceMeasurementDelegate {
public:
    void progress(std::uint32_t index, colour const& measured, std::uint32_t count) override {
        pocketjson::Value event(pocketjson::Type::Object);
        event["patchIndex"] = index;
        // The one record supplies both parts of the event, its R, G and B as the patch colour and
        // its XYZ values as the result.
        event["value"] = patchObject(measured, &measured);
        event["patchCount"] = count;
        BridgeHelperDispatchEvent("deviceMeasurementProgress", event.serialize(pocketjson::SerializeOption()).c_str());
    }
};

// Asks for the count first and then for the list, in a buffer of three doubles per patch: a count
// of 24 gives 72. A negative return value or a negative count is an error, and a count of 0 gives
// an empty list.
std::vector<double> triples(int32_t (*num)(int32_t*), int32_t (*list)(double*, int32_t), char const* countError,
                            char const* listError) {
    int32_t count = 0;
    if (num(&count) < 0 || count < 0) internal(countError);
    std::vector<double> out(static_cast<std::size_t>(count) * 3, 0.0);
    if (list(out.data(), count) < 0) internal(listError);
    return out;
}

}  // namespace

SensorLoan::SensorLoan(std::string const& id) {
    if (id.empty()) return;
    SensorLookup custom;
    {
        std::lock_guard<std::mutex> hold(lookupMutex);
        // The lookup is copied under the lock and called after it is released, so a slow lookup
        // does not block others and one that calls setSensorLookup does not deadlock.
        custom = lookup();
    }
    if (custom) {
        // m_giveBack is not set on this path, so the destructor does not release a handle that
        // came from a custom lookup.
        m_handle = custom(id);
        return;
    }
    // The sensor control bridge, loaded by path from the exports folder.
    static DynamicLibrary* bridge = [] {
        // Loaded once, on first use, and never deleted, because loans still alive hold a function
        // pointer into the library. The initialization of a local static is thread-safe.
        auto* library = new DynamicLibrary;
        library->load(Path(Path::exportsDirectory().string() + "/libhoney_x64.so"));
        return library;
    }();
    using GetHandle = int (*)(char const*, void**);
    auto get = bridge->function<GetHandle>("SensorControlGetHandleForID");
    void* handle = nullptr;
    // Only a return value of 1 counts as success. Otherwise the handle stays unset and
    // requireSensor turns that into an error.
    if (!get || get(id.c_str(), &handle) != 1) return;
    m_handle = static_cast<GDHandle>(handle);
    m_giveBack = bridge->function<GiveBack>("SensorControlReleaseHandle");
}

// Gives the handle back only if there is one and it came with a release function.
SensorLoan::~SensorLoan() {
    if (m_handle && m_giveBack) m_giveBack(m_handle);
}

void setSensorLookup(SensorLookup custom) {
    std::lock_guard<std::mutex> hold(lookupMutex);
    lookup() = std::move(custom);
}

// Judges the tone curves from a measured list and throws when the library refuses the values. An
// empty list or a value that is not an array gives null, which callers have to tell from an
// object.
pocketjson::Value toneCurveCharacteristic(pocketjson::Value const& list) {
    if (!list.isArray() || list.size() == 0) return pocketjson::Value();
    std::vector<double> values = measuredValues(list);
    // Equals the number of five-value groups in values, because measuredValues adds a group for
    // every element, even one without "XYZ".
    auto const count = static_cast<int32_t>(list.size());
    auto fail = [] {
        throw BridgeResultError(BridgeStatusInternalError, "MeasurementResultFileColorPatchError",
                                "Unknown color patch count");
    };
    // Starts at the value that judge below reads as unknown, so a channel the library leaves unset
    // is reported as "Unknown". The highlight check does the same with 2.
    int32_t jump[3] = {3, 3, 3};
    if (LIBMIMIC_DevEmu_CheckToneCurveType(values.data(), count, &jump[0], &jump[1], &jump[2]) < 0) fail();
    int32_t clip[3] = {2, 2, 2};
    double second[3] = {0, 0, 0};
    if (LIBMIMIC_DevEmu_CheckHighlightType(values.data(), count, &clip[0], &second[0], &clip[1], &second[1], &clip[2],
                                           &second[2]) < 0)
        fail();
    // One unknown channel outweighs the others. For the tone jump {0, 1, 3} gives "Unknown", {0,
    // 1, 0} gives "Jumped" and {0, 0, 0} gives "None".
    auto judge = [](int32_t const* r, int32_t unknown, char const* yes) -> char const* {
        for (int c = 0; c < 3; ++c)
            if (r[c] == unknown) return "Unknown";
        for (int c = 0; c < 3; ++c)
            if (r[c] != 0) return yes;
        return "None";
    };
    pocketjson::Value out(pocketjson::Type::Object);
    out["toneJump"] = judge(jump, 3, "Jumped");
    out["highlightSaturation"] = judge(clip, 2, "Saturated");
    return out;
}

pocketjson::Value patchListsOf(pocketjson::Value const& setting) {
    auto text = [&](char const* key) {
        return setting.isObject() ? setting[key].toString(std::string()) : std::string();
    };
    std::string const type = text("patchType");
    int const grid = setting.isObject() ? setting["lut3DGridCount"].toInt(0) : 0;
    // Compared as text, since the setting arrives as a query. Only the exact text "true" asks for
    // tone curve patches.
    bool const tone = text("isToneCurveMeasured") == "true";

    pocketjson::Value out(pocketjson::Type::Object);
    if (type == "Auto") {
        // "Auto" has no list of its own yet, so null is returned and the library is not asked.
        out["patches"] = pocketjson::Value();
    } else {
        // A type that is neither "Auto" nor "Matrix" is treated as a LUT, and a matrix whose tone
        // curve type is not "GrayGamma" counts as RGB.
        int32_t const code = type == "Matrix" ? (text("matrixToneCurveType") == "GrayGamma" ? LIBMIMIC_LIST_MATRIX_GRAY
                                                                                          : LIBMIMIC_LIST_MATRIX_RGB)
                                              : LIBMIMIC_LIST_LUT;
        int32_t const sides[3] = {grid, grid, grid};
        // Grid sides go along only for a LUT with a count other than 0. In the other cases the
        // library gets null, and the same pointer has to be used for the count and for the list so
        // that they match.
        int32_t const* counts = (code == LIBMIMIC_LIST_LUT && grid != 0) ? sides : nullptr;
        int32_t count = 0;
        if (LIBMIMIC_DevEmu_GetNumPatch(counts, code, &count) < 0 || count < 0) internal("Failed to get patch count");
        std::vector<double> patches(static_cast<std::size_t>(count) * 3, 0.0);
        if (LIBMIMIC_DevEmu_GetPatchList(counts, code, patches.data(), count) < 0) internal("Failed to get patches");
        out["patches"] = patchListFromTriples(patches);
    }
    // The member is left out altogether when tone curves are not asked for, while "Auto" with tone
    // curves has it as null.
    if (tone) {
        out["toneCurvePatches"] =
            type == "Auto" ? pocketjson::Value()
                           : patchListFromTriples(triples(LIBMIMIC_DevEmu_GetNumToneMeasurePatch,
                                                          LIBMIMIC_DevEmu_GetToneMeasurePatchList,
                                                          "Failed to get tone patch count", "Failed to get tone patch"));
    }
    return out;
}

}  // namespace tw7::devmeas

namespace tw7::bridge {

using devmeas::DeviceMeasurementServer;

BridgeResult DeviceMeasurement_PatchList::Get(BridgeData const& request) {
    return BridgeResultOK(devmeas::patchListsOf(request.query));
}

BridgeResult DeviceMeasurement_Check::Post(BridgeData const& request) {
    pocketjson::Value const& data = request.data;
    pocketjson::Value const main = data.isObject() ? data["measurementData"] : pocketjson::Value();
    pocketjson::Value const tone = data.isObject() ? data["toneCurveMeasurementData"] : pocketjson::Value();
    // Tone curve data is optional, but once it is an array it has to be complete too. An empty
    // array therefore makes the whole measurement incomplete, while a missing one does not.
    bool completed = devmeas::isCompleteList(main);
    if (tone.isArray()) completed = completed && devmeas::isCompleteList(tone);

    pocketjson::Value characteristic;
    // Stays null without a tone curve list. With one, both answers start as "Unknown" and are
    // replaced only when the list is complete and the library can judge it.
    if (tone.isArray()) {
        characteristic = pocketjson::Value(pocketjson::Type::Object);
        characteristic["toneJump"] = "Unknown";
        characteristic["highlightSaturation"] = "Unknown";
        if (devmeas::isCompleteList(tone)) {
            try {
                pocketjson::Value judged = devmeas::toneCurveCharacteristic(tone);
                if (judged.isObject()) characteristic = judged;
            } catch (BridgeResultError const&) {
                // keeps "Unknown"
            }
        }
    }
    pocketjson::Value out(pocketjson::Type::Object);
    out["isMeasurementCompleted"] = completed;
    out["toneCurveCharacteristic"] = characteristic;
    // Only a complete measurement goes through the trial build. An incomplete one is reported as
    // invalid without building anything.
    if (completed) {
        pocketjson::Value document(pocketjson::Type::Object);
        document["patchSetting"] = data.isObject() ? data["patchSetting"] : pocketjson::Value();
        document["measurementData"] = main;
        document["toneCurveMeasurementData"] = tone;
        out["hasInvalidMeasurementData"] = devmeas::trialBuildFails(document);
    } else {
        out["hasInvalidMeasurementData"] = true;
    }
    return BridgeResultOK(out);
}

BridgeResult DeviceMeasurement::Put(BridgeData const& request) {
    pocketjson::Value const& data = request.data;
    std::vector<colour> const patches =
        devmeas::patchesFromJson(data.isObject() ? data["patches"] : pocketjson::Value());
    long long const start = data.isObject() ? data["startIndex"].toInt64(0) : 0;
    // A start index that is negative or does not fit 32 bits becomes 0, so the run begins at the
    // first patch.
    std::uint32_t const startIndex = (start < 0 || start > 0xFFFFFFFFLL) ? 0 : static_cast<std::uint32_t>(start);
    // Held until the method returns, so the sensor is given back after the run, also when an error
    // is thrown.
    devmeas::SensorLoan const loan(devmeas::sensorIDOf(request));
    GDHandle sensor = devmeas::requireSensor(loan);

    devmeas::DMDelegate delegate;
    std::vector<colour> results;
    std::int32_t const code = DeviceMeasurementServer::instance().measurePatches(
        delegate, patches, startIndex, sensor, devmeas::compensationOf(request), results);
    // A cancelled run is not an error here: the patches measured so far are returned, and the
    // caller can go on later with a higher start index.
    if (code < 0 && code != devmeas::kMeasureCancelled && code != devmeas::kDeviceUnknownSuccess) {
        devmeas::failedRun("Failed to device measurement", code,
                           code == devmeas::kMeasurementBusy ? "A measurement is running" : "DeviceMeasurement");
    }
    pocketjson::Value out(pocketjson::Type::Object);
    std::vector<pocketjson::Value> list;
    // Patches before the start index keep the values sent with the request, later ones take the
    // new results, and the rest get no "XYZ". With 10 patches, a start index of 4 and 3 results,
    // patches 0 to 3 come from the request, 4 to 6 from the run, and 7 to 9 stay open.
    for (std::size_t i = 0; i < patches.size(); ++i) {
        colour const* xyz = nullptr;
        if (i < startIndex) {
            xyz = &patches[i];
        } else if (i - startIndex < results.size()) {
            xyz = &results[i - startIndex];
        }
        list.push_back(devmeas::patchObject(patches[i], xyz));
    }
    // In that example 3 + 4 is not 10, so the run is not complete; 6 results would make it so.
    out["isCompleted"] = results.size() + startIndex == patches.size();
    out["measurementData"] = list.empty() ? pocketjson::Value() : pocketjson::Value(list);
    return BridgeResultOK(out);
}

BridgeResult DeviceMeasurement::Delete(BridgeData const&) {
    DeviceMeasurementServer::instance().cancelMeasurement();
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult DeviceMeasurement_Premeasure::Put(BridgeData const& request) {
    devmeas::SensorLoan const loan(devmeas::sensorIDOf(request));
    GDHandle sensor = devmeas::requireSensor(loan);
    std::vector<double> const ahead =
        devmeas::triples(LIBMIMIC_DevEmu_GetNumAheadMeasurePatch, LIBMIMIC_DevEmu_GetAheadMeasurePatchList,
                         "Failed to get ahead patch count", "Failed to get ahead patches");
    std::vector<colour> patches;
    // The library gives channels from 0 to 255, and the colour records use 0 to 1.
    for (std::size_t i = 0; i + 2 < ahead.size(); i += 3) {
        colour c{};
        c.R = ahead[i] / 255;
        c.G = ahead[i + 1] / 255;
        c.B = ahead[i + 2] / 255;
        patches.push_back(c);
    }
    devmeas::DMDelegate delegate;
    std::vector<colour> results;
    std::int32_t const code = DeviceMeasurementServer::instance().measurePatches(
        delegate, patches, 0, sensor, devmeas::compensationOf(request), results);
    // Unlike the main measurement, a cancelled run returns no partial results, so this comes
    // before the general error check, which would report it as a failure.
    if (code == devmeas::kMeasureCancelled) devmeas::cancelled();
    if (code < 0 && code != devmeas::kDeviceUnknownSuccess) {
        devmeas::failedRun("Failed to premeasurement", code,
                           code == devmeas::kMeasurementBusy ? "A measurement is running" : "Premeasurement");
    }
    // Five values per result in the order X, Y, Z, x, y, the same layout measuredValues produces
    // for the emulation library.
    std::vector<double> measured;
    for (colour const& r : results) measured.insert(measured.end(), {r.X, r.Y, r.Z, r.x, r.y});
    int32_t type = 0;
    if (LIBMIMIC_DevEmu_GetPatchListType(measured.data(), static_cast<int32_t>(results.size()), &type) < 0) {
        devmeas::internal("Failed to get patch list type");
    }
    pocketjson::Value setting(pocketjson::Type::Object);
    if (type == LIBMIMIC_LIST_MATRIX_GRAY || type == LIBMIMIC_LIST_MATRIX_RGB) {
        setting["patchType"] = "Matrix";
        setting["matrixToneCurveType"] = type == LIBMIMIC_LIST_MATRIX_GRAY ? "GrayGamma" : "RGBGamma";
    } else {
        // A type that is neither of the two matrix types leads to a LUT setting with a grid count
        // of 17.
        setting["patchType"] = "3DLUT";
        setting["lut3DGridCount"] = 17;
    }
    // Set for every proposed setting, so the request below also returns tone curve patches.
    setting["isToneCurveMeasured"] = true;

    // The patch lists through the plug-in's own resource, as the page asks it.
    DeviceMeasurement_PatchList inner;
    std::string const settings = R"({"method":"GET"})";
    std::string const query = setting.serialize(pocketjson::SerializeOption());
    // The setting is passed as the third argument, the query, because the patch list's Get reads
    // its setting from there. A failure is read from the status code of the result.
    BridgeResult const lists = inner.execute(settings.c_str(), "null", query.c_str(), "null");
    if (lists.statusCode != BridgeStatusOK) devmeas::internal("Failed to get patch list");
    pocketjson::Value out(pocketjson::Type::Object);
    out["patchSetting"] = setting;
    out["patches"] = lists.value.isObject() ? lists.value["patches"] : pocketjson::Value();
    out["toneCurvePatches"] = lists.value.isObject() ? lists.value["toneCurvePatches"] : pocketjson::Value();
    return BridgeResultOK(out);
}

BridgeResult DeviceMeasurement_Premeasure::Delete(BridgeData const&) {
    // Cancels on the server instance shared with the main measurement, so this does the same as
    // that resource's Delete.
    DeviceMeasurementServer::instance().cancelMeasurement();
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
