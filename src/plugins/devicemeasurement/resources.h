// The measurement resources of the device measurement plug-in: patch lists
// of a patch setting, the check of a finished measurement, the
// pre-measurement and the measurement runs.
#pragma once

#include <functional>
#include <string>

#include "device_measurement_logger.h"
#include "libgaugedevice.h"
#include "runtime/bridge_template.h"

namespace tw7::devmeas {

// The sensor of an identifier, lent by the sensor control bridge for one
// request (null when it knows none) and handed back when the loan goes, so
// the bridge never closes it under a measurement and always closes it after
// a DELETE. Tests replace the lookup; a replaced lookup lends nothing.
using SensorLookup = std::function<GDHandle(std::string const&)>;
class SensorLoan {
public:
    explicit SensorLoan(std::string const& id);
    ~SensorLoan();
    SensorLoan(SensorLoan const&) = delete;
    SensorLoan& operator=(SensorLoan const&) = delete;
    GDHandle get() const { return m_handle; }

private:
    using GiveBack = int (*)(void*);
    GDHandle m_handle = nullptr;
    GiveBack m_giveBack = nullptr;
};
void setSensorLookup(SensorLookup lookup);

// {"toneJump", "highlightSaturation"} of a measured tone-curve list; null
// for an empty one. Throws 500 "MeasurementResultFileColorPatchError" when
// the emulation library's checks fail.
pocketjson::Value toneCurveCharacteristic(pocketjson::Value const& list);

// {"patches", "toneCurvePatches"} of a patch setting (its query form).
pocketjson::Value patchListsOf(pocketjson::Value const& setting);

}  // namespace tw7::devmeas

namespace tw7::bridge {

using DeviceMeasurementResource = LoggableBridgeTemplate<devmeas::DeviceMeasurementLogger>;

class DeviceMeasurement_PatchList final : public DeviceMeasurementResource {
public:
    BridgeResult Get(BridgeData const& request) override;
};

class DeviceMeasurement_Check final : public DeviceMeasurementResource {
public:
    BridgeResult Post(BridgeData const& request) override;
};

class DeviceMeasurement final : public DeviceMeasurementResource {
public:
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

class DeviceMeasurement_Premeasure final : public DeviceMeasurementResource {
public:
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace tw7::bridge
