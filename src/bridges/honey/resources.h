// The resource classes of libhoney, one per resource export of the same name,
// and the lookup that every per-sensor resource starts with. Each object
// lives for one request on the caller's stack; the classes hold no data.
#pragma once

#include <string>

#include "bridge/bridge_log.h"

namespace brioche::bridge {

// The open sensor handle named by the parameter "id"; appends
// "Sensors/<id>[/<pathName>]" to *uri first. 400 "URI is invalid." without an
// identifier, 404 "Not found." when the table holds no handle for it.
void* GetGDHandle(BridgeData const& request, std::string* uri, std::string const& pathName);

#define HONEY_RESOURCE(Name, ...)        \
  class Name final : public ::brioche::Bridge { \
   public:                               \
    __VA_ARGS__                          \
  };

#define HONEY_GET BridgeResult Get(BridgeData const& request) override;
#define HONEY_PUT BridgeResult Put(BridgeData const& request) override;
#define HONEY_POST BridgeResult Post(BridgeData const& request) override;
#define HONEY_DELETE BridgeResult Delete(BridgeData const& request) override;

// The sensor list and the device library as a whole.
HONEY_RESOURCE(Sensors, HONEY_GET HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorsName, HONEY_GET)
HONEY_RESOURCE(Subprocess, HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(XRiteControlPanel, HONEY_PUT)

// Opening.
HONEY_RESOURCE(DeviceID, HONEY_POST)
HONEY_RESOURCE(IndividualID, HONEY_POST)
HONEY_RESOURCE(Monitors, HONEY_POST)

// One open sensor.
HONEY_RESOURCE(Sensor, HONEY_GET HONEY_DELETE)
HONEY_RESOURCE(SensorMode, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorCalibration, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorArm, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorPosition, HONEY_GET)
HONEY_RESOURCE(SensorExteriorLight, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorParameterDescription, HONEY_GET HONEY_PUT)

// Measuring.
HONEY_RESOURCE(SensorXYZ, HONEY_GET)
HONEY_RESOURCE(SensorRawData, HONEY_GET)
HONEY_RESOURCE(SensorRGB, HONEY_GET)
HONEY_RESOURCE(SensorIR, HONEY_GET)
HONEY_RESOURCE(SensorXYZWithoutCorrelation, HONEY_GET)

// Corrections, options and presence sensing.
HONEY_RESOURCE(SensorCorrection, HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorExCorrection, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorBlackCancel, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorAmbientLightCancel, HONEY_GET HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorIFSTempCorrectParam, HONEY_POST)
HONEY_RESOURCE(SensorIFSBrightCorrectParamUpdate, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorTargetMarker, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorDeviceOption, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorVerduraSense, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorVerduraSenseLevel, HONEY_GET HONEY_PUT)

// Correlation.
HONEY_RESOURCE(SensorCorrelation, HONEY_GET HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorCorrelation9Points, HONEY_DELETE)
HONEY_RESOURCE(SensorCorrelationDescription, HONEY_GET HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorCorrelationData, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorCorrelationDatabase, HONEY_GET HONEY_POST)
HONEY_RESOURCE(SensorCorrelationMatrix, HONEY_GET HONEY_PUT HONEY_DELETE)
HONEY_RESOURCE(SensorCorrelationMatrixData, HONEY_GET HONEY_PUT)
HONEY_RESOURCE(SensorCorrelationMatrixDatabase, HONEY_GET HONEY_POST)

#undef HONEY_RESOURCE
#undef HONEY_GET
#undef HONEY_PUT
#undef HONEY_POST
#undef HONEY_DELETE

}  // namespace brioche::bridge
