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

}  // namespace mmc
