// The flat interface: thin forwarders to the framework objects. Nothing may
// throw across it, so every call that can allocate is guarded.
#include "addon/plg.h"
#include "callback.h"
#include "logger.h"
#include "registry.h"

using plg::Registry;

extern "C" {

void Plg_SetCallback(Plg_Callback callback, void* user) { plg::CallbackController::instance().set(callback, user); }

void Plg_SetEncoding(int32_t encoding) { Registry::instance().setEncoding(encoding); }

int32_t Plg_GetEncoding(void) { return Registry::instance().encoding(); }

void Plg_SetEnableLogging(int32_t enable) { plg::Logger::instance().setEnabled(enable != 0); }

void Plg_SetRegistryPath(const char* folder) {
    try {
        Registry::instance().setRegistryPath(plg::pathFromInterface(folder));
    } catch (...) {
    }
}

void Plg_SetAllowsOtherUserAccess(int32_t allow) { Registry::instance().setAllowsOtherUserAccess(allow != 0); }

const char* Plg_GetRegistryPath(void) { return plg::pathToInterface(Registry::instance().registryPath()); }

const char* Plg_GetRegistryExportsPath(void) { return plg::pathToInterface(Registry::instance().exportsPath()); }

const char* Plg_GetRegistryHtmlPath(void) { return plg::pathToInterface(Registry::instance().htmlPath()); }

const char* Plg_GetArchitecture(void) { return plg::platformKey().c_str(); }

}  // extern "C"
