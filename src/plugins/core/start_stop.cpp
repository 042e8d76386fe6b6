#include "start_stop.h"

#include <libgaugedevice.h>
#include <mmlock/mmlock.h>

#include <mutex>

#include "core_logger.h"
#include "data_store.h"
#include "monitor/suppressors.h"
#include "other_applications_lock.h"
#include "runtime/dynamic_library.h"

namespace tw7 {

namespace {

std::mutex g_mutex;
bool g_started = false;

}  // namespace

std::string sensorSettingsPath() {
    return Utf8ToAnsi(Path::dataDirectory().appendingPathComponent("sensor_config.json").string());
}

// A second start repeats every step; the logger keeps its bound handle.
void startPlugin() {
    std::lock_guard<std::mutex> lock(g_mutex);
    startDataStore(BridgeLibrary::shared());
    startCoreLogging();
    GDSetDeviceSettingsFilePath(sensorSettingsPath().c_str());
    MMLInit();
    g_started = true;
    CoreLogger::Instance().log(kLogInfo, "Plug-in started.");
}

void stopPlugin() {
    std::lock_guard<std::mutex> lock(g_mutex);
    BridgeLibrary::shared();
    core::releaseAllSuppressors();  // before the lock library goes
    MMLRelease();
    CoreLogger& logger = CoreLogger::Instance();
    if (g_started) logger.log(kLogInfo, "Plug-in stopped.");
    logger.releaseLogger();
    g_started = false;
}

void tearDownPlugin() { closeSuppressionMutex(); }

}  // namespace tw7
