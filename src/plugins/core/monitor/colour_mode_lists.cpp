#include "monitor/colour_mode_lists.h"

#include <libmmc_core.h>

#include "monitor/colour_modes.h"
#include "monitor/mmc.h"

namespace tw7::monitor {

pocketjson::Value getModeTypes(std::string const& serial, std::string const& product) {
    pocketjson::Value list;
    uint32_t const count = getBoundedModeCount(serial, product);
    for (uint32_t i = 0; i < count; ++i) list.push_back(getModeType(serial, product, static_cast<int32_t>(i)));
    return list;
}

pocketjson::Value getModeNames(std::string const& serial, std::string const& product) {
    pocketjson::Value list;
    uint32_t const count = getBoundedModeCount(serial, product);
    for (uint32_t i = 0; i < count; ++i) list.push_back(getModeName(serial, product, static_cast<int32_t>(i)));
    return list;
}

pocketjson::Value getSupportedModeTypes(std::string const& serial, std::string const& product, uint32_t index) {
    pocketjson::Value types(pocketjson::Type::Array);
    if (!hasModeInterface(serial, product)) {
        int32_t const claritone = modeIndexToClaritone(serial, product, static_cast<int32_t>(index));
        types.push_back(claritone >= 28 && claritone <= 30 ? "Calibration" : "Standard");
        return types;
    }
    for (uint32_t position = 0; position < kMaxEnumeration; ++position) {
        uint32_t flavor = 0;
        if (MmCtrlEnumSupportedFlavor(serial.c_str(), product.c_str(), index, position, &flavor) < 0) break;
        if (flavor == 1) types.push_back("Standard");
        if (flavor == 2) types.push_back("Calibration");
        if (flavor == 5) types.push_back("SyncSignal");
    }
    return types;
}

}  // namespace tw7::monitor
