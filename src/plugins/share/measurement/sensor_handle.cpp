#include "measurement/sensor_handle.h"

extern "C" int SensorControlGetHandleForID(char const* id, void** handle);

namespace tw7 {

GDHandle sensorHandleForID(std::string const& id) {
    void* handle = nullptr;
    if (SensorControlGetHandleForID(id.c_str(), &handle) != 1) return nullptr;
    return static_cast<GDHandle>(handle);
}

}  // namespace tw7
