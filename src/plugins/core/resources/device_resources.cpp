/*
 * Answers per-monitor calls by turning each into calls on the MMC library or on the monitor and
 * suppressor helpers, and wraps the result as a JSON value. A handler usually completes `uri`,
 * checks support and the request, then talks to the monitor; a failed check leaves by exception
 * and skips the rest. BridgeCheckRequestCondition reports the caller's mistakes (400),
 * BridgeCheckError and checkMmError the monitor's or the library's failures (500). Handlers keep
 * no state: settings live in the monitor, and holds that outlast a call live in
 * core::suppressor_slot and core::panel_savers, which tie their Post, Put and Delete together.
 */
#include "resources/device_resources.h"

#include <stdexcept>
#include <vector>

#include "libmmc_device_resources.h"
#include "libmmc_input.h"
#include "libmmc_picture.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitor/candela_map.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/suppressors.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

// Works on whatever target is selected at the moment of the call, so a caller interested in a
// particular target must select it first, as Monitor_TWNetwork_SelfTargetStatus does. A null
// handle is an error of its own, never reported as ID 0.
uint16_t getCurrentSelfTargetId(std::string const& serial, std::string const& product) {
    MmCtrlSelfCalHandle handle = MmCtrlGetCurrentSelfCalTargetV5(serial.c_str(), product.c_str());
    BridgeCheckError(handle != nullptr, "Get SelfCalibration target.");
    uint16_t id = 0;
    int32_t const code = MmCtrlSelfCalTargetV5GetIDInt16(handle, &id);
    // The handle goes back before the code is checked: checkMmError leaves by exception on a
    // failure, and the handle would then stay unreleased.
    MmCtrlReleaseSelfCalTargetV5(handle);
    checkMmError(code, "Get SelfCalibration target id.");
    return id;
}

}  // namespace tw7::monitor

