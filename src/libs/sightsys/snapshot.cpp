#include "entries.h"

namespace {

template <class Snapshot>
auto* entryAt(SgSysSnapshot* snapshot, uint32_t index) {
    auto* s = dynamic_cast<Snapshot*>(snapshot);
    using Entry = typename decltype(s->entries)::value_type::element_type;
    if (!s || index >= s->entries.size()) return static_cast<Entry*>(nullptr);
    return s->entries[index].get();
}

// The getters read a field position, not a kind: callers may hand any record
// that starts with that position.
char const* first(sightsys::NamedEntry const* e) { return e ? e->name.c_str() : ""; }
char const* second(sightsys::TwoTextEntry const* e) { return e ? e->second.c_str() : ""; }
char const* third(sightsys::ThreeTextEntry const* e) { return e ? e->third.c_str() : ""; }
int flag(sightsys::FlaggedEntry const* e) { return e && e->flag ? 1 : 0; }
int number(sightsys::NumberedEntry const* e) { return e ? e->number : -1; }

}  // namespace

extern "C" {

uint32_t SgSysVersion(void) { return 0x01080200u; }

SgSysSnapshot* SgSysCreateLoadedKEXTSnapshot(void) { return nullptr; }

SgSysApplicationEntry* SgSysEnumInstalledApplication(SgSysSnapshot* s, uint32_t i) {
    return entryAt<SgSysApplicationSnapshot>(s, i);
}
SgSysApplicationWindowEntry* SgSysEnumApplicationWindow(SgSysSnapshot* s, uint32_t i) {
    return entryAt<SgSysApplicationWindowSnapshot>(s, i);
}
SgSysProcessEntry* SgSysEnumRunningProcess(SgSysSnapshot* s, uint32_t i) {
    return entryAt<SgSysProcessSnapshot>(s, i);
}
SgSysPrinterEntry* SgSysEnumPrinter(SgSysSnapshot* s, uint32_t i) { return entryAt<SgSysPrinterSnapshot>(s, i); }
SgSysUSBDeviceEntry* SgSysEnumUSBDevice(SgSysSnapshot* s, uint32_t i) { return entryAt<SgSysUSBSnapshot>(s, i); }
SgSysKEXTEntry* SgSysEnumLoadedKEXT(SgSysSnapshot* s, uint32_t i) { return entryAt<SgSysKEXTSnapshot>(s, i); }

void SgSysReleaseSnapshot(SgSysSnapshot* snapshot) { delete snapshot; }

char const* SgSysGetApplicationName(SgSysApplicationEntry const* e) { return first(e); }
char const* SgSysGetApplicationWindowTitle(SgSysApplicationWindowEntry const* e) { return first(e); }
char const* SgSysGetKEXTName(SgSysKEXTEntry const* e) { return first(e); }
char const* SgSysGetPrinterName(SgSysPrinterEntry const* e) { return first(e); }
char const* SgSysGetProcessName(SgSysProcessEntry const* e) { return first(e); }
char const* SgSysGetUSBDeviceName(SgSysUSBDeviceEntry const* e) { return first(e); }
char const* SgSysGetVGAName(SgSysVGAEntry const* e) { return first(e); }

char const* SgSysGetApplicationVersion(SgSysApplicationEntry const* e) { return second(e); }
char const* SgSysGetApplicationWindowProcessName(SgSysApplicationWindowEntry const* e) { return second(e); }
char const* SgSysGetKEXTVersion(SgSysKEXTEntry const* e) { return second(e); }
char const* SgSysGetPrinterDriverName(SgSysPrinterEntry const* e) { return second(e); }
char const* SgSysGetVGAVendor(SgSysVGAEntry const* e) { return second(e); }

char const* SgSysGetApplicationWindowLocalizedName(SgSysApplicationWindowEntry const* e) { return third(e); }
char const* SgSysGetPrinterDriverVersion(SgSysPrinterEntry const* e) { return third(e); }
char const* SgSysGetVGADriverName(SgSysVGAEntry const* e) { return third(e); }

char const* SgSysGetVGADriverVersion(SgSysVGAEntry const* e) { return e ? e->driverVersion.c_str() : ""; }

int SgSysGetProcessPID(SgSysProcessEntry const* e) { return number(e); }
int SgSysGetUSBDeviceVendorID(SgSysUSBDeviceEntry const* e) { return number(e); }
int SgSysGetUSBDeviceProductID(SgSysUSBDeviceEntry const* e) { return e ? e->productId : -1; }
int SgSysGetUSBDeviceBcdDevice(SgSysUSBDeviceEntry const* e) { return e ? e->bcdDevice : -1; }
char const* SgSysGetProcessCommand(SgSysProcessEntry const* e) { return e ? e->command.c_str() : ""; }

int SgSysGetPrinterDefault(SgSysPrinterEntry const* e) { return flag(e); }
int SgSysIsActiveApplicationWindow(SgSysApplicationWindowEntry const* e) { return flag(e); }
char const* SgSysGetApplicationWindowClassName(SgSysApplicationWindowEntry const* e) {
    return e ? e->className.c_str() : "";
}
uint64_t SgSysGetVGAVRAMSize(SgSysVGAEntry const* e) { return e ? e->videoMemoryBytes >> 10 : 0; }
char const* SgSysGetVGADeviceLocationID(SgSysVGAEntry const* e) { return e ? e->locationId.c_str() : ""; }

}  // extern "C"
