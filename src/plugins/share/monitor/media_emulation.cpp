/*
 * Validates a media emulation index against the monitor and then writes it as the selection. The
 * support test precedes the count query, and both precede the write, so a rejected request changes
 * nothing.
 */
#include "monitor/media_emulation.h"

#include "bridge/bridge_result.h"
#include "libmmc_checks.h"
#include "monitor/mmc.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

void checkMediaEmulationIndex(std::string const& serial, std::string const& product, uint32_t index) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedMediaEmu(s, p) != 1)
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError",
                                "Connected monitor is not supported with media emu");
    // An index past the count is never sent to the monitor; a negative count
    // offers none.
    int32_t const count = MmCtrlGetMediaEmuCount(s, p);
    // The sign is tested before the cast, as a count of -1 would turn into 4294967295 and admit
    // nearly every index. A count of 3 admits 0 to 2.
    if (count <= 0 || index >= static_cast<uint32_t>(count))
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Invalid lutIndex");
}

void selectMediaEmulation(std::string const& serial, std::string const& product, uint32_t index) {
    checkMediaEmulationIndex(serial, product, index);
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // The check has put the index below a positive int32_t count, so these casts cannot make it
    // negative.
    checkMmErrorAs(MmCtrlSetMediaEmuSelection(s, p, static_cast<int32_t>(index), static_cast<int32_t>(index)),
                   "MonitorMmError", "Set media emu selection");
}

}  // namespace tw7::monitor
