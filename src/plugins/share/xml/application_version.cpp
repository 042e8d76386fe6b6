#include "xml/application_version.h"

#include <dlfcn.h>

namespace tw7::xml {

std::string applicationVersion() {
    // Looked up in the process rather than linked: modules are loaded by the
    // framework, which is then already there.
    using Version = char const* (*)();
    auto const version = reinterpret_cast<Version>(dlsym(RTLD_DEFAULT, "Plg_GetApplicationVersion"));
    char const* text = version ? version() : nullptr;
    return text ? std::string(text) : std::string();
}

}  // namespace tw7::xml
