// Temporary monitor states held for the length of some monitor work: a
// shifter enters the state (shift) and leaves it (unshift); ShifterGuard
// enters at construction and leaves at its end. The guards run on the
// request's thread and take no lock of their own.
//
// Leaving never throws out of a destructor. Guarded work that succeeded
// calls leave() (innermost guard first), so a failed leave becomes the
// request's monitor error; a guard that ends still active (the work threw)
// leaves in its destructor and only logs a failure, as another error is
// already on its way.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace tw7::monitor {

class IShifter {
public:
    virtual ~IShifter() = default;
    virtual void shift() = 0;
    virtual void unshift() = 0;
};

// Logs a leave that failed while another error travels (the share's log).
void logLeaveFailure(char const* what, std::exception_ptr const& error) noexcept;

// Selects a target selection mode, so that per-mode settings address that
// mode; -1 selects nothing. A mode that is already selected is neither set
// nor unset.
class TargetSelectionModeShifter : public IShifter {
public:
    TargetSelectionModeShifter(std::string serial, std::string product, int32_t targetSelectionMode)
        : targetSelectionMode_(targetSelectionMode), serial_(std::move(serial)), product_(std::move(product)) {}
    ~TargetSelectionModeShifter() override = default;
    void shift() override;
    void unshift() override;
    // The guard shifts only for a mode other than -1.
    bool engages() const { return targetSelectionMode_ != -1; }

private:
    int32_t targetSelectionMode_;
    std::string serial_, product_;
    bool shifted_ = false;
};

template <class Shifter>
class ShifterGuard {
public:
    // When shift throws, nothing is left entered and the guarded work never starts.
    template <class... Args>
    explicit ShifterGuard(Args&&... args) : shifter_(std::forward<Args>(args)...) {
        if (!shifter_.engages()) return;
        shifter_.shift();
        active_ = true;
    }
    ~ShifterGuard() {
        if (!active_) return;
        active_ = false;
        try {
            shifter_.unshift();
        } catch (...) {
            logLeaveFailure("Leaving a monitor state failed", std::current_exception());
        }
    }
    ShifterGuard(ShifterGuard const&) = delete;
    ShifterGuard& operator=(ShifterGuard const&) = delete;

    // Leaves now; a failure throws the monitor error. Further calls and the
    // end of the guard do nothing.
    void leave() {
        if (!active_) return;
        active_ = false;
        shifter_.unshift();
    }
    bool active() const { return active_; }

private:
    bool active_ = false;
    Shifter shifter_;
};

// Keeps the current colour mode over some work and selects it again when the
// work changed it.
class CurrentModeRestorer {
public:
    CurrentModeRestorer(std::string serial, std::string product);
    ~CurrentModeRestorer();
    CurrentModeRestorer(CurrentModeRestorer const&) = delete;
    CurrentModeRestorer& operator=(CurrentModeRestorer const&) = delete;

    // Restores now; a failure throws the monitor error. Afterwards the end
    // of the restorer does nothing.
    void restore();
    int32_t savedMode() const { return savedMode_; }

private:
    void restoreSaved();

    std::string serial_, product_;
    int32_t savedMode_;
    bool pending_ = true;
};

}  // namespace tw7::monitor
