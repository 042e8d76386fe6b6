// The two holds the page can put on monitors: the one monitor suppressor
// (the monitor kept for this application alone: cross-process locks, the
// monitor's own self-calibration locked, picture functions off, keys and
// remote locked) and the panel-saver suppressors, one per monitor (pixel
// shift, screen saver and thermal modulation held off). Each store has a
// lock; releaseAllSuppressors restores and releases whatever is still held.
#pragma once

#include <memory>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::core {

// The lock library's locks belong to the thread that took them, and the
// shell runs each asynchronous request on a thread of its own; so the long
// lock is taken and released on a thread the suppressor owns, whichever
// threads POST and DELETE run on.
class LockOwnerThread;

class MonitorSuppressor {
public:
    MonitorSuppressor(std::string serial, std::string product);
    // A long lock still held (a restore that never ran) is released here.
    ~MonitorSuppressor();
    MonitorSuppressor(MonitorSuppressor const&) = delete;
    MonitorSuppressor& operator=(MonitorSuppressor const&) = delete;

    // Takes the locks and saves and switches off what the hold changes;
    // does nothing once states are saved.
    void suppress();
    // Renews the timed key and remote locks and the self-calibration lock.
    void refresh();
    // Puts back what suppress saved and releases the long lock; reports no
    // monitor failure, but a long lock it cannot release is logged and
    // raised as 500 "MMLError" once everything else is restored.
    void restore();

    std::string const serial;
    std::string const product;
    pocketjson::Value savedStates;

private:
    std::unique_ptr<LockOwnerThread> lockOwner_;
    bool longLockHeld_ = false;
};

class PanelSaverSuppressor {
public:
    PanelSaverSuppressor(std::string serial, std::string product);
    ~PanelSaverSuppressor();
    PanelSaverSuppressor(PanelSaverSuppressor const&) = delete;
    PanelSaverSuppressor& operator=(PanelSaverSuppressor const&) = delete;

    // Failures are logged, never raised.
    void suppress() noexcept;
    void unsuppress() noexcept;

    std::string const serial;
    std::string const product;
};

namespace monitor {
// The four models whose EVN TC status is off while they are suppressed.
bool needsEvnTcSwitch(std::string const& product);
}  // namespace monitor

// The process's monitor suppressor slot. The handlers run under the slot's
// lock so that two requests never work on one suppressor at once. DELETE
// empties the slot also when the long lock's release fails (and answers
// that failure): a retry could not release it either.
namespace suppressor_slot {
// The answer's 400 texts of the resource.
void post(std::string const& serial, std::string const& product);
void put(std::string const& serial, std::string const& product);
void remove();
bool held();
}  // namespace suppressor_slot

namespace panel_savers {
std::shared_ptr<PanelSaverSuppressor> find(std::string const& serial, std::string const& product);
// False when one is already held for the monitor.
bool add(std::string const& serial, std::string const& product);
// False when none was held; the removed suppressor unsuppresses.
bool remove(std::string const& serial, std::string const& product);
}  // namespace panel_savers

// At plug-in stop: the monitor suppressor restored (locks released) and
// every panel-saver suppressor unsuppressed and dropped.
void releaseAllSuppressors() noexcept;

}  // namespace tw7::core
