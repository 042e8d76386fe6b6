#include "resources/other_application_resources.h"

#include <chrono>

#include "bridge/sleep.h"
#include "other_applications_lock.h"
#include "resources/application_resources.h"
#include "system/other_applications.h"

namespace tw7::bridge {

namespace {

// How long the watching application gets to see the lock, and how long the
// ended one gets to close by itself.
constexpr std::chrono::milliseconds kLockNoticeTime(300);
constexpr std::chrono::milliseconds kEndWait(1000);

std::chrono::milliseconds scaled(std::chrono::milliseconds nominal) {
    return std::chrono::milliseconds(static_cast<long long>(double(nominal.count()) * brioche::timeScale()));
}

}  // namespace

BridgeResult Applications_Others::Get(BridgeData const&) {
    uri += "/Applications/Others";
    return BridgeResultOK(runningOtherApplications(runningProcessNames()));
}

BridgeResult Applications_Others_Suppress::Post(BridgeData const&) {
    uri += "/Applications/Others/Suppress";
    bool locked = false;
    if (isAnyProcessRunning({kChromafoldProcess})) {
        SuppressionAttempt const attempt = openSuppressionMutex();
        if (attempt.opened) brioche::scaledSleep(kLockNoticeTime);
        locked = attempt.created;
    }
    pocketjson::Value answer(pocketjson::Type::Object);
    answer["isChromafoldLocked"] = locked;
    answer["isSwiftHueTerminated"] = endProcessesNamed(kSwiftHueProcess, scaled(kEndWait));
    return BridgeResultOK(answer);
}

BridgeResult Applications_Others_Suppress::Delete(BridgeData const&) {
    uri += "/Applications/Others/Suppress";
    closeSuppressionMutex();
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
