// The correlation side of the world and its control functions.
#include <algorithm>
#include <cstring>

#include <pocketjson/pocketjson.h>

#include "twsim/correlation.hpp"
#include "twsim/twsim_correlation.h"

namespace tws::corr {

namespace {
std::string keyOf(Monitor const& m) { return m.serial + "/" + m.product; }
}  // namespace

State& State::get() {
  static auto* state = new State();
  return *state;
}

void State::reset() { *this = State(); }

BuiltinStore& State::builtinOf(Monitor const& m) { return builtin[keyOf(m)]; }
MonitorExtras& State::extrasOf(Monitor const& m) { return monitors[keyOf(m)]; }

DataEntry* State::dataEntry(uint32_t id) {
  for (auto& e : data)
    if (e.id == id) return &e;
  return nullptr;
}

MatrixEntry* State::matrixEntry(uint32_t id) {
  for (auto& e : matrices)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace tws::corr

using tws::World;
using tws::corr::State;

namespace {

bool parse(char const* text, pocketjson::Value* out) {
  return text && pocketjson::parse(*out, text, pocketjson::ParseOption()) && out->isObject();
}

tws::corr::Owner ownerOf(pocketjson::Value const& v) {
  tws::corr::Owner o;
  o.deviceID = v["deviceID"].toUInt(0);
  o.serial = v["serial"].toString("");
  o.referenceDeviceID = v["referenceSensor"]["deviceID"].toUInt(0);
  o.referenceSerial = v["referenceSensor"]["serial"].toString("");
  o.product = v["monitor"]["product"].toString("");
  o.monitorSerial = v["monitor"]["serial"].toString("");
  o.panelRevision = v["monitor"]["panelRevision"].toUShort(0);
  return o;
}

bool dateOf(pocketjson::Value const& v, tws::corr::Date* d) {
  if (!v.hasKey("date")) return false;
  pocketjson::Value const& j = v["date"];
  d->year = static_cast<uint16_t>(j["year"].toInt(0));
  d->month = static_cast<uint8_t>(j["month"].toInt(0));
  d->day = static_cast<uint8_t>(j["day"].toInt(0));
  d->hour = static_cast<uint8_t>(j["hour"].toInt(0));
  d->minute = static_cast<uint8_t>(j["minute"].toInt(0));
  return true;
}

template <class F>
int32_t withMonitor(char const* serial, char const* product, F f) {
  World& w = World::get();
  std::lock_guard g(w.lock());
  tws::Monitor* m = serial && product ? w.monitor(serial, product) : nullptr;
  return m ? f(*m) : TWS_E_NOT_REGISTERED;
}

}  // namespace

extern "C" {

void tws_correlation_reset(void) {
  std::lock_guard g(World::get().lock());
  State::get().reset();
}

int32_t tws_correlation_add_data(char const* owner, uint8_t const* record, uint32_t size, uint32_t* id) {
  pocketjson::Value v;
  if (!parse(owner, &v) || (!record && size)) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  State& s = State::get();
  tws::corr::DataEntry e;
  e.id = s.nextID++;
  e.owner = ownerOf(v);
  e.ifs = v["ifs"].toBool(false);
  e.record.assign(record, record + size);
  e.hasDate = dateOf(v, &e.date);
  s.data.push_back(e);
  if (id) *id = e.id;
  return TWS_OK;
}

int32_t tws_correlation_add_matrix(char const* owner, double const* matrix, uint32_t* id) {
  pocketjson::Value v;
  if (!parse(owner, &v) || !matrix) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  State& s = State::get();
  tws::corr::MatrixEntry e;
  e.id = s.nextID++;
  e.owner = ownerOf(v);
  e.brightnessPriority = v["brightnessPriority"].toInt(0);
  e.correlationID = v["correlationID"].toUInt(0);
  std::copy(matrix, matrix + 9, e.matrix.begin());
  e.hasDate = dateOf(v, &e.date);
  s.matrices.push_back(e);
  if (id) *id = e.id;
  return TWS_OK;
}

uint32_t tws_correlation_data_count(void) {
  std::lock_guard g(World::get().lock());
  return static_cast<uint32_t>(State::get().data.size());
}

uint32_t tws_correlation_matrix_count(void) {
  std::lock_guard g(World::get().lock());
  return static_cast<uint32_t>(State::get().matrices.size());
}

int32_t tws_correlation_matrix_at(uint32_t index, char* owner, uint32_t size, double* matrix) {
  std::lock_guard g(World::get().lock());
  auto const& all = State::get().matrices;
  if (index >= all.size()) return TWS_E_NO_MORE_DATA;
  auto const& e = all[index];
  pocketjson::Value v(pocketjson::Type::Object);
  v["deviceID"] = e.owner.deviceID;
  v["serial"] = e.owner.serial;
  v["referenceSensor"]["deviceID"] = e.owner.referenceDeviceID;
  v["referenceSensor"]["serial"] = e.owner.referenceSerial;
  v["monitor"]["product"] = e.owner.product;
  v["monitor"]["serial"] = e.owner.monitorSerial;
  v["monitor"]["panelRevision"] = e.owner.panelRevision;
  v["brightnessPriority"] = e.brightnessPriority;
  v["correlationID"] = e.correlationID;
  v["hasDate"] = e.hasDate;
  std::string const text = v.serialize(pocketjson::SerializeOption());
  if (owner && size) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(owner, text.data(), n);
    owner[n] = '\0';
  }
  if (matrix) std::copy(e.matrix.begin(), e.matrix.end(), matrix);
  return TWS_OK;
}

int32_t tws_builtin_set_supported(char const* serial, char const* product, char const* feature, int32_t value) {
  if (!feature) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](tws::Monitor& m) {
    auto& b = State::get().builtinOf(m);
    std::string const f = feature;
    if (f == "DataIndexFirstForm") b.firstFormIndex = value != 0;
    else if (f == "LuminanceLevelCorrection") b.luminanceLevelCorrection = value != 0;
    else if (f == "XYZCorrectionMatrix8DXT") b.matrix8 = value != 0;
    else return TWS_E_INVALID_ARGUMENT;
    return TWS_OK;
  });
}

