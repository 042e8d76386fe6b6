/*
 * Moves whole integer lists between vectors and libmmc. A read asks for the count, sizes a zeroed
 * list by it and has the library fill it; a refused count or a negative status gives an empty
 * list, so callers must check the size before indexing. A write passes the list with its own
 * length and returns the status unexamined.
 */
#include "monitor/self_calibration_lists.h"

#include "libmmc_self_calibration.h"
#include "libmmc_selfqc.h"
#include "monitor/mmc.h"

namespace tw7::monitor {

namespace {

// A count the library reports beyond the bound is a failed query, not a
// request for an enormous list.
std::vector<int32_t> zeros(uint32_t count, bool& ok) {
    // A count of 0 is accepted: the library is still asked, with a length of 0, and the list stays
    // empty.
    ok = count <= kMaxModeCount;
    return std::vector<int32_t>(ok ? count : 0, 0);
}

// The library takes the pairing as unsigned, so the cast keeps the bits: -1 for no mode travels as
// 0xFFFFFFFF. Signed and unsigned forms of one integer type may alias.
uint32_t* asCodes(std::vector<int32_t>& list) { return reinterpret_cast<uint32_t*>(list.data()); }
uint32_t const* asCodes(std::vector<int32_t> const& list) { return reinterpret_cast<uint32_t const*>(list.data()); }

}  // namespace

std::vector<int32_t> getSelfTargetPairing(std::string const& serial, std::string const& product) {
    bool ok = false;
    std::vector<int32_t> list = zeros(MmCtrlGetSelfTargetCount(serial.c_str(), product.c_str()), ok);
    // ok is tested first, so a refused count does not reach the library.
    if (!ok ||
        MmCtrlGetSelfTargetPairing(serial.c_str(), product.c_str(), asCodes(list), uint32_t(list.size())) < 0)
        return {};
    return list;
}

int32_t setSelfTargetPairing(std::string const& serial, std::string const& product, std::vector<int32_t> const& list) {
    return MmCtrlSetSelfTargetPairing(serial.c_str(), product.c_str(), asCodes(list), uint32_t(list.size()));
}

std::vector<int32_t> getSelfCalibrationEnableArray(std::string const& serial, std::string const& product) {
    bool ok = false;
    std::vector<int32_t> list = zeros(MmCtrlGetModeCount(serial.c_str(), product.c_str()), ok);
    if (!ok ||
        MmCtrlGetEnableSelfCalibrationMode(serial.c_str(), product.c_str(), list.data(), uint32_t(list.size())) < 0)
        return {};
    return list;
}

int32_t setSelfCalibrationEnableArray(std::string const& serial, std::string const& product,
                                      std::vector<int32_t> const& list) {
    return MmCtrlSetEnableSelfCalibrationMode(serial.c_str(), product.c_str(), list.data(), uint32_t(list.size()));
}

}  // namespace tw7::monitor
