#include "system_info.h"

#include "bridge/string_util.h"
#include "semolina_loaders.h"
#include "sightsys/sightsys.h"

namespace brioche::bridge {

std::string sightsysText(char const* text) {
  std::string s = text ? text : "";
  return string::ansi_to_utf8(s);
}

namespace {

using TextFunction = char const* (*)();

void addOptionalText(pocketjson::Value& section, char const* key, char const* function, bool convert = true) {
  if (auto f = optionalFunction<TextFunction>(sightsysLoader::loader(), function)) {
    char const* t = f();
    section[key] = convert ? sightsysText(t) : std::string(t ? t : "");
  }
}

pocketjson::Value osSection() {
  pocketjson::Value v;
  v["name"] = sightsysText(SgSysGetOSName());
  v["shortName"] = sightsysText(SgSysGetOSNameShort());
  v["edition"] = sightsysText(SgSysGetOSEdition());
  v["servicePackVersion"] = sightsysText(SgSysGetOSSPVersion());
  addOptionalText(v, "releaseID", "SgSysGetOSReleaseID");
  v["kernelVersion"] = sightsysText(SgSysGetKernelVersion());
  v["buildNumber"] = sightsysText(SgSysGetBuildNumber());
  v["architecture"] = SgSysGetOSArchitecture();
  return v;
}

pocketjson::Value localeSection() {
  pocketjson::Value v;
  v["name"] = sightsysText(SgSysGetLocaleName());
  pocketjson::Value languages{pocketjson::Type::Array};
  for (uint32_t i = 0;; ++i) {
    std::string const l = sightsysText(SgSysEnumLocaleLanguage(i));
    if (l.empty()) break;
    languages.push_back(pocketjson::Value(l));
  }
  if (languages.size() > 0) v["languages"] = languages;
  v["decimalSeparator"] = sightsysText(SgSysGetLocaleDecimalSeparator());
  v["thousandSeparator"] = sightsysText(SgSysGetLocaleThousandSeparator());
  addOptionalText(v, "country", "SgSysGetLocaleCountry", false);
  return v;
}

pocketjson::Value graphicsCard(SgSysVGAEntry* card) {
  pocketjson::Value v;
  v["name"] = sightsysText(SgSysGetVGAName(card));
  v["vendor"] = sightsysText(SgSysGetVGAVendor(card));
  v["driverName"] = sightsysText(SgSysGetVGADriverName(card));
  v["driverVersion"] = sightsysText(SgSysGetVGADriverVersion(card));
  v["vram"] = static_cast<long long>(SgSysGetVGAVRAMSize(card));
  using LocationFunction = char const* (*)(SgSysVGAEntry const*);
  if (auto location = optionalFunction<LocationFunction>(sightsysLoader::loader(), "SgSysGetVGADeviceLocationID")) {
    char const* l = location(card);
    v["deviceLocationId"] = l ? l : "";
  }
  return v;
}

// Enumerates a snapshot and releases it on every way out.
template <class Entry, class Enumerate, class Fill>
pocketjson::Value listOf(SgSysSnapshot* snapshot, Enumerate enumerate, Fill fill) {
  pocketjson::Value list{pocketjson::Type::Array};
  if (!snapshot) return list;
  struct Release {
    SgSysSnapshot* s;
    ~Release() { SgSysReleaseSnapshot(s); }
  } release{snapshot};
  for (uint32_t i = 0;; ++i) {
    Entry* e = enumerate(snapshot, i);
    if (!e) break;
    list.push_back(fill(e));
  }
  return list;
}

}  // namespace

BridgeResult SystemInformation::Get(BridgeData const& request) {
  uri += "System/Information";
  pocketjson::Value const& q = request.query;
  bool const all = q.size() == 0;
  auto selected = [&](char const* key) { return all || (q.isObject() && q.hasKey(key)); };
  pocketjson::Value v;
  if (selected("os")) v["os"] = osSection();
  if (selected("locale")) v["locale"] = localeSection();
  if (selected("timeZone")) {
    pocketjson::Value t;
    t["name"] = sightsysText(SgSysGetTimezoneName());
    t["offset"] = SgSysGetTimezoneOffset();
    v["timeZone"] = t;
  }
  if (selected("cpu")) {
    pocketjson::Value c;
    c["name"] = sightsysText(SgSysGetCPUName());
    c["architecture"] = sightsysText(SgSysGetCPUArchitectureName());
    v["cpu"] = c;
  }
  if (selected("memory")) {
    SgSysMemoryInformation info{};
    if (SgSysGetMemoryInformation(&info) != 0) {
      pocketjson::Value m;
      m["total"] = static_cast<long long>(info.total);
      m["available"] = static_cast<long long>(info.available);
      m["usage"] = info.usage;
      v["memory"] = m;
    }
  }
  if (selected("pc")) {
    pocketjson::Value p;
    p["name"] = sightsysText(SgSysGetPCName());
    p["model"] = sightsysText(SgSysGetPCModelName());
    p["vendor"] = sightsysText(SgSysGetPCVendorName());
    p["serialNumber"] = sightsysText(SgSysGetPCSerialNumber());
    v["pc"] = p;
  }
  if (selected("ipAddress")) {
    pocketjson::Value list{pocketjson::Type::Array};
    for (auto [flags, type] : {std::pair{1, "IPv4"}, std::pair{2, "IPv6"}}) {
      for (uint32_t i = 0;; ++i) {
        std::string const address = sightsysText(SgSysEnumIPAddress(flags, i));
        if (address.empty()) break;
        pocketjson::Value a;
        a["address"] = address;
        a["type"] = type;
        list.push_back(a);
      }
    }
    v["ipAddress"] = list;
  }
  if (selected("graphicsCards")) {
    pocketjson::Value list{pocketjson::Type::Array};
    for (uint32_t i = 0;; ++i) {
      SgSysVGAEntry* card = SgSysEnumVGA(i);
      if (!card) break;
      list.push_back(graphicsCard(card));
    }
    v["graphicsCards"] = list;
  }
  return BridgeResultOK(v);
}

BridgeResult SystemProcesses::Get(BridgeData const& request) {
  uri += "System/Processes";
  std::string name = request.params["process"].toString();
  if (!name.empty()) {
    uri += "/" + name;
    string::utf8_to_ansi(name);
    int const running =
        sightsysLoader::loader().execThrows<int>("SgSysIsProcessRunning", static_cast<char const*>(name.c_str()), 0);
    pocketjson::Value v;
    v["isRunning"] = running != 0;
    return BridgeResultOK(v);
  }
  return BridgeResultOK(listOf<SgSysProcessEntry>(SgSysCreateRunningProcessSnapshot(), SgSysEnumRunningProcess,
                                                  [](SgSysProcessEntry* e) {
                                                    pocketjson::Value v;
                                                    v["name"] = sightsysText(SgSysGetProcessName(e));
                                                    v["pid"] = SgSysGetProcessPID(e);
                                                    v["command"] = sightsysText(SgSysGetProcessCommand(e));
                                                    return v;
                                                  }));
}

BridgeResult SystemUSBDevices::Get(BridgeData const&) {
  uri += "System/USBDevices";
  return BridgeResultOK(listOf<SgSysUSBDeviceEntry>(SgSysCreateUSBDeviceSnapshot(), SgSysEnumUSBDevice,
                                                    [](SgSysUSBDeviceEntry* e) {
                                                      pocketjson::Value v;
                                                      v["name"] = sightsysText(SgSysGetUSBDeviceName(e));
                                                      v["vendorId"] = SgSysGetUSBDeviceVendorID(e);
                                                      v["productId"] = SgSysGetUSBDeviceProductID(e);
                                                      v["bcdDevice"] = SgSysGetUSBDeviceBcdDevice(e);
                                                      return v;
                                                    }));
}

BridgeResult SystemApplications::Get(BridgeData const&) {
  uri += "System/Applications";
  return BridgeResultOK(listOf<SgSysApplicationEntry>(SgSysCreateInstalledApplicationSnapshot(),
                                                      SgSysEnumInstalledApplication, [](SgSysApplicationEntry* e) {
                                                        pocketjson::Value v;
                                                        v["name"] = sightsysText(SgSysGetApplicationName(e));
                                                        return v;
                                                      }));
}

BridgeResult SystemApplicationWindows::Get(BridgeData const&) {
  uri += "System/ApplicationWindows";
  auto const& lib = sightsysLoader::loader();
  auto* snapshot = lib.execThrows<SgSysSnapshot*>("SgSysCreateCurrentApplicationWindowSnapshot");
  pocketjson::Value list{pocketjson::Type::Array};
  if (!snapshot) return BridgeResultOK(list);
  struct Release {
    SgSysSnapshot* s;
    ~Release() { SgSysReleaseSnapshot(s); }
  } release{snapshot};
  using Entry = SgSysApplicationWindowEntry const*;
  for (uint32_t i = 0;; ++i) {
    auto* e = lib.execThrows<SgSysApplicationWindowEntry*>("SgSysEnumApplicationWindow", snapshot, i);
    if (!e) break;
    Entry entry = e;
    pocketjson::Value v;
    v["title"] = sightsysText(lib.execThrows<char const*>("SgSysGetApplicationWindowTitle", entry));
    v["processName"] = sightsysText(lib.execThrows<char const*>("SgSysGetApplicationWindowProcessName", entry));
    v["localizedName"] = sightsysText(lib.execThrows<char const*>("SgSysGetApplicationWindowLocalizedName", entry));
    v["active"] = lib.execThrows<int>("SgSysIsActiveApplicationWindow", entry) != 0;
    std::string const className =
        sightsysText(lib.execThrows<char const*>("SgSysGetApplicationWindowClassName", entry));
    if (!className.empty()) v["className"] = className;
    list.push_back(v);
  }
  return BridgeResultOK(list);
}

BridgeResult SystemKEXT::Get(BridgeData const&) {
  uri += "System/KEXT";
  return BridgeResultOK(listOf<SgSysKEXTEntry>(SgSysCreateLoadedKEXTSnapshot(), SgSysEnumLoadedKEXT,
                                               [](SgSysKEXTEntry* e) {
                                                 pocketjson::Value v;
                                                 v["name"] = sightsysText(SgSysGetKEXTName(e));
                                                 v["version"] = sightsysText(SgSysGetKEXTVersion(e));
                                                 return v;
                                               }));
}

BridgeResult SystemPrinters::Get(BridgeData const&) {
  uri += "System/Printers";
  return BridgeResultOK(listOf<SgSysPrinterEntry>(SgSysCreatePrinterSnapshot(), SgSysEnumPrinter,
                                                  [](SgSysPrinterEntry* e) {
                                                    pocketjson::Value v;
                                                    v["name"] = sightsysText(SgSysGetPrinterName(e));
                                                    v["driverName"] = sightsysText(SgSysGetPrinterDriverName(e));
                                                    v["driverVersion"] =
                                                        sightsysText(SgSysGetPrinterDriverVersion(e));
                                                    v["isDefault"] = SgSysGetPrinterDefault(e) != 0;
                                                    return v;
                                                  }));
}

}  // namespace brioche::bridge
