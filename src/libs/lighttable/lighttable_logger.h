// The library's log lines: "fn:<function>\tmsg:[<category>]<message>" (no
// brackets without a category), the message's CR, LF and tab escaped.
#pragma once

#include <string>

#include "inkprint/logger.h"

namespace lighttable {

// The function field of a full signature text: up to the first "(", from
// just after the last blank before the first ":".
std::string functionField(std::string const& signature);
std::string escapeMessage(std::string message);
std::string logLine(std::string const& signature, std::string const& message, std::string const& category);

class LightTableLogger final : public inkprint::Logger {
public:
    static LightTableLogger& Instance();
    void write(InkprintLevel level, std::string const& signature, std::string const& message,
               std::string const& category = {}) const;

private:
    LightTableLogger() : inkprint::Logger("libLightTableCtl") {}
};

// Signatures as the library's functions are spelt in its log lines.
namespace sig {
inline constexpr char kGetNumDevice[] = "enum LightTableError __cdecl LightTableGetNumDevice(int *)";
inline constexpr char kReleaseDevice[] = "enum LightTableError __cdecl LightTableReleaseDevice(void)";
inline constexpr char kGetProductName[] = "enum LightTableProductName __cdecl LightTableGetProductName(void)";
inline constexpr char kGetSerialNumber[] = "char *__cdecl LightTableGetSerialNumber(void)";
inline constexpr char kListOpen[] = "enum LightTableError __cdecl LightTableDeviceList::open(int)";
inline constexpr char kDetect[] = "enum LightTableError __cdecl JUSTColorDevice::DetectDevices(class std::list &)";
inline constexpr char kCheckConnect[] = "enum LightTableError __cdecl JUSTColorDevice::checkConnect(bool &)";
inline constexpr char kSetNormalMode[] = "enum LightTableError __cdecl JUSTColorDevice::setNormalMode(void)";
inline constexpr char kSetRemoteMode[] = "enum LightTableError __cdecl JUSTColorDevice::setRemoteMode(void)";
inline constexpr char kSetBrightness[] = "enum LightTableError __cdecl JUSTColorDevice::setBrightness(int)";
inline constexpr char kGetBrightness[] = "enum LightTableError __cdecl JUSTColorDevice::getBrightness(int &)";
inline constexpr char kOpen[] =
    "std::shared_ptr<class LightTableDevice> __cdecl JUSTColorDevice::Open(class std::shared_ptr<class "
    "LightTablePortInfo>,bool)";
inline constexpr char kFtDetect[] =
    "enum LightTableError __cdecl JUSTColorDeviceFTD2XX::DetectDevices(class std::list &)";
inline constexpr char kFtWrite[] = "enum LightTableError __cdecl JUSTColorDeviceFTD2XX::write(const class std::string &)";
inline constexpr char kFtRead[] =
    "enum LightTableError __cdecl JUSTColorDeviceFTD2XX::read(class std::string &,unsigned __int64)";
inline constexpr char kFtOpen[] =
    "std::shared_ptr<class LightTableDevice> __cdecl JUSTColorDeviceFTD2XX::Open(int,bool)";
}  // namespace sig

}  // namespace lighttable
