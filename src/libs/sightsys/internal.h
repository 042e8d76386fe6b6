// Internal seams of libsightsys: the readers and parsers behind the exports,
// each taking its sources (file texts, folder roots, environment values) as
// arguments so that tests can hand them fixtures. Nothing here throws; a
// missing source gives the empty answer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "entries.h"

namespace sightsys {

// ---- shared helpers (common.cpp)
// The whole file; nullopt when it cannot be opened.
std::optional<std::string> readFile(std::string const& path);
// The file's text without its trailing line breaks and blanks; "" when unreadable.
std::string readLine(std::string const& path);
// The target of a symbolic link; "" when it is none.
std::string readLink(std::string const& path);
// Entry names of a folder, sorted; nullopt when it cannot be read.
std::optional<std::vector<std::string>> listFolder(std::string const& path);
std::string trim(std::string const& text);
// Every run of blanks becomes one blank; nothing is trimmed.
std::string squeezeBlanks(std::string const& text);
// The lock that every write of a library-wide cache takes.
std::mutex& cacheLock();
// Stores `value` in `slot` unless it already holds it (so a text handed out
// earlier stays put) and returns the slot's text. Caller holds cacheLock().
char const* keep(std::string& slot, std::string const& value);

// ---- operating system (os_info.cpp)
// Key/value pairs of an os-release text, values unquoted.
std::map<std::string, std::string> parseOsRelease(std::string const& text);
// Short OS name from the text of an os-release file ("" when unusable).
std::string osNameShortFromOsRelease(std::string const& text);
// Architecture name for a uname machine field.
std::string cpuArchitectureName(std::string const& machine);
// 64, 32 or 0 for a uname machine field.
int osArchitectureBits(std::string const& machine);

// ---- computer identity (identity.cpp)
// The processor name of a /proc/cpuinfo text: the last "model name", squeezed.
std::string cpuNameFromCpuinfo(std::string const& text);
struct MemoryBytes {
    uint64_t total = 0;
    uint64_t available = 0;
};
// Total and available bytes of a /proc/meminfo text; nullopt without MemTotal.
std::optional<MemoryBytes> parseMeminfo(std::string const& text);
SgSysMemoryInformation memoryInformation(MemoryBytes const& bytes);
// Host label and DNS domain of a host name that may be fully qualified.
std::string hostLabel(std::string const& hostName);
std::string domainOf(std::string const& fullName);

// ---- locale and time zone (locale_info.cpp, timezone.cpp)
struct LocaleEnvironment {
    std::string language;    // LANGUAGE
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};
LocaleEnvironment localeEnvironmentNow();
// "en_US.UTF-8" -> "en-US"; "" for the C and POSIX locales.
std::string languageTagOfLocale(std::string const& posixLocale);
// The user's preferred message languages as tags, most preferred first.
std::vector<std::string> preferredLanguageTags(LocaleEnvironment const& env);
// Name form ("-" -> "_") and language form (cut before the first of "-_@.").
std::string localeNameOfTag(std::string const& tag);
std::string languageOfTag(std::string const& tag);
// The two-letter territory of a locale name ("de_DE.UTF-8" -> "DE"), or "".
std::string countryOfLocale(std::string const& posixLocale);
// LANG of a /etc/default/locale or /etc/locale.conf text.
std::string systemLocaleFromConfig(std::string const& text);
// The zone name from TZ (nullopt when unset), the /etc/localtime link target
// and the /etc/timezone text, in that order of preference.
std::string timezoneName(std::optional<std::string> const& tz, std::string const& localtimeTarget,
                         std::string const& etcTimezone);
// Minutes east of UTC folded into -720..720.
int foldTimezoneOffset(int minutesEast);

// ---- network identity (ip_address.cpp)
struct InterfaceAddress {
    std::string interface;
    bool loopback = false;
    bool ipv6 = false;
    std::string text;  // numeric form
};
// Addresses flagged temporary in a /proc/net/if_inet6 text, in numeric form.
std::set<std::string> temporaryIPv6Addresses(std::string const& ifInet6);
// The addresses to report for the family flags, grouped by interface in the
// order the interfaces first appear.
std::vector<std::string> reportedAddresses(std::vector<InterfaceAddress> const& all,
                                           std::set<std::string> const& temporary, int flags);

// ---- processes (processes.cpp)
struct ProcessRecord {
    int32_t pid = -1;
    std::string name;
    std::string command;
};
// The processes under a proc root, by pid; empty when none can be read.
std::vector<ProcessRecord> readProcesses(std::string const& procRoot, bool withCommand);
SgSysSnapshot* processSnapshotFrom(std::vector<ProcessRecord> const& records);

// ---- desktop entries (desktop_entries.cpp)
struct DesktopEntry {
    std::string name;                                   // "Name"
    std::string version;                                // the application's, from elsewhere; "" unknown
    std::map<std::string, std::string> localizedNames;  // "Name[<locale>]" by locale
    std::string startupWMClass;
    bool application = false;  // "Type=Application"
    bool noDisplay = false;    // kept out of menus: still names its windows
    bool hidden = false;       // deleted
};
// The [Desktop Entry] group of a desktop file's text.
DesktopEntry readDesktopEntry(std::string const& text);
// Whether an entry is listed among the installed applications.
bool listedAsInstalled(DesktopEntry const& entry);
// The entry a desktop file lists as an installed application, or nullopt.
std::optional<DesktopEntry> parseDesktopEntry(std::string const& text);
struct DesktopFile {
    std::string path;
    std::string id;  // the desktop file id: "kde/c.desktop" under a folder gives "kde-c.desktop"
    DesktopEntry entry;
};
// The desktop files of an applications folder and its sub-folders, in name order.
std::vector<DesktopFile> desktopFilesIn(std::string const& folder);
// The XDG data folders in the order they are read: the system's, then the user's.
std::vector<std::string> dataFolders(std::optional<std::string> const& dataDirs,
                                     std::optional<std::string> const& dataHome, std::string const& home);
// Each data folder's "applications" sub-folder, in the same order.
std::vector<std::string> applicationFolders(std::optional<std::string> const& dataDirs,
                                            std::optional<std::string> const& dataHome,
                                            std::string const& home);
// The locale names a desktop entry's keys are looked up by, best first: for
// each message locale ("de_AT.UTF-8@euro") its forms with country and
// modifier, with country, with modifier, the language alone. Empty for C.
std::vector<std::string> desktopLocales(LocaleEnvironment const& env);
// "Name" in the first of the locales the entry has, else the plain "Name".
std::string localizedName(DesktopEntry const& entry, std::vector<std::string> const& locales);
// The localized name of the application a window of this class belongs to:
// the entry whose StartupWMClass is the class, else the one whose file id
// without ".desktop" is the class (case aside). `files` is in precedence
// order (the user's first); "" when none matches.
std::string applicationNameOfClass(std::vector<DesktopFile> const& files, std::string const& windowClass,
                                   std::vector<std::string> const& locales);

// ---- application versions (app_versions.cpp)
// The version of every installed package of a dpkg status text, under both
// "name" and "name:architecture".
std::map<std::string, std::string> installedPackageVersions(std::string const& status);
// The package owning each of the paths, from the file lists of a dpkg info
// folder ("name.list" or "name:architecture.list"); paths no package owns
// are absent.
std::map<std::string, std::string> packageOwners(std::string const& infoFolder,
                                                 std::set<std::string> const& paths);
struct Metainfo {
    std::vector<std::string> desktopIds;  // the desktop files it describes
    std::string version;                  // its newest stable release; "" when none
};
Metainfo parseMetainfo(std::string const& xml);
struct VersionSources {
    std::string dpkgAdminFolder;               // holds "status" and "info/"
    std::vector<std::string> metainfoFolders;  // AppStream metainfo files (*.xml)
};
// Fills each desktop file's version: its package's, else its metainfo's.
void fillVersions(std::vector<DesktopFile>& files, VersionSources const& sources);

// ---- installed applications (applications.cpp)
// nullptr when none of the folders can be read.
SgSysSnapshot* applicationSnapshotFrom(std::vector<std::string> const& folders, VersionSources const& versions);

// ---- application windows (app_windows.cpp)
// The windows of the named X display (nullptr: $DISPLAY), named after the
// desktop files' applications (in precedence order, see
// applicationNameOfClass); never nullptr.
SgSysSnapshot* windowSnapshotOfDisplay(char const* displayName, std::vector<DesktopFile> const& desktopFiles = {},
                                       std::vector<std::string> const& locales = {});

// ---- printers (printers.cpp)
struct PrinterRecord {
    std::string name;
    std::string instance;
    bool isDefault = false;
    std::string makeAndModel;
};
SgSysSnapshot* printerSnapshotFrom(std::vector<PrinterRecord> const& records);

// ---- USB devices (usb_ids.cpp, usb_devices.cpp)
// The hexadecimal number of up to 4 characters after the first `key`; -1 when
// the key is absent or no digit follows.
int parseIdAfterKey(std::string const& text, std::string const& key);
struct UsbIds {
    int vendor = -1;
    int product = -1;
    int revision = -1;
};
// "USB\VID_046D&PID_C52B&REV_1211" and the underscore-free root-hub form.
UsbIds parseUsbIds(std::string const& hardwareId);
// "PCI\VEN_8086&DEV_1E31..." -> vendor and device; -1 each when not matched.
std::pair<int, int> parsePciIds(std::string const& hardwareId);
// Name of a vendor's product in a usb.ids / pci.ids style text; "" when absent.
std::string idsProductName(std::string const& idsText, int vendor, int product);
std::string idsVendorName(std::string const& idsText, int vendor);
// Controllers, root hubs and connected devices under a sysfs root; nullptr
// when no root hub is found.
SgSysSnapshot* usbSnapshotFromSysfs(std::string const& sysRoot, std::string const& usbIds,
                                    std::string const& pciIds);

// ---- display adapters (display_adapters.cpp)
struct AdapterRecord {
    std::string name, vendor, driverName, driverVersion;
    uint64_t videoMemoryBytes = 0;
    std::vector<std::string> childKeys;
    std::string locationId;
};
std::vector<AdapterRecord> readAdapters(std::string const& sysRoot, std::string const& pciIds);
// Where the adapter list is read from (the system's sysfs unless a test
// swaps it). Caller holds cacheLock() to swap it.
using AdapterSource = std::function<std::vector<AdapterRecord>()>;
AdapterSource& adapterSource();

// ---- identifier databases (ids_database.cpp)
std::string usbIdsText();
std::string pciIdsText();

}  // namespace sightsys