int32_t tws_builtin_copy_set(char const* serial, char const* product, int32_t from, int32_t to) {
  return withMonitor(serial, product, [&](tws::Monitor& m) {
    auto& b = State::get().builtinOf(m);
    b.sets[to] = b.sets[from];
    for (auto const& [key, value] : std::map(b.luminance))
      if (key[0] == from) b.luminance[{to, key[1], key[2]}] = value;
    return TWS_OK;
  });
}

int32_t tws_builtin_set_correlation(char const* serial, char const* product, char const* correlation) {
  pocketjson::Value v;
  if (correlation && !parse(correlation, &v)) return TWS_E_INVALID_ARGUMENT;
  return withMonitor(serial, product, [&](tws::Monitor& m) {
    auto& set = State::get().builtinOf(m).sets[tws::corr::kSetInUse];
    set.hasCorrelation = correlation != nullptr;
    if (!correlation) return TWS_OK;
    dateOf(v, &set.descriptionDate);
    set.descriptionDeviceID = v["referenceSensor"]["deviceID"].toInt(0);
    std::string const text = v["referenceSensor"]["serial"].toString("");
    set.descriptionSerial.fill(0);
    std::memcpy(set.descriptionSerial.data(), text.data(), std::min<size_t>(text.size(), 32));
    set.correlationID = v["correlationID"].toInt(0);
    set.correlationMatrixID = v["matrixID"].toInt(0);
    return TWS_OK;
  });
}

int32_t tws_builtin_selected_set(char const* serial, char const* product) {
  int32_t set = -1;
  withMonitor(serial, product, [&](tws::Monitor& m) {
    set = State::get().builtinOf(m).selected;
    return TWS_OK;
  });
  return set;
}

int32_t tws_set_evn_priority(char const* serial, char const* product, int32_t supported, int32_t value) {
  return withMonitor(serial, product, [&](tws::Monitor& m) {
    auto& x = State::get().extrasOf(m);
    x.evnSupported = supported;
    x.evnPriority = value;
    return TWS_OK;
  });
}

int32_t tws_set_panel_revision(char const* serial, char const* product, uint16_t revision) {
  return withMonitor(serial, product, [&](tws::Monitor& m) {
    State::get().extrasOf(m).panelRevision = revision;
    return TWS_OK;
  });
}

int32_t tws_set_ex_corrections(char const* id, char const* const* names, uint32_t count) {
  if (!id || (!names && count)) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  if (!World::get().sensor(id)) return TWS_E_NOT_REGISTERED;
  auto& list = State::get().sensors[id].exCorrections;
  list.clear();
  for (uint32_t i = 0; i < count; ++i) list.emplace_back(names[i] ? names[i] : "");
  return TWS_OK;
}

int32_t tws_set_device_option(char const* id, char const* name, int32_t value) {
  if (!id || !name) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  if (!World::get().sensor(id)) return TWS_E_NOT_REGISTERED;
  State::get().sensors[id].options[name] = value;
  return TWS_OK;
}

int32_t tws_get_device_option(char const* id, char const* name, int32_t* value) {
  if (!id || !name || !value) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  if (!World::get().sensor(id)) return TWS_E_NOT_REGISTERED;
  auto& options = State::get().sensors[id].options;
  auto found = options.find(name);
  *value = found == options.end() ? 0 : found->second;
  return TWS_OK;
}

}  // extern "C"
