// The exports of libhoney: the resource functions the shell calls with four
// texts, Setup and TearDown, and the flat functions through which other
// libraries of the process reach the sensor table.
#include "bridge/bridge_template.h"
#include "entry.h"
#include "handle_exports.h"
#include "resources.h"


// Gives the library its C surface. The resource exports bind a name the shell looks up to a class
// in brioche::bridge, while the flat functions check no arguments and forward to handle_exports or
// to two process-wide singletons, the sensor cache and the serial connection. Calls from other
// libraries and the shell's requests therefore meet in the same sensor table, guarded by the one
// mutex of that cache.
BRIDGE_EXPORT(Sensors, brioche::bridge::Sensors)
BRIDGE_EXPORT(SensorsName, brioche::bridge::SensorsName)
BRIDGE_EXPORT(Subprocess, brioche::bridge::Subprocess)
BRIDGE_EXPORT(XRiteControlPanel, brioche::bridge::XRiteControlPanel)
BRIDGE_EXPORT(DeviceID, brioche::bridge::DeviceID)
BRIDGE_EXPORT(IndividualID, brioche::bridge::IndividualID)
BRIDGE_EXPORT(Monitors, brioche::bridge::Monitors)
BRIDGE_EXPORT(Sensor, brioche::bridge::Sensor)
BRIDGE_EXPORT(SensorMode, brioche::bridge::SensorMode)
BRIDGE_EXPORT(SensorCalibration, brioche::bridge::SensorCalibration)
BRIDGE_EXPORT(SensorArm, brioche::bridge::SensorArm)
BRIDGE_EXPORT(SensorPosition, brioche::bridge::SensorPosition)
BRIDGE_EXPORT(SensorExteriorLight, brioche::bridge::SensorExteriorLight)
BRIDGE_EXPORT(SensorParameterDescription, brioche::bridge::SensorParameterDescription)
BRIDGE_EXPORT(SensorXYZ, brioche::bridge::SensorXYZ)
BRIDGE_EXPORT(SensorRawData, brioche::bridge::SensorRawData)
BRIDGE_EXPORT(SensorRGB, brioche::bridge::SensorRGB)
BRIDGE_EXPORT(SensorIR, brioche::bridge::SensorIR)
BRIDGE_EXPORT(SensorXYZWithoutCorrelation, brioche::bridge::SensorXYZWithoutCorrelation)
BRIDGE_EXPORT(SensorCorrection, brioche::bridge::SensorCorrection)
BRIDGE_EXPORT(SensorExCorrection, brioche::bridge::SensorExCorrection)
BRIDGE_EXPORT(SensorBlackCancel, brioche::bridge::SensorBlackCancel)
BRIDGE_EXPORT(SensorAmbientLightCancel, brioche::bridge::SensorAmbientLightCancel)
BRIDGE_EXPORT(SensorIFSTempCorrectParam, brioche::bridge::SensorIFSTempCorrectParam)
BRIDGE_EXPORT(SensorIFSBrightCorrectParamUpdate, brioche::bridge::SensorIFSBrightCorrectParamUpdate)
BRIDGE_EXPORT(SensorTargetMarker, brioche::bridge::SensorTargetMarker)
BRIDGE_EXPORT(SensorDeviceOption, brioche::bridge::SensorDeviceOption)
BRIDGE_EXPORT(SensorVerduraSense, brioche::bridge::SensorVerduraSense)
BRIDGE_EXPORT(SensorVerduraSenseLevel, brioche::bridge::SensorVerduraSenseLevel)
BRIDGE_EXPORT(SensorCorrelation, brioche::bridge::SensorCorrelation)
BRIDGE_EXPORT(SensorCorrelation9Points, brioche::bridge::SensorCorrelation9Points)
BRIDGE_EXPORT(SensorCorrelationDescription, brioche::bridge::SensorCorrelationDescription)
BRIDGE_EXPORT(SensorCorrelationData, brioche::bridge::SensorCorrelationData)
BRIDGE_EXPORT(SensorCorrelationDatabase, brioche::bridge::SensorCorrelationDatabase)
BRIDGE_EXPORT(SensorCorrelationMatrix, brioche::bridge::SensorCorrelationMatrix)
BRIDGE_EXPORT(SensorCorrelationMatrixData, brioche::bridge::SensorCorrelationMatrixData)
BRIDGE_EXPORT(SensorCorrelationMatrixDatabase, brioche::bridge::SensorCorrelationMatrixDatabase)

BRIDGE_EXPORT_VISIBILITY void Setup() { brioche::HoneySetup(); }
// Identifiers given out before are gone after this, while a handle still lent stays open until its
// last SensorControlReleaseHandle.
BRIDGE_EXPORT_VISIBILITY void TearDown() { brioche::HoneyTearDown(); }

// Answers 1 for found and 0 for not, the reverse of the MmError exports below, where 0 is success.
// With a non-null out pointer each success is one loan, to be ended by one
// SensorControlReleaseHandle.
BRIDGE_EXPORT_VISIBILITY int SensorControlGetHandleForID(char const* id, void** handle) {
  return brioche::HoneyGetHandleForID(id, handle);
}
BRIDGE_EXPORT_VISIBILITY int SensorControlReleaseHandle(void* handle) { return brioche::HoneyReleaseHandle(handle); }
// The handle comes back without a loan, so another thread can close it once the table is free; a
// caller that goes on to use it keeps the table locked with HoneyLockSensors.
BRIDGE_EXPORT_VISIBILITY MmError HoneyGetHandleForHIDHandle(void* hid, void** handle) {
  return brioche::HoneyHandleForHID(hid, handle);
}
BRIDGE_EXPORT_VISIBILITY MmError HoneyGetHandleForDeviceID(uint32_t deviceID, void** handle) {
  return brioche::HoneyHandleForDeviceID(deviceID, handle);
}
BRIDGE_EXPORT_VISIBILITY MmError HoneyRemoveSensor(void* handle) { return brioche::HoneyRemove(handle); }
// First of a pair: lock the table, call this, search the monitors, call
// HoneyUpdateBuiltInSensorHandle with the same texts, unlock. Without the lock another thread
// could meet entries whose handle is null in between.
BRIDGE_EXPORT_VISIBILITY void HoneyPreUpdateBuiltInSensorHandle(char const* serial, char const* product) {
  brioche::HoneyPreUpdate(serial, product);
}
BRIDGE_EXPORT_VISIBILITY void HoneyUpdateBuiltInSensorHandle(char const* serial, char const* product) {
  brioche::HoneyUpdate(serial, product);
}
// Holds the table's mutex past the return, until HoneyUnlockSensors on the same thread. The holder
// can take the mutex again, so two locks need two unlocks.
BRIDGE_EXPORT_VISIBILITY void HoneyLockSensors() { brioche::device::SensorCache::Instance().mutex().lock(); }
BRIDGE_EXPORT_VISIBILITY void HoneyUnlockSensors() { brioche::device::SensorCache::Instance().mutex().unlock(); }
// Goes to the serial connection and takes no table lock here.
BRIDGE_EXPORT_VISIBILITY MmError HoneyEnumConnectedSerialSensors(uint32_t index, uint32_t* deviceID) {
  return brioche::device::SerialUSBConnection::Instance().enumerate(index, deviceID);
}
