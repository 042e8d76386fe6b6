// The real exports behind the start-up table: the plug-in framework's and
// the shell's functions, linked directly, so a framework that lacks one of
// them fails the link instead of running without plug-ins.
#include "exports_table.h"

#include <addon/plg.h>
#include <webshell/webshell_bridge.h>

namespace tw7 {

Services realServices() {
    Services s{};
    s.setEncoding = &Plg_SetEncoding;
    s.setRegistryPath = &Plg_SetRegistryPath;
    s.setAllowsOtherUserAccess = &Plg_SetAllowsOtherUserAccess;
    s.init = &Plg_Init;
    s.terminate = &Plg_Terminate;
    s.applicationName = &Plg_GetApplicationName;
    s.applicationVersion = &Plg_GetApplicationVersion;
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
