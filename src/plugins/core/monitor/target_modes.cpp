/*
 * Keeps monitors in their target mode between requests, in one process-wide map of holders. The
 * free functions turn serial and product into a key and pass it to the table, which locks its
 * mutex, shifts a new holder or undoes an old one. Holders left at the end are undone by the
 * table's destructor.
 */
#include "monitor/target_modes.h"

#include <map>
#include <memory>
#include <mutex>

namespace tw7::monitor {
namespace {

// Each guard undoes only what it did; a failure of the first still lets the
// second leave its state.
void undo(TargetModeHolder& holder) {
    // When both guards fail, the first failure is the one rethrown and the second is dropped.
    std::exception_ptr failure;
    try {
        holder.criticalSection.unshift();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        holder.targetSelectionMode.unshift();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

class TargetModeTable {
public:
    // An exception leaving a destructor would end the process, so a failure is logged and the loop
    // goes on to the next monitor.
    ~TargetModeTable() {
        for (auto& [key, holder] : holders_) {
            try {
                undo(*holder);
            } catch (...) {
                logLeaveFailure("Releasing a target mode at unload failed", std::current_exception());
            }
        }
    }

    void hold(std::string const& key, std::string const& serial, std::string const& product, uint32_t index) {
        std::lock_guard guard(mutex_);
        auto found = holders_.find(key);
        if (found != holders_.end()) {
            // Kept while its undo fails: a later release undoes what is left.
            undo(*found->second);
            holders_.erase(found);
        }
        auto holder = std::make_unique<TargetModeHolder>(serial, product, static_cast<int32_t>(index));
        TargetModeHolder& stored = *holder;
        // Stored before it is shifted: if a shift throws, the holder is still in the map for a
        // later release. The reference stays valid because moving the unique_ptr does not move the
        // holder.
        holders_[key] = std::move(holder);
        stored.criticalSection.shift();
        stored.targetSelectionMode.shift();
    }

    void release(std::string const& key) {
        std::lock_guard guard(mutex_);
        auto found = holders_.find(key);
        if (found == holders_.end()) return;
        std::unique_ptr<TargetModeHolder> holder = std::move(found->second);
        // Unlike in hold, the entry goes before the undo, so it is gone even when the undo throws.
        holders_.erase(found);
        undo(*holder);
    }

    bool holds(std::string const& key) const {
        std::lock_guard guard(mutex_);
        return holders_.count(key) != 0;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<TargetModeHolder>> holders_;
};

TargetModeTable& table() {
    static TargetModeTable instance;
    return instance;
}

}  // namespace

std::string targetModeKey(std::string const& serial, std::string const& product) { return product + "_" + serial; }

void holdTargetMode(std::string const& serial, std::string const& product, uint32_t index) {
    table().hold(targetModeKey(serial, product), serial, product, index);
}

void releaseTargetMode(std::string const& serial, std::string const& product) {
    table().release(targetModeKey(serial, product));
}

bool holdsTargetMode(std::string const& serial, std::string const& product) {
    return table().holds(targetModeKey(serial, product));
}

}  // namespace tw7::monitor
