// The real exports behind the start-up table.
//
// The plug-in framework's functions are declared here rather than taken from
// its header, which does not list all of them yet; start-up, version and
// terminate are weak so the program still links and runs (without plug-ins)
// against a framework build that lacks them.
#include "exports_table.h"

#include <cstdint>

#include <webshell/webshell_bridge.h>

extern "C" {
void Plg_SetEncoding(int32_t encoding);
void Plg_SetRegistryPath(char const* folder);
void Plg_SetAllowsOtherUserAccess(int32_t allow);
char const* Plg_GetRegistryExportsPath(void);
char const* Plg_GetRegistryHtmlPath(void);
int32_t Plg_Init(int32_t startAutoStart) __attribute__((weak));
int32_t Plg_Terminate(void) __attribute__((weak));
char const* Plg_GetApplicationName(void) __attribute__((weak));
char const* Plg_GetApplicationVersion(void) __attribute__((weak));
}

namespace {
constexpr int32_t kFailed = int32_t(0x80000000u);
int32_t init(int32_t autoStart) { return Plg_Init ? Plg_Init(autoStart) : kFailed; }
int32_t terminate() { return Plg_Terminate ? Plg_Terminate() : kFailed; }
char const* name() { return Plg_GetApplicationName ? Plg_GetApplicationName() : ""; }
char const* version() { return Plg_GetApplicationVersion ? Plg_GetApplicationVersion() : ""; }
}  // namespace

namespace tw7 {

Services realServices() {
    Services s{};
    s.setEncoding = &Plg_SetEncoding;
    s.setRegistryPath = &Plg_SetRegistryPath;
    s.setAllowsOtherUserAccess = &Plg_SetAllowsOtherUserAccess;
    s.init = &init;
    s.terminate = &terminate;
    s.applicationName = &name;
    s.applicationVersion = &version;
    s.exportsPath = &Plg_GetRegistryExportsPath;
    s.htmlPath = &Plg_GetRegistryHtmlPath;
    s.setSettingsFilePath = &WebShellBridge_SetSettingsFilePath;
    s.createApplication = &WebShellBridge_CreateApplication;
    s.enableComOnMainThread = &WebShellBridge_EnableCOMOnMainThread;
    s.setLocalServerIdentifier = &WebShellBridge_SetLocalServerIdentifier;
    s.setLocalStoragePath = &WebShellBridge_SetLocalStoragePath;
    s.initApplication = &WebShellBridge_InitApplicationWithPackageFilename;
    s.execApplication = &WebShellBridge_ExecApplication;
    return s;
}

}  // namespace tw7
