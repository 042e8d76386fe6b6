// Firmware package files opened for the page (exports FileSystemMfwFile and
// FileSystemMfwFile2, no monitor part): POST opens the file that data "path"
// names through libfwflash and keeps the handle in brioche::MfwFileManager
// under a new identifier, GET describes (or checks) the package of params
// "id", DELETE closes it. Both resources share the one registry, so an
// identifier from either is good in the other and in the firmware update
// resources. The first resource describes a package in a fixed shape, the
// second with libfwflash's own JSON text.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/bridge_log.h"
#include "bridge/fwmfw.h"

// Opaque library-owned text of the firmware library.
struct FWUtf8String;

namespace brioche::bridge {

// libfwflash's version record, passed by value; the tail is always zero.
struct FWFirmwareVersion {
  uint32_t system = 0;
  uint32_t controller = 0;
  uint32_t frontEnd = 0;
  uint32_t osd = 0;
  uint32_t fpga = 0;
  uint32_t reserved[3] = {};
};
static_assert(sizeof(FWFirmwareVersion) == 32);

// {"system", "controller", "frontEnd", "osd", "fpga"} as unsigned integers.
pocketjson::Value ToJson(FWFirmwareVersion const& version);

// Appends "FileSystem/MfwFile" (and "2" for the second resource) to `uri`;
// with `needId`, also "/" and params "id", which it answers, refusing an empty
// one with 400 "URI is invalid.". Without `needId` answers "".
std::string CheckMfwFileId(BridgeData const& request, std::string* uri, bool needId, bool second);

// The registered package of `id`, shared for as long as the caller holds it;
// 500 "InternalError" "Mfw file is not found." for an unknown identifier.
SharedMfwFile FindMfwFile(std::string const& id);

// {"monitorProduct", "version"} of an opened package.
pocketjson::Value GetMfwFileInfo(FWMfwFile* file);
// The value of libfwflash's JSON text for the package; null when it gives
// none or its text is not JSON.
pocketjson::Value GetMfwFileInfoV2(FWMfwFile* file);

class FileSystemMfwFile : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

class FileSystemMfwFile2 : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
