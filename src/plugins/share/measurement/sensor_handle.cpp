/*
 * Borrows a sensor handle from the sensor control bridge for the lifetime of one object, whose
 * destructor returns it if one was obtained, and rejects unusable identifiers.
 */
#include "measurement/sensor_handle.h"

#include "bridge/request_text.h"

extern "C" int SensorControlGetHandleForID(char const* id, void** handle);
extern "C" int SensorControlReleaseHandle(void* handle);

namespace tw7 {

LentSensor::LentSensor(std::string const& id) {
    // c_str() would end at the first NUL and look up a shorter identifier.
    if (brioche::holds_nul(id)) return;
    void* handle = nullptr;
    // Only a found handle is counted as lent.
    if (SensorControlGetHandleForID(id.c_str(), &handle) != 1) return;
    m_handle = static_cast<GDHandle>(handle);
}

LentSensor::~LentSensor() {
    if (m_handle) SensorControlReleaseHandle(m_handle);
}

void checkSensorID(std::string const& id, char const* message) { brioche::BridgeCheckCText(id, message); }

}  // namespace tw7
