// The target-mode table: per monitor (product + "_" + serial) at most one
// holder that keeps the monitor in its critical section and a target
// selection mode from one request until a later one releases it. One lock
// guards the table and runs every change of it to its end, so two requests
// never shift or undo one holder at once. Replacing a holder undoes it
// first, and the holders still present when the module unloads are undone,
// so no monitor is left inside its critical section.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/critical_section_shifter.h"
#include "monitor/shifter.h"

namespace tw7::monitor {

struct TargetModeHolder {
    TargetModeHolder(std::string const& serial, std::string const& product, int32_t index)
        : criticalSection(serial, product), targetSelectionMode(serial, product, index) {}
    CriticalSectionShifter criticalSection;
    TargetSelectionModeShifter targetSelectionMode;
};

// product + "_" + serial
std::string targetModeKey(std::string const& serial, std::string const& product);

// Undoes the monitor's holder (when there is one), stores a new one for the
// index and shifts it: critical section, then target selection. A failing
// undo fails the request and keeps the old holder; a failing shift fails it
// and leaves the new holder stored; either way a later release undoes what
// is left.
void holdTargetMode(std::string const& serial, std::string const& product, uint32_t index);
// Undoes the monitor's holder and removes it; nothing without one.
void releaseTargetMode(std::string const& serial, std::string const& product);
bool holdsTargetMode(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
