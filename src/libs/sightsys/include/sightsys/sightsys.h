// libsightsys: facts about the running system (operating system, locale, time
// zone, hardware, processes, windows, printers, USB devices, display adapters)
// for the other libraries, behind flat SgSys* exports.
//
// Conventions of every export below:
// - Plain C linkage. Texts are NUL-terminated UTF-8 (the system's narrow
//   encoding on Linux) owned by the library; callers copy them and never free
//   them. A text export never returns NULL: an unknown value, a failed read or
//   a NULL argument gives "". A fact the system does not tell is answered as
//   unknown, never invented.
// - Identifiers that cannot be given are -1; sizes and flags that cannot be
//   given are 0; snapshots, entries and adapters that cannot be given are NULL.
//   Nothing reports an error in any other way.
// - Lifetimes: a global text stays valid until the next call of an export that
//   writes the same value (the user and system locale exports share their
//   storage pairwise); the texts of the two Enum lists stay valid until the next
//   index-0 call of the same export. Snapshot texts live as long as their
//   snapshot; adapter records live as long as the library.
// - Snapshots: create, enumerate with index 0, 1, 2 ... until NULL, read the
//   entries with the getters, release. A NULL snapshot enumerates as empty and a
//   snapshot of another kind gives NULL. Each getter reads one field position,
//   which several entry kinds share (a window-title getter reads a process
//   entry's name), so it may be given any entry kind that has that position.
// - Threads: snapshots may be built and read on several threads at once; the
//   global caches are written under one lock, but a caller that keeps a global
//   text while another thread calls the same export must serialise the two.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SGSYS_EXPORT __attribute__((visibility("default")))

typedef struct SgSysSnapshot SgSysSnapshot;
typedef struct SgSysApplicationEntry SgSysApplicationEntry;
typedef struct SgSysApplicationWindowEntry SgSysApplicationWindowEntry;
typedef struct SgSysPrinterEntry SgSysPrinterEntry;
typedef struct SgSysProcessEntry SgSysProcessEntry;
typedef struct SgSysUSBDeviceEntry SgSysUSBDeviceEntry;
typedef struct SgSysKEXTEntry SgSysKEXTEntry;
typedef struct SgSysVGAEntry SgSysVGAEntry;

typedef struct SgSysMemoryInformation {
    uint32_t total;      // physical memory, KiB
    uint32_t available;  // available physical memory, KiB
    double usage;        // (total - available) / total over the byte counts; 0 when total is 0
} SgSysMemoryInformation;

// Library version 1.8.2.0, one byte per part, major in the highest byte.
SGSYS_EXPORT uint32_t SgSysVersion(void);

// Operating system. Kind: 3 on Linux (1 is the Windows kind). Architecture: 64,
// 32 or 0 (unknown). Short name: distribution name and major version from
// os-release ("Debian 12"). Name: os-release's pretty name. Edition: its
// variant. Release id: its version id. Build number: its build id. Kernel
// version: the kernel release. Service pack: none on Linux (""). CPU
// architecture name: "x64", "x86", "arm", "ia64" ...; "Unknown" when the machine
// name is empty, "" for architectures without a name of their own (aarch64).
SGSYS_EXPORT int SgSysGetOSKind(void);
SGSYS_EXPORT int SgSysGetOSArchitecture(void);
SGSYS_EXPORT char const* SgSysGetOSNameShort(void);
SGSYS_EXPORT char const* SgSysGetOSName(void);
SGSYS_EXPORT char const* SgSysGetOSEdition(void);
SGSYS_EXPORT char const* SgSysGetOSSPVersion(void);
SGSYS_EXPORT char const* SgSysGetOSReleaseID(void);
SGSYS_EXPORT char const* SgSysGetCPUArchitectureName(void);
SGSYS_EXPORT char const* SgSysGetKernelVersion(void);
SGSYS_EXPORT char const* SgSysGetBuildNumber(void);

