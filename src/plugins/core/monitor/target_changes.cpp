/*
 * Fits a page's target to one monitor: its setting is replaced by the converted one and its mode
 * name is shortened to the bytes the monitor stores. convertTarget works on its own copy of the
 * target and returns it beside the list of changes that the conversion reported.
 */
#include "monitor/target_changes.h"

#include "monitor/mmc.h"
#include "monitor/target_conversion.h"

namespace tw7::monitor {

std::string cutUtf8(std::string const& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // With a limit of 2, "aé" (3 bytes) has a continuation byte at index 2, so end drops to 1 and
    // "a" is returned.
    size_t end = bytes;
    // Back off over continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

pocketjson::Value convertTarget(std::string const& serial, std::string const& product, pocketjson::Value target,
                                std::string const& priority, std::string const& type) {
    pocketjson::Value const setting =
        target.isObject() && target.hasKey("targetSetting") ? target["targetSetting"] : pocketjson::Value();
    pocketjson::Value const conversion = convertTargetSetting(serial, product, setting, priority, type);
    pocketjson::Value result(pocketjson::Type::Object);
    target["targetSetting"] = conversion["targetSetting"];
    if (target.hasKey("modeName")) {
        std::string const name = target["modeName"].toString(std::string());
        char const* s = serial.c_str();
        char const* p = product.c_str();
        uint32_t const capacity =
            MmCtrlSupportedMode(s, p) ? MmCtrlGetModeNameSize(s, p) : MmCtrlGetClaritoneNameSize(s, p);
        // The name gets one byte less than the capacity. Testing for 0 first keeps the unsigned
        // subtraction from wrapping round to a huge limit.
        std::string const cut = capacity == 0 ? std::string() : cutUtf8(name, capacity - 1);
        if (cut.empty())
            target.erase("modeName");
        else
            target["modeName"] = cut;
    }
    result["target"] = target;
    result["changes"] = conversion["changes"];
    return result;
}

}  // namespace tw7::monitor
