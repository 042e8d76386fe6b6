/*
 * Serves a monitor's colour modes: the list, the current mode and a target mode. Each handler
 * appends its own path to uri, calls the monitor layer and answers a value, or null for a write.
 * Writes to name, enable flag and type act on whichever mode is current, so a new index is
 * selected first. A scaled pause of 500 ms follows the mode and type changes made here. A held
 * target mode spans two requests, and its state lives in the monitor layer, not in these objects.
 */
#include "resources/colour_mode_resources.h"

#include <chrono>

#include "bridge/sleep.h"
#include "monitor/colour_mode_lists.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/mode_availability.h"
#include "monitor/mode_types.h"
#include "monitor/target_modes.h"
#include "resources/colour_setting_resources.h"
#include "xml/xml_util.h"

namespace tw7::bridge {
namespace {

// What a mode change needs before the monitor answers for the new mode.
void settle() { brioche::scaledSleep(std::chrono::milliseconds(500)); }

bool contains(std::vector<std::string> const& words, char const* word) {
    for (std::string const& w : words)
        if (w == word) return true;
    return false;
}

// A mode index the page sent as a number; negative and other values read 0.
uint32_t indexOf(pocketjson::Value const& value) { return value.toUInt(0); }

}  // namespace

BridgeResult Monitor_ColorModes::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/ColorModes";
    // Starts as null and turns into an array with the first list that is one. A monitor that
    // yields no lists therefore answers "colorModes" as null, not as an empty array.
    pocketjson::Value modes;
    json::setMemberOfEach(modes, "active", monitor::getModeAvailability(serial, product));
    json::setMemberOfEach(modes, "name", monitor::getModeNames(serial, product));
    json::setMemberOfEach(modes, "enable", monitor::getModeEnables(serial, product));
    json::setMemberOfEach(modes, "type", monitor::getModeTypes(serial, product));
    for (uint32_t i = 0; i < modes.size(); ++i) {
        modes[i]["index"] = static_cast<int64_t>(i);
        modes[i]["supportedTypes"] = monitor::getSupportedModeTypes(serial, product, i);
    }
    pocketjson::Value value;
    int32_t const current = monitor::getCurrentMode(serial, product);
    // Taken after the loop so that the copy carries index and supportedTypes too. The sign is
    // tested before the cast, as -1 would become 4294967295; an index outside the list gives null.
    value["current"] = current >= 0 && static_cast<uint32_t>(current) < modes.size() ? modes[current] : pocketjson::Value();
    value["colorModes"] = modes;
    return BridgeResultOK(value);
}

BridgeResult Monitor_ColorModes_Current::Get(char const* serial, char const* product, BridgeData const& request) {
    uri += "/ColorModes/Current";
    std::vector<std::string> words = SplitString(request.query["filter"].toString(std::string()), ",");
    // The words are compared exactly and not trimmed: "type, index" yields the type alone, because
    // " index" matches nothing.
    if (words.empty()) words = {"index", "name", "enable", "type", "supportedTypes"};
    pocketjson::Value value;
    auto current = [&] { return monitor::getCurrentMode(serial, product); };
    if (contains(words, "index")) value["index"] = current();
    if (contains(words, "name")) value["name"] = monitor::getModeName(serial, product, current());
    if (contains(words, "enable")) value["enable"] = monitor::isModeEnabled(serial, product, current());
    if (contains(words, "type")) value["type"] = monitor::getModeType(serial, product, current());
    if (contains(words, "supportedTypes")) {
        // Reuses the index read for this answer if the filter asked for it, which spares another
        // monitor query.
        uint32_t const index =
            value.hasKey("index") ? value["index"].toUInt(0) : static_cast<uint32_t>(current());
        value["supportedTypes"] = monitor::getSupportedModeTypes(serial, product, index);
    }
    return BridgeResultOK(value);
}

BridgeResult Monitor_ColorModes_Current::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/ColorModes/Current";
    pocketjson::Value const& data = request.data;
    // Must come before the other members, which go to the mode current by then: {"index": 1,
    // "enable": false} disables mode 1.
    if (data["index"].isNumber()) {
        monitor::setCurrentMode(serial, product, static_cast<int32_t>(indexOf(data["index"])));
        settle();
    }
    if (data["name"].isString()) monitor::setModeName(serial, product, data["name"].toString(std::string()));
    if (data["enable"].isBool()) monitor::setModeEnable(serial, product, data["enable"].toBool(false), -1);
    if (data["type"].isString()) {
        monitor::setModeType(serial, product, data["type"].toString(std::string()), false);
        settle();
    }
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_TargetModes::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/TargetModes";
    pocketjson::Value const& index = request.data["index"];
    if (!index.isNumber()) return BridgeResultOK(pocketjson::Value());
    // Delete makes the same distinction, so that a hold taken here is released there.
    if (MmCtrlSupportedTargetSelection(serial, product)) {
        monitor::holdTargetMode(serial, product, indexOf(index));
    } else {
        monitor::setCurrentMode(serial, product, static_cast<int32_t>(indexOf(index)));
        settle();
    }
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_TargetModes::Delete(char const* serial, char const* product, BridgeData const& request) {
    uri += "/TargetModes";
    if (MmCtrlSupportedTargetSelection(serial, product)) {
        monitor::releaseTargetMode(serial, product);
    } else if (request.data["index"].isNumber()) {
        monitor::setCurrentMode(serial, product, static_cast<int32_t>(indexOf(request.data["index"])));
        settle();
    }
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
