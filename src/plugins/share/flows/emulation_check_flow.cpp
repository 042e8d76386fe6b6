/*
 * Decides what the response says about the monitor's 3D LUT emulation, from the requested target
 * status, whether an emulation is being applied, and what the monitor shows now. run writes that
 * status on every path and, for "unknown", adds a description built from the monitor's own LUTs.
 * Only the "continue" case compares those LUTs with the stored ones, channel by channel and then
 * the 3D table.
 */
#include "flows/emulation_check_flow.h"

#include <utility>
#include <vector>

#include <bridge/bridge_result.h>

#include "libmmc_checks.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"

namespace tw7 {

namespace {

using pocketjson::Value;

constexpr size_t kEmulationLutSize = 1021;

// The one emulation the monitor shows, or -1.
int32_t shownEmulation(std::string const& serial, std::string const& product) {
    int32_t first = 0, second = 0;
    if (MmCtrlGetMediaEmuSelection(serial.c_str(), product.c_str(), &first, &second) < 0) return -1;
    // Two differing selections count as no single emulation, the same answer as a failed query.
    return first == second ? first : -1;
}

}  // namespace

bool EmulationCheckFlow::run(char const* serial, char const* product, Value& document) {
    Value const r = document["response"];  // created null when absent
    std::string const t = r["status"]["target"].toString("");
    bool const applying = r["target"]["applyingEmulation"].isString();
    std::string status = "none";
    Value lutData;
    if (t == "continue") {
        // While continuing, an active emulation stays "continue" only if one was being applied and
        // its LUTs equal the stored ones. If none is active any more, one being applied becomes
        // "delete".
        if (monitor::hasActive3DLutEmulation(serial, product)) {
            if (applying) {
                lutData = monitor::getMediaEmulationLuts(serial, product);
                // Read through a const view, so that looking up a missing "emulation" does not add
                // it to the document.
                status = isSameEmulationLut(serial, product, std::as_const(document)["emulation"], lutData)
                             ? "continue"
                             : "unknown";
            } else {
                status = "unknown";
            }
        } else {
            status = applying ? "delete" : "none";
        }
    } else if (t == "new") {
        status = monitor::hasActive3DLutEmulation(serial, product) ? "unknown" : "none";
    } else if (t == "update") {
        status = monitor::hasActive3DLutEmulation(serial, product) ? "unknown" : applying ? "delete" : "none";
    }
    document["response"]["status"]["emulation"] = status;
    if (status == "unknown") {
        // Reuses the LUTs already read for the comparison; the other paths to "unknown" have not
        // fetched them yet.
        if (!lutData.isObject()) lutData = monitor::getMediaEmulationLuts(serial, product);
        Value e(pocketjson::Type::Object);
        e["type"] = "Unknown";
        e["name"] = "Unknown";
        e["params"] = Value();
        e["lutIndex"] = shownEmulation(serial, product);
        e["lutData"] = lutData;
        document["response"]["emulation"] = e;
    }
    return true;
}

bool isSameEmulationLut(std::string const& serial, std::string const& product, Value const& stored,
                        Value const& lutData) {
    Value const& s = stored["lutData"];
    for (char const* c : {"red", "green", "blue"})
        if (!monitor::isSameEmulationLutChannel(serial, product, s["lut"][c], lutData["lut"][c])) return false;
    // The 3D table is compared as text, and one absent on both sides counts as equal.
    return s["lut3D"].toString("") == lutData["lut3D"].toString("");
}

}  // namespace tw7

namespace tw7::monitor {

bool hasActive3DLutEmulation(std::string const& serial, std::string const& product) {
    Value const& capability = loadMonitorCapability(monitorCapabilityCache());
    // Products without the capability return before the monitor is queried.
    if (!capability[product]["supports3DLUTEmulation"].toBool(false)) return false;
    int32_t const shown = shownEmulation(serial, product);
    // -1 needs its own test because it would pass the comparison with 128.
    return shown != -1 && shown < 128;
}

bool isSameEmulationLutChannel(std::string const& serial, std::string const& product, Value const& a,
                               Value const& b) {
    size_t const n = a.size();
    // Both channels need the same length, either 256 or the full size; this also keeps the copies
    // below within their buffers.
    if (n != b.size() || (n != 256 && n != kEmulationLutSize)) return false;
    // Zero-filled at full size because the comparison is given that length: with 256 entries,
    // positions 256 to 1020 are 0 on both sides and cannot differ.
    std::vector<double> va(kEmulationLutSize, 0.0), vb(kEmulationLutSize, 0.0);
    json::toDoubleArray(a, va.data(), n);
    json::toDoubleArray(b, vb.data(), n);
    return MmCtrlIsEqualLUT(serial.c_str(), product.c_str(), 16, va.data(), vb.data(),
                            static_cast<uint32_t>(kEmulationLutSize), 0) != 0;
}

}  // namespace tw7::monitor
