// The firmware update of one connected monitor through libfwflash (by name,
// 404 "libfwflash does not have a requested function." when missing): whether
// the monitor and a package (an identifier from FileSystemMfwFile[2]) fit,
// its firmware and device versions, the transfer of a package's data, with
// one "transferFirmwareData" event per progress call of the library, and the
// trigger that makes the monitor run it. Every handler asks libmmc for the
// monitor's HID handle first and holds the monitor's libmmc lock while it
// talks to libfwflash; a package is held by a share while it is used, so a
// DELETE meanwhile closes it only after the request.
#pragma once

#include <cstdint>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

// libfwflash's progress record of a transfer, passed by value.
struct FWTransferProgress {
  uint32_t transferredBlock;
  uint32_t blockCount;
  uint32_t transferredBytes;
  uint32_t totalBytes;
};
static_assert(sizeof(FWTransferProgress) == 16);

// The transfer's progress callback; `user` is the transferring monitor's HID
// handle. Raises the event for the connected monitor with that handle (none
// when it is gone) and always answers 1: the bridge never stops a transfer.
int32_t TransferProgress(FWTransferProgress progress, void* user);

class FirmwareUpdate : public MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

class FirmwareUpdateVersion : public MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

class FirmwareUpdateDeviceVersion : public MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
};

class FirmwareUpdateTransfer : public MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Post(char const* serial, char const* product, BridgeData const& request) override;
};

class FirmwareUpdateTrigger : public MonitorBridgeTemplate {
 public:
  using MonitorBridgeTemplate::MonitorBridgeTemplate;
  BridgeResult Post(char const* serial, char const* product, BridgeData const& request) override;
};

}  // namespace brioche::bridge
