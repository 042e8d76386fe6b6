// The correlation side of the simulated world, for the stand-ins: the
// correlation database (correlation data and XYZ correction matrices), the
// data sets kept inside each monitor's built-in sensor, the monitors'
// uniformity priority and panel revision, and extras of USB sensors
// (extended corrections, device options). Every access holds
// tws::World::get().lock(); tws_correlation_reset() empties all of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "twsim/world.hpp"

namespace tws::corr {

struct Date {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0;
};

// Who an entry belongs to.
struct Owner {
  uint32_t deviceID = 0;
  std::string serial;
  uint32_t referenceDeviceID = 0;
  std::string referenceSerial;
  std::string product, monitorSerial;
  uint16_t panelRevision = 0;
};

struct DataEntry {
  uint32_t id = 0;
  Owner owner;
  bool ifs = false;
  std::vector<uint8_t> record;  // the whole record as the library keeps it
  bool hasDate = false;
  Date date;
};

struct MatrixEntry {
  uint32_t id = 0;
  Owner owner;
  int32_t brightnessPriority = 0;
  uint32_t correlationID = 0;
  std::array<double, 9> matrix{};
  bool hasDate = false;
  Date date;
};

// One data set of a built-in sensor: the description of its correlation,
// its parts (raw records by name) and its correction matrices.
struct DataSet {
  Date descriptionDate;
  int32_t descriptionDeviceID = 0;
  std::array<char, 33> descriptionSerial{};
  std::map<std::string, std::vector<uint8_t>> parts;
  std::array<double, 9> matrix3{};
  std::array<double, 24> matrix8{};
  // The correlation the set holds, with the database ids it came from.
  bool hasCorrelation = false;
  int32_t correlationID = 0, correlationMatrixID = 0;
};

// Data-set keys: 3 the set in use, 0 and 1 the factory sets.
constexpr int kSetInUse = 3;

struct BuiltinStore {
  std::map<int, DataSet> sets;
  int selected = kSetInUse;
  bool firstFormIndex = true;       // SwingProbeH_SetColorSensorDataIndex accepted
  bool luminanceLevelCorrection = true;
  bool matrix8 = false;
  // Luminance-level parameters by (set, sensor mode, brightness priority).
  std::map<std::array<int, 3>, std::pair<double, uint16_t>> luminance;
};

struct MonitorExtras {
  int32_t evnSupported = 0;
  int32_t evnPriority = 0;
  uint16_t panelRevision = 1;
};

struct SensorExtras {
  std::vector<std::string> exCorrections;
  std::map<std::string, int32_t> options;
};

struct TWS_API State {
  std::vector<DataEntry> data;
  std::vector<MatrixEntry> matrices;
  uint32_t nextID = 1;
  std::map<std::string, BuiltinStore> builtin;   // by monitor serial + "/" + product
  std::map<std::string, MonitorExtras> monitors;  // by monitor serial + "/" + product
  std::map<std::string, SensorExtras> sensors;   // by world sensor id

  static State& get();
  void reset();
  BuiltinStore& builtinOf(Monitor const& m);
  MonitorExtras& extrasOf(Monitor const& m);
  DataEntry* dataEntry(uint32_t id);
  MatrixEntry* matrixEntry(uint32_t id);
};

}  // namespace tws::corr
