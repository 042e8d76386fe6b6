// Fixed-layout records a monitor keeps in the world's record store, as the
// bytes the caller passed, so they survive like every other stored record.
// Private to the stand-in's sources; callers hold the world's lock.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "mmc_entry.h"

namespace mmc {

// A stored record, or `initial` when the monitor never kept one. A stored
// record of another size is one this library cannot read.
template <class Record>
MmError readRecord(Monitor& m, std::string const& name, Record* out, Record const& initial) {
  if (!out) return TWS_E_INVALID_BUFFER;
  auto it = m.records.find(name);
  if (it == m.records.end()) {
    *out = initial;
    return TWS_OK;
  }
  if (it->second.size() != sizeof(Record)) return TWS_E_FAILED;
  std::memcpy(out, it->second.data(), sizeof(Record));
  return TWS_OK;
}

template <class Record>
MmError keepRecord(World& w, Monitor& m, std::string const& name, Record const& record) {
  auto const* bytes = reinterpret_cast<uint8_t const*>(&record);
  w.setRecord(m, name, std::vector<uint8_t>(bytes, bytes + sizeof(Record)));
  return TWS_OK;
}

// With the monitor setting "selfCalibrationSlots" at 1, every self target
// index (paired monitors) or self index, Claritone value and sub-index
// (others), keeps its own self-calibration target, result, result setting
// and result time (both the fixed records and the fifth-generation objects):
// the record's name gains "@" and the slot. Otherwise one of each.
inline std::string slotted(World& w, Monitor& m, std::string const& name) {
  Values* on = w.setting(m, "selfCalibrationSlots");
  if (!on || on->empty() || (*on)[0] == 0) return name;
  if (Values* t = w.setting(m, "selfTargetIndex"); t && !t->empty())
    return name + "@" + std::to_string(int32_t(uint32_t((*t)[0])));
  if (Values* i = w.setting(m, "selfIndex"); i && i->size() == 2)
    return name + "@" + std::to_string(int32_t(uint32_t((*i)[0]))) + "." + std::to_string(int32_t((*i)[1]));
  return name;
}

}  // namespace mmc
