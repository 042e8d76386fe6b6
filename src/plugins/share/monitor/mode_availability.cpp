/*
 * Reads and writes the per-mode skip flags, turning the library's "skipped" into "enabled" on the
 * way in and back on the way out. A single mode is asked for by index or by Claritone value; the
 * full list comes from the skip table's row for the current signal, or from one query per mode
 * when there is no table. A change reads the full list, alters one flag and writes the resulting
 * row for every input port. The single query and the list call each other, and the fallback flag
 * is what ends that recursion.
 */
#include "monitor/mode_availability.h"

#include "bridge/bridge_result.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

// Stands in as the error code when the signal is out of range, where no library call has itself
// failed.
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000u);

bool entryAt(pocketjson::Value const& list, int32_t index) {
    // The cast folds two tests into one: a negative index becomes a huge value and fails like one
    // past the end. A null list has size 0 and rejects every index.
    BridgeCheckRequestCondition(static_cast<uint32_t>(index) < list.size(), "Invalid color mode index.");
    return list[static_cast<unsigned long>(static_cast<uint32_t>(index))].toBool(false);
}

// With `fallback`, an older monitor whose per-value query fails is answered
// from the availability list. The list of a monitor without a skip table is
// built from per-value queries without fallback, which would otherwise lead
// back here without end: there a failing query is the monitor error.
bool availability(std::string const& serial, std::string const& product, int32_t index, bool fallback) {
    if (index == -1) index = getCurrentMode(serial, product);
    int32_t flag = 0;
    if (hasModeInterface(serial, product)) {
        checkMmError(MmCtrlGetModeSkip(serial.c_str(), product.c_str(), static_cast<uint32_t>(index), &flag),
                     "Get mode skip.");
        return flag == 0;
    }
    MmCtrlClaritone const value = static_cast<MmCtrlClaritone>(modeIndexToClaritone(serial, product, index));
    int32_t const result = MmCtrlGetClaritoneSkip(serial.c_str(), product.c_str(), value, &flag);
    if (result >= 0) return flag == 0;
    if (!fallback) checkMmError(result, "Get claritone skip.");
    return entryAt(getModeEnables(serial, product), index);
}

}  // namespace

bool isModeEnabled(std::string const& serial, std::string const& product, int32_t index) {
    return availability(serial, product, index, true);
}

pocketjson::Value getModeEnables(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    uint32_t const count = getBoundedModeCount(serial, product);
    // No modes (a negative count included): no list at all.
    if (count == 0) return pocketjson::Value();
    pocketjson::Value list(pocketjson::Type::Array);
    if (MmCtrlSupportedModeSkipAll(s, p) == 0) {
        for (uint32_t i = 0; i < count; ++i)
            list.push_back(pocketjson::Value(availability(serial, product, static_cast<int32_t>(i), false)));
        return list;
    }
    uint32_t const signals = checkBound(MmCtrlGetSignalCount(s, p), kMaxModeCount, "Get signal count.");
    uint32_t signal = 0;
    checkMmError(MmCtrlGetSignal(s, p, &signal), "Get signal.");
    // The signal selects a row of the table below, so it must be less than the row count: with 3
    // signals, 0 to 2 are valid.
    if (signal >= signals) checkMmError(kFailed, "Current signal is invalid.");
    std::vector<std::vector<int32_t>> table(signals, std::vector<int32_t>(count, 0));
    std::vector<int32_t*> rows(signals);
    // The library fills the table through these pointers, so the rows must not be resized between
    // here and the call.
    for (uint32_t r = 0; r < signals; ++r) rows[r] = table[r].data();
    int32_t const result = MmCtrlGetModeSkipAll(s, p, rows.data(), signals, count);
    for (uint32_t i = 0; i < count; ++i) list.push_back(pocketjson::Value(table[signal][i] == 0));
    // The list is already filled at this point, but a failed read throws here and the list never
    // reaches the caller.
    checkMmError(result, "Get mode skip all.");
    return list;
}

void setModeEnable(std::string const& serial, std::string const& product, bool enable, int32_t index) {
    if (index == -1) index = getCurrentMode(serial, product);
    pocketjson::Value const list = getModeEnables(serial, product);
    // entryAt also rejects a bad index, which the unchecked access to row further down relies on.
    if (entryAt(list, index) == enable) return;
    std::vector<int32_t> row(list.size());
    // The write replaces whole rows, so the other modes' flags are carried over, inverted to skip
    // flags. Hiding mode 2 of four enabled modes gives {0, 0, 1, 0}.
    for (size_t i = 0; i < row.size(); ++i) row[i] = list[static_cast<unsigned long>(i)].toBool(false) ? 0 : 1;
    row[static_cast<uint32_t>(index)] = enable ? 0 : 1;
    checkMmError(setModeSkipForAllInputs(serial, product, row), "Set mode skip all.");
}

int32_t setModeSkipForAllInputs(std::string const& serial, std::string const& product, std::vector<int32_t> const& row) {
    uint32_t const inputs = MmCtrlGetSupportedInputPortCount(serial.c_str(), product.c_str());
    // Bounds the count before it sizes a table. A count of 0 passes and gives an empty table,
    // which setModeSkipAll answers with kInvalidData.
    if (inputs > kMaxModeCount) return kInvalidDataSize;
    return setModeSkipAll(serial, product, std::vector<std::vector<int32_t>>(inputs, row));
}

int32_t setModeSkipAll(std::string const& serial, std::string const& product,
                       std::vector<std::vector<int32_t>> const& table) {
    if (table.empty()) return kInvalidData;
    for (auto const& row : table)
        if (row.empty()) return kInvalidData;
    // libmmc takes separately held rows of the first row's length.
    size_t const columns = table.front().size();
    std::vector<std::vector<int32_t>> copies;
    copies.reserve(table.size());
    for (auto const& row : table) {
        copies.emplace_back(row);
        // Shorter rows are padded with 0, meaning not skipped, and longer ones are cut: {0, 1, 0}
        // and {1} are sent as {0, 1, 0} and {1, 0, 0}.
        copies.back().resize(columns, 0);
    }
    // Pointers are collected only after every copy has its final length, because resize may move a
    // row's storage.
    std::vector<int32_t const*> rows;
    for (auto const& row : copies) rows.push_back(row.data());
    return MmCtrlSetModeSkipAll(serial.c_str(), product.c_str(), rows.data(), static_cast<uint32_t>(rows.size()),
                                static_cast<uint32_t>(columns));
}

}  // namespace tw7::monitor
