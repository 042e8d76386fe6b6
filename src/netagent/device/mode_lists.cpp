// Per-port skip tables, colour-mode names, and leaving a mode just hidden.
#include "libmmc.h"
#include "libmmc_colour_mode.h"
#include "libmmc_picture.h"
#include "netagent/device/monitor_control.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

SkipTable GetModeSkipTable(std::string const& serial, std::string const& product) {
  char const* s = serial.c_str();
  char const* p = product.c_str();
  uint32_t const modes = MmCtrlGetClaritoneCount(s, p);
  uint32_t const ports = MmCtrlGetSupportedInputPortCount(s, p);
  if (modes == 0 || ports == 0 || int32_t(modes) < 0 || int32_t(ports) < 0) return {};
  SkipTable table(ports, SkipList(modes, 0));
  std::vector<int32_t*> rows;
  for (SkipList& row : table) rows.push_back(row.data());
  if (MmCtrlGetModeSkipAll(s, p, rows.data(), ports, modes) < 0) return {};
  return table;
}

int32_t SetModeSkipTable(std::string const& serial, std::string const& product, SkipTable const& table) {
  if (table.empty()) return kMmEmptyTable;
  std::vector<int32_t const*> rows;
  for (SkipList const& row : table) {
    if (row.empty() || row.size() != table[0].size()) return kMmEmptyTable;
    rows.push_back(row.data());
  }
  return MmCtrlSetModeSkipAll(serial.c_str(), product.c_str(), rows.data(), uint32_t(rows.size()),
                              uint32_t(table[0].size()));
}

int32_t SetModeSkipForAllPorts(std::string const& serial, std::string const& product, SkipList const& list) {
  uint32_t const ports = MmCtrlGetSupportedInputPortCount(serial.c_str(), product.c_str());
  if (int32_t(ports) <= 0) return kMmEmptyTable;
  return SetModeSkipTable(serial, product, SkipTable(ports, list));
}

int32_t MonitorControl::setColorModeName(std::string const& name, uint32_t index) {
  if (MmCtrlSupportedMode(s(), p())) {
    if (MmCtrlGetModeNameSize(s(), p()) == 0) return kMmFailed;
    return MmCtrlSetModeName(s(), p(), index, name.c_str());
  }
  if (MmCtrlGetClaritoneNameSize(s(), p()) == 0) return kMmFailed;
  return MmCtrlSetClaritoneName(s(), p(), MmCtrlClaritone(claritoneCodeOfIndex(int32_t(index))), name.c_str());
}

void ColorModeGuard::moveOffSkippedMode(std::vector<int32_t> const& skip) {
  size_t const s = saved_;
  if (s >= skip.size() || skip[s] == 0) return;
  auto tryMode = [&](size_t i) {
    int32_t const r = control_.setColorMode(uint32_t(i));
    if (r == kMmUnsupported) return false;
    TW_MM_CHECK(r);
    armed_ = false;
    return true;
  };
  for (size_t i = s + 1; i < skip.size(); ++i)
    if (skip[i] == 0 && tryMode(i)) return;
  for (size_t j = s; j-- > 0;)
    if (skip[j] == 0 && tryMode(j)) return;
}

}  // namespace tw::netagent::device
