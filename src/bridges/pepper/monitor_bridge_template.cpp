#include "monitor_bridge_template.h"

#include <cstring>

#include "bridge/request_text.h"
#include "mmc.h"

namespace brioche {

template <class Operation>
BridgeResult MonitorBridgeTemplate::forMonitor(BridgeData const& request, Operation operation) {
  std::string const serial = request.params["serial"].toString("");
  std::string const product = request.params["product"].toString("");
  // Before the checks, so refused requests are logged with the URI too.
  uri += "Monitors/" + product + "/" + serial + "/" + resourcePath;
  BridgeCheckRequestCondition(!serial.empty() && !product.empty(), "URI is invalid.");
  // The identity reaches libmmc as C strings: one with a NUL would name another monitor.
  BridgeCheckCText(serial, "URI is invalid.");
  BridgeCheckCText(product, "URI is invalid.");
  checkMonitorExistence(serial.c_str(), product.c_str());
  return operation(serial.c_str(), product.c_str());
}

BridgeResult MonitorBridgeTemplate::Get(BridgeData const& request) {
  return forMonitor(request, [&](char const* s, char const* p) { return Get(s, p, request); });
}
BridgeResult MonitorBridgeTemplate::Put(BridgeData const& request) {
  return forMonitor(request, [&](char const* s, char const* p) { return Put(s, p, request); });
}
BridgeResult MonitorBridgeTemplate::Post(BridgeData const& request) {
  return forMonitor(request, [&](char const* s, char const* p) { return Post(s, p, request); });
}
BridgeResult MonitorBridgeTemplate::Delete(BridgeData const& request) {
  return forMonitor(request, [&](char const* s, char const* p) { return Delete(s, p, request); });
}

BridgeResult MonitorBridgeTemplate::Get(char const*, char const*, BridgeData const&) {
  throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "GET is not allowed.");
}
BridgeResult MonitorBridgeTemplate::Put(char const*, char const*, BridgeData const&) {
  throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "PUT is not allowed.");
}
BridgeResult MonitorBridgeTemplate::Post(char const*, char const*, BridgeData const&) {
  throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "POST is not allowed.");
}
BridgeResult MonitorBridgeTemplate::Delete(char const*, char const*, BridgeData const&) {
  throw BridgeResultError(BridgeStatusMethodNotAllowed, "MethodError", "DELETE is not allowed.");
}

void MonitorBridgeTemplate::checkMonitorExistence(char const* serial, char const* product) {
  // Bounded by the count, and a failing index only skips itself: a monitor
  // behind a momentarily unreadable entry is still found.
  uint32_t const count = MmCtrlGetNumMonitors();
  for (uint32_t index = 0; index < count; ++index) {
    char listedSerial[MMC_SERIAL_SIZE] = {};
    char listedProduct[MMC_PRODUCT_SIZE] = {};
    if (MmCtrlGetSerialProduct(index, listedSerial, listedProduct) < 0) continue;
    listedSerial[MMC_SERIAL_SIZE - 1] = '\0';
    listedProduct[MMC_PRODUCT_SIZE - 1] = '\0';
    if (std::strcmp(listedSerial, serial) == 0 && std::strcmp(listedProduct, product) == 0) return;
  }
  BridgeCheckMmError(static_cast<MmError>(0x80000000u), "Monitor is not found.");
}

}  // namespace brioche
