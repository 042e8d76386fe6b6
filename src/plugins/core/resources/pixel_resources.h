// Per-monitor pixel resources: the input value at one panel pixel or at up
// to 17 in one burst (with progress events), the inspection marker, pixel
// cleaning's state and scheduling, and the picture-by-picture status (the
// monitor's two screens combined).
#pragma once

#include <cstdint>
#include <string>

#include "libmmc_device_resources.h"
#include "resources/core_resource.h"

namespace tw7 {

int32_t bitDepthCode(std::string const& text);
pocketjson::Value pixelInspectionValueJson(MmCtrlPixelInspectionValue const& record, int32_t hdcp);
// 400 "BadRequestError" for a missing, non-numeric or off-panel position.
void checkPixelPosition(std::string const& serial, std::string const& product, pocketjson::Value const& value);
void checkPixelPositions(std::string const& serial, std::string const& product, pocketjson::Value const& value);
// Raises "pixelInspectionBatchProgress"; any thread.
void onPixelInspectionBatchProgress(void* user, void* reserved, uint32_t current, uint32_t total);

}  // namespace tw7

namespace tw7::bridge {

class Monitor_PixelInspection : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_PixelInspection_Batch : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_PixelInspection_Marker : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_PixelCleaning : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_PixelCleaning_Schedule : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_PbyPStatus : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

}  // namespace tw7::bridge
