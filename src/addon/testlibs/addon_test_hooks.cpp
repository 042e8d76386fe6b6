// Entry points that only the test copy of the framework library has: the
// tests sign packages with a key made for the run and serve them from their
// own TLS servers.
#include <string>

#include "proxy_script.h"
#include "signature.h"
#include "updater.h"

extern "C" {
__attribute__((visibility("default"))) void AddonTest_SetPackagePublicKey(const char* pem) {
    plg::setPackagePublicKeyPem(pem ? pem : "");
}

__attribute__((visibility("default"))) void AddonTest_SetTrustedCaFile(const char* path) {
    plg::Updater::instance().extraCaFile = path ? path : "";
}

__attribute__((visibility("default"))) void AddonTest_SetResendPause(int milliseconds) {
    plg::Updater::instance().resendPauseMs = milliseconds;
}

// The proxy script helper that this copy of the library would run now.
__attribute__((visibility("default"))) const char* AddonTest_ProxyScriptHelper() {
    static std::string helper;
    helper = plg::proxyScriptHelper();
    return helper.c_str();
}
}