namespace tw7::bridge {
namespace {

pocketjson::Value const kNull;

// Handlers call this before they look at the request data, so an unsupported monitor answers 500
// even when the body is malformed too.
void requireSyncSignalV2(char const* serial, char const* product) {
    BridgeCheckError(MmCtrlSupportedSyncSignalV2(serial, product) != 0, "SyncSignal V2 is not supported.");
}

// A "filter" text split at every comma, untrimmed; none means every member.
std::vector<std::string> filterWords(pocketjson::Value const& query, std::vector<std::string> const& all) {
    std::string const filter = query["filter"].toString("");
    if (filter.empty()) return all;
    std::vector<std::string> words;
    size_t start = 0;
    // For "enabled,nothing" the comma is at 7: the loop stores "enabled", moves start to 8 and
    // finds no further comma.
    for (size_t comma; (comma = filter.find(',', start)) != std::string::npos; start = comma + 1)
        words.push_back(filter.substr(start, comma - start));
    // The tail after the last comma, "nothing" in that example. A text without commas arrives here
    // whole, and one ending in a comma adds an empty word, which matches no member.
    words.push_back(filter.substr(start));
    return words;
}

// Exact, case-sensitive match. Since words are not trimmed, "enabled, colorModeMapping" yields "
// colorModeMapping" with its leading space, and only "enabled" is answered.
bool contains(std::vector<std::string> const& words, char const* word) {
    for (auto const& w : words)
        if (w == word) return true;
    return false;
}

constexpr uint16_t kFactoryLutSelection = 0xFF00;
constexpr uint16_t kNetworkTargetId = 61000;

}  // namespace

BridgeResult Monitor_SyncSignalV2::Get(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SyncSignalV2";
    // Asked before requireSyncSignalV2, so an unsupported monitor can answer false instead of
    // failing. Only the key's presence counts: {"supports": false} still asks the question.
    if (request.query.isObject() && request.query.hasKey("supports"))
        return BridgeResultOK(MmCtrlSupportedSyncSignalV2(serial, product) != 0);
    requireSyncSignalV2(serial, product);
    auto const words = filterWords(request.query, {"enabled", "colorModeMapping"});
    pocketjson::Value value;
    // Each member is read from the monitor only when wanted, so a filter also saves the library
    // calls of the members it leaves out.
    if (contains(words, "enabled")) {
        int32_t status = 0;
        checkMmError(MmCtrlGetSyncSignalV2Status(serial, product, &status), "Failed to get SyncSignal V2 status.");
        value["enabled"] = status != 0;
    }
    if (contains(words, "colorModeMapping")) {
        auto const& names = monitor::syncSignalKindNames();
        pocketjson::Value mapping;
        for (auto const& entry : monitor::getSyncSignalV2Settings(serial, product)) {
            auto const name = names.find(entry.kind);
            // A kind without a name is listed under "OtherOther". Several such entries share that
            // one key, and the last one read stays.
            mapping[name == names.end() ? "OtherOther" : name->second] = entry.mode;
        }
        value["colorModeMapping"] = mapping;
    }
    return BridgeResultOK(value);
}

BridgeResult Monitor_SyncSignalV2::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SyncSignalV2";
    requireSyncSignalV2(serial, product);
    pocketjson::Value const& data = request.data;
    bool const hasEnabled = data.isObject() && data.hasKey("enabled");
    bool const hasMapping = data.isObject() && data.hasKey("colorModeMapping");
    // Both type checks come before the first write, so a member of the wrong type changes nothing.
    // With neither member present the call succeeds and writes nothing.
    BridgeCheckRequestCondition(!hasEnabled || data["enabled"].isBool(), "enabled must be boolean.");
    BridgeCheckRequestCondition(!hasMapping || data["colorModeMapping"].isObject(), "colorModeMapping must be object.");
    if (hasEnabled)
        checkMmError(MmCtrlSetSyncSignalV2Status(serial, product, data["enabled"].toBool() ? 1 : 0),
                     "Failed to set SyncSignal V2 status.");
    // Takes the whole request data, not just the mapping. Names and values inside the mapping are
    // checked in there, after the switch above has been written.
    if (hasMapping) monitor::setSyncSignalV2Settings(serial, product, data);
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_SyncSignalV2::Delete(char const* serial, char const* product, BridgeData const&) {
    uri += "/SyncSignalV2";
    requireSyncSignalV2(serial, product);
    // The 3D LUT reset uses the same library call; only the last argument tells them apart, 256
    // here and 3 there.
    checkMmError(MmCtrlReset(serial, product, 256), "Failed to reset SyncSignal V2 table settings.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_SyncSignalV2_Suppress::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SyncSignalV2/Suppress";
    requireSyncSignalV2(serial, product);
    BridgeCheckRequestCondition(request.data.isObject() && request.data.hasKey("offTimerSec"),
                                "Request data must contain offTimerSec.");
    pocketjson::Value const& seconds = request.data["offTimerSec"];
    BridgeCheckRequestCondition(seconds.isNumber(), "offTimerSec must be number.");
    // A negative number does not fit toUInt and becomes its default: -5 sets the timer to 0.
    checkMmError(MmCtrlSetSyncSignalV2StatusOffTimer(serial, product, seconds.toUInt(0)),
                 "Failed to suppress SyncSignal V2.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_EVNPriority::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/EVNPriority";
    return BridgeResultOK(monitor::getEvnPriority(serial, product));
}

BridgeResult Monitor_EVNPriority::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/EVNPriority";
    BridgeCheckRequestCondition(request.data.isString(), "data is not string.");
    // setEvnPriority refuses unknown names and skips the write when the monitor already has the
    // wanted priority.
    monitor::setEvnPriority(serial, product, request.data.toString(""));
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_Suppress::Post(char const* serial, char const* product, BridgeData const&) {
    uri += "/Suppress";
    // There is one slot for the whole process, not one per monitor: while it is filled, a Post for
    // another monitor is refused as well.
    core::suppressor_slot::post(serial, product);
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_Suppress::Put(char const* serial, char const* product, BridgeData const&) {
    uri += "/Suppress";
    // Refreshes the hold that Post took; the slot refuses a serial and product other than the ones
    // it holds.
    core::suppressor_slot::put(serial, product);
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_Suppress::Delete(char const*, char const*, BridgeData const&) {
    uri += "/Suppress";
    // The parameters are unnamed because they do not matter: the slot's hold is removed whichever
    // monitor the call names.
    core::suppressor_slot::remove();
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_PanelSaverSuppress::Post(char const* serial, char const* product, BridgeData const&) {
    uri += "/PanelSaverSuppress";
    // Only creates the suppressor, one per monitor. The panel savers keep running until a Put with
    // "suppress".
    BridgeCheckRequestCondition(core::panel_savers::add(serial, product), "Panel saver suppressor is already existed.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_PanelSaverSuppress::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/PanelSaverSuppress";
    auto const suppressor = core::panel_savers::find(serial, product);
    BridgeCheckRequestCondition(suppressor != nullptr, "Panel saver suppressor is not existed.");
    BridgeCheckRequestCondition(request.data.isObject() && request.data.hasKey("action"),
                                "Action is not specified in the request.");
    std::string const action = request.data["action"].toString("");
    // Compared exactly, so "Suppress" is refused. An action that is not a string should not be
    // counted on to match either word.
    if (action == "suppress")
        suppressor->suppress();
    else if (action == "unsuppress")
        suppressor->unsuppress();
    else
        BridgeCheckRequestCondition(false, "Action is invalid. Action should be \"suppress\" or \"unsuppress\".");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_PanelSaverSuppress::Delete(char const* serial, char const* product, BridgeData const&) {
    uri += "/PanelSaverSuppress";
    // Removing also unsuppresses, so no Put with "unsuppress" is needed first.
    BridgeCheckRequestCondition(core::panel_savers::remove(serial, product), "Panel saver suppressor is not existed.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_PanelCorrectionLimit::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/PanelCorrectionLimit";
    pocketjson::Value value;
    value["supports"] = MmCtrlSupportedPanelCorrectionLimit(serial, product) != 0;
    if (value["supports"].toBool()) {
        // The result of the read below is not checked; `limited` starts at 0, so a failed read
        // answers isLimited false.
        int32_t limited = 0;
        MmCtrlGetPanelCorrectionLimit(serial, product, &limited);
        value["isLimited"] = limited != 0;
    }
    return BridgeResultOK(value);
}

BridgeResult Monitor_3DLUTStatus::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/3DLUTStatus";
    pocketjson::Value value;
    bool const supports = MmCtrlSupported3DLUT(serial, product) != 0;
    value["supports"] = supports;
    if (!supports) return BridgeResultOK(value);
    // Two ways to tell the factory state: a monitor with selectable tables is asked which one is
    // selected, others have their whole table compared with the factory one.
    if (MmCtrlGet3DLUTSelectionCount(serial, product) != 0) {
        uint16_t selection = 0;
        checkMmError(MmCtrlGet3DLUTSelection(serial, product, &selection), "Get 3d lut selection.");
        value["isFactory"] = selection == kFactoryLutSelection;
        return BridgeResultOK(value);
    }
    uint16_t const grid = MmCtrlGet3DLUTGridCount(serial, product);
    BridgeCheckError(grid != 0, "3d lut grid count is zero.");
    // The size_t conversion comes first so that the product is not computed in int, which a grid
    // of 1291 would already overflow. A grid of 2 gives 8 entries of three components each.
    size_t const entries = size_t(grid) * grid * grid;
    std::vector<MMC_3DLUT_VALUE_DIRECT> current(entries), factory(entries);
    checkMmError(MmCtrlGet3DLUTDirect(serial, product, current.data(), grid), "Get 3d lut data.");
    checkMmError(MmCtrlGet3DLUTFactory(serial, product, factory.data(), grid), "Get factory 3d lut data.");
    bool same = true;
    // Stops at the first entry that differs in any component; one differing value is enough for
    // isFactory false.
    for (size_t i = 0; same && i < entries; ++i)
        for (int c = 0; c < 3; ++c) same = same && current[i].value[c] == factory[i].value[c];
    value["isFactory"] = same;
    return BridgeResultOK(value);
}

BridgeResult Monitor_3DLUTStatus::Delete(char const* serial, char const* product, BridgeData const&) {
    uri += "/3DLUTStatus";
    checkMmError(MmCtrlReset(serial, product, 3), "Reset 3d lut.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_Brightness_AsCandela::Put(char const* serial, char const* product, BridgeData const& request) {
    // `uri` needs no addition here, as the constructor passes the sub-path. A missing or
    // non-numeric candela reads as 0.0.
    double const candela = request.data["candela"].toDouble(0.0);
    BridgeCheckRequestCondition(monitor::supportsCandelaMap(product), "Specified monitor is unsupported");
    double const percent = monitor::candelaToPercent(serial, product, candela);
    // candelaToPercent works in percent while the library call takes a fraction: 50 is passed as
    // 0.5. The answer below returns the percent.
    checkMmError(MmCtrlSetBrightnessForPercentage(serial, product, percent / 100), "");
    return BridgeResultOK(percent);
}

BridgeResult Monitor_EnableCompatibilityMode::Put(char const* serial, char const* product, BridgeData const&) {
    uri += "/EnableCompatibilityMode";
    // An unsupported monitor is no error: the call succeeds without touching it. The mode is
    // written only when it reads 0.
    if (MmCtrlSupportedCompatibilityMode(serial, product)) {
        int32_t mode = 0;
        MmCtrlGetCompatibilityMode(serial, product, &mode);
        if (mode == 0) MmCtrlSetCompatibilityMode(serial, product, 1);
    }
    return BridgeResultOK(kNull);
}

namespace {

// The USB selection rule: a change is refused while the ports disagree.
int32_t sameUsbSelection(char const* serial, char const* product) {
    int32_t same = 1;
    checkMmError(MmCtrlFSGetAllPortsHaveSameUSBSelection(serial, product, &same),
                 "Check if all ports have the same USB selection.");
    return same;
}

// Shared by Get and Put, so a failed read gives the same error reason in both.
int32_t currentInputPort(char const* serial, char const* product) {
    int32_t current = 0;
    checkMmError(MmCtrlGetInputPort(serial, product, &current), "Get current input port.");
    return current;
}

}  // namespace

BridgeResult Monitor_InputPort::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/InputPort";
    pocketjson::Value value;
    // The count passes checkBound before it sizes the vector, so a bad count from the library does
    // not become an allocation.
    uint32_t const n = monitor::checkBound(MmCtrlGetSupportedInputPortCount(serial, product),
                                           monitor::kMaxEnumeration, "Get input port.");
    std::vector<int32_t> ports(n, 0);
    checkMmError(MmCtrlGetSupportedInputPort(serial, product, ports.data(), n), "Get input port.");
    pocketjson::Value list;
    if (n) {
        list = pocketjson::Value(pocketjson::Type::Array);
        for (int32_t port : ports) list.push_back(port);
    }
    value["supportedInputPorts"] = list;
    // A monitor without the USB selection check has nothing that could disagree and counts as
    // changeable; Put applies the same rule.
    value["changeable"] =
        MmCtrlFSSupportedAllPortsHaveSameUSBSelection(serial, product) ? sameUsbSelection(serial, product) != 0 : true;
    uint32_t const m = monitor::checkBound(MmCtrlGetUSBCAltModePortCount(serial, product), monitor::kMaxEnumeration,
                                           "Get USB C input ports.");
    // altModePorts is left out altogether when there are none, unlike supportedInputPorts, which
    // is a member in every answer.
    if (m > 0) {
        std::vector<MmCtrlInputPort> alt(m, 0);
        checkMmError(MmCtrlGetUSBCAltModePort(serial, product, alt.data(), m), "Get USB C input ports.");
        pocketjson::Value altList(pocketjson::Type::Array);
        for (MmCtrlInputPort port : alt) altList.push_back(int64_t(int32_t(port)));
        value["altModePorts"] = altList;
    }
    value["current"] = currentInputPort(serial, product);
    return BridgeResultOK(value);
}

BridgeResult Monitor_InputPort::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/InputPort";
    BridgeCheckRequestCondition(request.data.isObject() && request.data.hasKey("current"), "Missing current input port.");
    pocketjson::Value const& wanted = request.data["current"];
    BridgeCheckRequestCondition(wanted.isInt(), "Invalid current input port.");
    int32_t const port = int32_t(wanted.toInt64(0));
    // Comes before the USB check, so asking for the port already in use succeeds even while the
    // ports disagree, and nothing is written.
    if (currentInputPort(serial, product) == port) return BridgeResultOK(kNull);
    if (MmCtrlFSSupportedAllPortsHaveSameUSBSelection(serial, product) && sameUsbSelection(serial, product) == 0)
        throw BridgeResultError(BridgeStatusCode(400), "USBSelectionMismatchError",
                                "The USB Selection setting is not the same for all input ports.");
    checkMmError(MmCtrlSetInputPort(serial, product, port), "Set current input port.");
    return BridgeResultOK(kNull);
}

BridgeResult Monitor_TWNetwork_SelfTargetStatus::Get(char const* serial, char const* product, BridgeData const&) {
    if (!MmCtrlSupportedSelfCalibration(serial, product)) return BridgeResultOK(false);
    // The ID can be read only for the selected target, so both searches below select a candidate,
    // then ask for its ID. This one walks the monitor's target indexes.
    if (MmCtrlSupportedMode(serial, product)) {
        for (uint32_t i = 0; i < MmCtrlGetSelfTargetCount(serial, product); ++i) {
            checkMmError(MmCtrlSetSelfTargetIndex(serial, product, i), "Set SelfCalibration target index.");
            if (monitor::getCurrentSelfTargetId(serial, product) == kNetworkTargetId) return BridgeResultOK(true);
        }
        return BridgeResultOK(false);
    }
    // The network targets sit at fine-contrast positions 7 to 9; a shorter
    // list has no such target.
    auto const claritones =
        monitor::enumerateCodes(serial, product, MmCtrlEnumClaritone,
                                "Enumerate claritone.");
    // Both limits apply: a list of 8 tries position 7 alone, a list of 7 or fewer tries none and
    // answers false.
    for (size_t position = 7; position <= 9 && position < claritones.size(); ++position) {
        checkMmError(MmCtrlSetSelfIndex(serial, product, claritones[position], 0), "Set self index.");
        if (monitor::getCurrentSelfTargetId(serial, product) == kNetworkTargetId) return BridgeResultOK(true);
    }
    return BridgeResultOK(false);
}

}  // namespace tw7::bridge