// Locale. The user side follows the message-language environment (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG) and the user's regional format; the system
// side follows the system's configured default locale. Names use "_" ("en_US"),
// languages are the part before the region ("en"). The language list is
// rebuilt by index 0 and answers "" past its end.
SGSYS_EXPORT char const* SgSysGetLocaleName(void);
SGSYS_EXPORT char const* SgSysGetLocaleLanguage(void);
SGSYS_EXPORT char const* SgSysGetLocaleCountry(void);
SGSYS_EXPORT char const* SgSysGetLocaleDecimalSeparator(void);
SGSYS_EXPORT char const* SgSysGetLocaleThousandSeparator(void);
SGSYS_EXPORT char const* SgSysGetSystemLocaleName(void);
SGSYS_EXPORT char const* SgSysGetSystemLocaleLanguage(void);
SGSYS_EXPORT char const* SgSysGetSystemLocaleDecimalSeparator(void);
SGSYS_EXPORT char const* SgSysGetSystemLocaleThousandSeparator(void);
SGSYS_EXPORT char const* SgSysEnumLocaleLanguage(uint32_t index);

// Time zone: its name ("Asia/Tokyo", from TZ or /etc/localtime) and the offset
// of its standard time in minutes east of UTC, folded into -720..720.
SGSYS_EXPORT char const* SgSysGetTimezoneName(void);
SGSYS_EXPORT int SgSysGetTimezoneOffset(void);

// Computer, processor, memory and network identity.
SGSYS_EXPORT char const* SgSysGetUserName(void);
SGSYS_EXPORT char const* SgSysGetPCName(void);
SGSYS_EXPORT char const* SgSysGetDomainName(void);
SGSYS_EXPORT char const* SgSysGetCPUName(void);
SGSYS_EXPORT char const* SgSysGetPCModelName(void);
SGSYS_EXPORT char const* SgSysGetPCVendorName(void);
SGSYS_EXPORT char const* SgSysGetPCSerialNumber(void);
SGSYS_EXPORT uint64_t SgSysGetMemorySize(void);  // KiB
SGSYS_EXPORT int SgSysGetMemoryInformation(SgSysMemoryInformation* info);
// flags: bit 0 IPv4, bit 1 IPv6. Index 0 rebuilds the list for the flags; later
// indexes read that list whatever flags they pass.
SGSYS_EXPORT char const* SgSysEnumIPAddress(int flags, uint32_t index);

// Processes. `simplified` bit 0: the quick method (on Linux both read /proc).
SGSYS_EXPORT int SgSysIsProcessRunning(char const* executableName, int simplified);

