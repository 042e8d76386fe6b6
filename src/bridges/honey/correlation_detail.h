// The correlation data inside a monitor's built-in sensor, through libprobe
// (by name) under the monitor lock: the data index, the description, the
// data (IFS or swing form by device identifier) and the correction matrix.
// Every function throws the bridge's error answers; none keeps state.
#pragma once

#include <cstdint>

#include <pocketjson/pocketjson.h>

namespace brioche::bridge::detail {

using MmCtrlEVNPriority = int32_t;  // 2: brightness priority

// Selects the set in use (factory false) or the factory set; stores the
// monitor's priority through `priority` when it has one.
void ApplyBuiltinSensorDataIndex(void* hid, MmCtrlEVNPriority* priority, bool factory);
pocketjson::Value GetCorrelationDescription(void* hid);
void SetCorrelationDescription(void* hid, pocketjson::Value const& value);
pocketjson::Value GetCorrelationData(void* hid, void* gauge, MmCtrlEVNPriority priority, bool factory);
// Writes only the parts present in `value`.
void SetCorrelationData(void* hid, void* gauge, MmCtrlEVNPriority priority, pocketjson::Value const& value,
                        bool factory);
pocketjson::Value GetCorrelationMatrixData(void* hid);
// 400 unless `value` is an array of at least 3 rows; 8 rows or more give the
// transpose of rows 1 to 3.
void CorrelationMatrixFromJson(pocketjson::Value const& value, double (*matrix)[9]);
void SetCorrelationMatrixData(void* hid, pocketjson::Value const& value);

bool IsIFS(uint32_t deviceID);

}  // namespace brioche::bridge::detail
