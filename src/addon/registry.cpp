#include "registry.h"

#include <filesystem>

#include "plugin.h"

namespace plg {

const std::string& platformKey() {
    static const std::string key = std::string("linux") + "." + "x86_64";
    return key;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

Registry::~Registry() = default;

void Registry::setRegistryPath(const std::string& folder) {
    Path path(folder);
    if (path.empty()) {  // an empty text leaves the framework not ready
        registryPath_ = exportsPath_ = htmlPath_ = Path();
        return;
    }
    if (!isDirectory(path)) makeDirectories(path);  // a failure shows later, when the folder is used
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path.string(), ec);
    if (!ec) path.assign(absolute.lexically_normal().string());
    registryPath_ = path;
    exportsPath_ = join(join(path, "exports"), platformKey());
    htmlPath_ = join(path, "html");
}

}  // namespace plg
