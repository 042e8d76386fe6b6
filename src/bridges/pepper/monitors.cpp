#include "monitors.h"

#include "mmc.h"

namespace brioche::bridge {

BridgeResult Monitors::Get(BridgeData const& request) {
  uri += "Monitors";
  if (request.query["update"].toBool(false)) MmCtrlFind(nullptr, nullptr);  // the count is not needed

  // The list ends at the first index libmmc cannot answer.
  pocketjson::Value list(pocketjson::Type::Array);
  for (uint32_t index = 0;; ++index) {
    char serial[MMC_SERIAL_SIZE] = {};
    char product[MMC_PRODUCT_SIZE] = {};
    if (MmCtrlGetSerialProduct(index, serial, product) < 0) break;
    serial[MMC_SERIAL_SIZE - 1] = '\0';
    product[MMC_PRODUCT_SIZE - 1] = '\0';
    pocketjson::Value monitor(pocketjson::Type::Object);
    monitor["serial"] = serial;
    monitor["product"] = product;
    list.push_back(monitor);
  }
  return BridgeResultOK(list);
}

BridgeResult Monitors::Delete(BridgeData const&) {
  uri += "Monitors";
  MmCtrlRelease();
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
