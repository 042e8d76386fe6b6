// The monitor's critical section as a temporary state: entered on shift,
// with retries while another client holds it, and left on unshift. Only
// monitors with target selection whose model is not on a fixed exclusion
// list take it; for the others both do nothing.
#pragma once

#include <string>
#include <utility>

#include "monitor/shifter.h"

namespace tw7::monitor {

class CriticalSectionShifter : public IShifter {
public:
    CriticalSectionShifter(std::string serial, std::string product)
        : serial_(std::move(serial)), product_(std::move(product)) {}
    // Never leaves the critical section: that is unshift's job.
    ~CriticalSectionShifter() override = default;
    // Up to 50 tries 100 ms (time-scaled) apart; the last failure throws
    // "Get critical section.".
    void shift() override;
    // "Release critical section." on failure; the section then stays entered.
    void unshift() override;
    bool engages() const { return true; }
    bool entered() const { return entered_; }

private:
    std::string serial_, product_;
    bool entered_ = false;
};

// The models that never take the critical section.
bool isCriticalSectionExcluded(std::string const& product);

}  // namespace tw7::monitor