// Snapshots.
SGSYS_EXPORT SgSysSnapshot* SgSysCreateInstalledApplicationSnapshot(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreateCurrentApplicationWindowSnapshot(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreateRunningProcessSnapshot(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreateRunningProcessSnapshotSimplified(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreatePrinterSnapshot(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreateUSBDeviceSnapshot(void);
SGSYS_EXPORT SgSysSnapshot* SgSysCreateLoadedKEXTSnapshot(void);  // always NULL here

SGSYS_EXPORT SgSysApplicationEntry* SgSysEnumInstalledApplication(SgSysSnapshot* snapshot, uint32_t index);
SGSYS_EXPORT SgSysApplicationWindowEntry* SgSysEnumApplicationWindow(SgSysSnapshot* snapshot, uint32_t index);
SGSYS_EXPORT SgSysProcessEntry* SgSysEnumRunningProcess(SgSysSnapshot* snapshot, uint32_t index);
SGSYS_EXPORT SgSysPrinterEntry* SgSysEnumPrinter(SgSysSnapshot* snapshot, uint32_t index);
SGSYS_EXPORT SgSysUSBDeviceEntry* SgSysEnumUSBDevice(SgSysSnapshot* snapshot, uint32_t index);
SGSYS_EXPORT SgSysKEXTEntry* SgSysEnumLoadedKEXT(SgSysSnapshot* snapshot, uint32_t index);

SGSYS_EXPORT void SgSysReleaseSnapshot(SgSysSnapshot* snapshot);

// Display adapters: one library-wide list, built on first use; every
// SgSysGetVGAOfScreen rebuilds it. Records stay valid across rebuilds.
SGSYS_EXPORT SgSysVGAEntry* SgSysEnumVGA(uint32_t index);
// The adapter one of whose connectors ("card0-HDMI-A-1") occurs in the screen's
// device identifier; NULL when none.
SGSYS_EXPORT SgSysVGAEntry* SgSysGetVGAOfScreen(char const* screenDeviceId);

// Entry getters, grouped by the field position they read.
// First text: the name or title.
SGSYS_EXPORT char const* SgSysGetApplicationName(SgSysApplicationEntry const* entry);
SGSYS_EXPORT char const* SgSysGetApplicationWindowTitle(SgSysApplicationWindowEntry const* entry);
SGSYS_EXPORT char const* SgSysGetKEXTName(SgSysKEXTEntry const* entry);
SGSYS_EXPORT char const* SgSysGetPrinterName(SgSysPrinterEntry const* entry);
SGSYS_EXPORT char const* SgSysGetProcessName(SgSysProcessEntry const* entry);
SGSYS_EXPORT char const* SgSysGetUSBDeviceName(SgSysUSBDeviceEntry const* entry);
SGSYS_EXPORT char const* SgSysGetVGAName(SgSysVGAEntry const* entry);
// Second text.
SGSYS_EXPORT char const* SgSysGetApplicationVersion(SgSysApplicationEntry const* entry);
SGSYS_EXPORT char const* SgSysGetApplicationWindowProcessName(SgSysApplicationWindowEntry const* entry);
SGSYS_EXPORT char const* SgSysGetKEXTVersion(SgSysKEXTEntry const* entry);
SGSYS_EXPORT char const* SgSysGetPrinterDriverName(SgSysPrinterEntry const* entry);
SGSYS_EXPORT char const* SgSysGetVGAVendor(SgSysVGAEntry const* entry);
// Third text.
SGSYS_EXPORT char const* SgSysGetApplicationWindowLocalizedName(SgSysApplicationWindowEntry const* entry);
SGSYS_EXPORT char const* SgSysGetPrinterDriverVersion(SgSysPrinterEntry const* entry);
SGSYS_EXPORT char const* SgSysGetVGADriverName(SgSysVGAEntry const* entry);
// Fourth text of an adapter.
SGSYS_EXPORT char const* SgSysGetVGADriverVersion(SgSysVGAEntry const* entry);
// First integer after the name (-1 for NULL).
SGSYS_EXPORT int SgSysGetProcessPID(SgSysProcessEntry const* entry);
SGSYS_EXPORT int SgSysGetUSBDeviceVendorID(SgSysUSBDeviceEntry const* entry);
SGSYS_EXPORT int SgSysGetUSBDeviceProductID(SgSysUSBDeviceEntry const* entry);
SGSYS_EXPORT int SgSysGetUSBDeviceBcdDevice(SgSysUSBDeviceEntry const* entry);
SGSYS_EXPORT char const* SgSysGetProcessCommand(SgSysProcessEntry const* entry);
// The flag after three texts, 0 or 1 (0 for NULL).
SGSYS_EXPORT int SgSysGetPrinterDefault(SgSysPrinterEntry const* entry);
SGSYS_EXPORT int SgSysIsActiveApplicationWindow(SgSysApplicationWindowEntry const* entry);
SGSYS_EXPORT char const* SgSysGetApplicationWindowClassName(SgSysApplicationWindowEntry const* entry);
SGSYS_EXPORT uint64_t SgSysGetVGAVRAMSize(SgSysVGAEntry const* entry);  // KiB, 0 for NULL
SGSYS_EXPORT char const* SgSysGetVGADeviceLocationID(SgSysVGAEntry const* entry);

#ifdef __cplusplus
}
#endif
