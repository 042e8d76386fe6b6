// The monitor's state for the reports and the monitor information document
// it keeps, in their least form: firmware numbers, the EVN priority, range
// extension and key-lock readings, the current input ports, and the stored
// document held per monitor in this process. The readers of the monitor's
// own records and the document's block storage replace these.
#include <Poco/Format.h>

#include <map>
#include <mutex>

#include "libmmc.h"
#include "libmmc_correlation.h"
#include "libmmc_device.h"
#include "libmmc_input.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

namespace {

std::mutex storeMutex;
std::map<std::pair<std::string, std::string>, std::string>& store() {
  static std::map<std::pair<std::string, std::string>, std::string> documents;
  return documents;
}

}  // namespace

int32_t MonitorControl::readFirmwareVersions(data::Monitor& monitor) {
  if (!MmCtrlSupportedFirmwareVersion(s(), p())) return kMmFailed;
  MmCtrlFirmwareVersion version{};
  int32_t const rc = MmCtrlGetFirmwareVersion(s(), p(), &version);
  if (!IsMmSuccess(rc)) return rc;
  monitor.systemVersion.set(std::to_string(version.system));
  monitor.controllerVersion.set(std::to_string(version.controller));
  monitor.dpVersion.set(std::to_string(version.frontEnd));
  return rc;
}

int32_t MonitorControl::readMonitorSettings(data::Monitor& monitor) {
  if (MmCtrlSupportedEVNPriority(s(), p())) {
    MmCtrlEVNPriority priority = 0;
    int32_t const rc = MmCtrlGetEVNPriority(s(), p(), &priority);
    if (!IsMmSuccess(rc)) return rc;
    monitor.evnPriority.set(uint32_t(priority));
  }
  if (MmCtrlSupportedRangeExtension(s(), p())) {
    uint32_t value = 0;
    int32_t const rc = MmCtrlGetRangeExtension(s(), p(), &value);
    if (!IsMmSuccess(rc)) return rc;
    monitor.rangeExtension.set(value);
  }
  if (MmCtrlSupportedKeyLockSetting(s(), p())) {
    int32_t value = 0;
    int32_t const rc = MmCtrlGetKeyLockState(s(), p(), &value);
    if (!IsMmSuccess(rc)) return rc;
    monitor.keyLock.set(uint32_t(value));
  }
  return 0;
}

int32_t MonitorControl::readInputPorts(data::Monitor& monitor) {
  monitor.inputPorts.clear();
  uint32_t const count = MmCtrlGetInputPortCount(s(), p());
  if (count == 0) return 0;
  std::vector<MmCtrlInputPort> ports(count);
  int32_t const rc = MmCtrlGetInputPorts(s(), p(), ports.data(), count);
  if (!IsMmSuccess(rc)) return rc;
  for (MmCtrlInputPort port : ports) monitor.inputPorts.push_back(int32_t(port));
  return rc;
}

int32_t MonitorControl::readCorrelationInfo(tw::CorrelationInfo&) { return 0; }

int32_t MonitorControl::readStandardModeResult(tw::StandardModeResult const& previous, tw::CorrelationInfo const&,
                                               tw::StandardModeResult& result) {
  result = previous;
  return 0;
}

int32_t MonitorControl::readMonitorParameter(tw::ColorModeSettings&) { return 0; }

int32_t MonitorControl::loadMonitorInfoModeData(std::string& text) {
  std::lock_guard lock(storeMutex);
  auto const it = store().find({serial(), product()});
  text = it == store().end() ? std::string() : it->second;
  return 0;
}

int32_t MonitorControl::saveMonitorInfoModeData(std::string const& text) {
  std::lock_guard lock(storeMutex);
  store()[{serial(), product()}] = text;
  return 0;
}

}  // namespace tw::netagent::device
