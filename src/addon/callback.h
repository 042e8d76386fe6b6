// The one progress callback of the framework and its user value. Notifications
// run synchronously on the thread of the operation that raises them; nothing
// is queued, so a notification raised with no callback set is lost.
#pragma once

#include <string>

#include "addon/plg.h"
#include "registry.h"

namespace plg {

class CallbackController : private Noncopyable {
public:
    static CallbackController& instance();
    virtual ~CallbackController();

    void set(Plg_Callback callback, void* user) {
        callback_ = callback;
        user_ = user;
    }
    // progress: a fraction from 0 to 1, or -1 for errors and single events.
    void notify(const std::string& key, const std::string& message, double progress) const {
        if (callback_) callback_(key.c_str(), message.c_str(), progress, user_);
    }

private:
    CallbackController() = default;
    Plg_Callback callback_ = nullptr;
    void* user_ = nullptr;
};

inline void notify(const std::string& key, const std::string& message, double progress) {
    CallbackController::instance().notify(key, message, progress);
}

}  // namespace plg
