#include "bridge/plugin_roots.h"

#include "bridge/library_loaders.h"
#include "bridge/string_util.h"

namespace brioche {

namespace {

DynamicLibrary const& addon() { return libAddonLoader::loader(); }

}  // namespace

fs::Path resolve_standard_path(std::string const& text) { return resolve_standard_path(text, &addon, nullptr); }

fs::Path resolve_standard_path(std::string const& text, DynamicLibrary const& (*framework)()) {
  return resolve_standard_path(text, framework, nullptr);
}

fs::Path resolve_standard_path(std::string const& text, bool* unresolved) {
  return resolve_standard_path(text, &addon, unresolved);
}

fs::Path resolve_standard_path(std::string const& text, DynamicLibrary const& (*framework)(), bool* unresolved) {
  struct Root {
    char const* token;
    char const* getter;
  };
  static constexpr Root kRoots[] = {
      {":registry", "Plg_GetRegistryPath"},
      {":html", "Plg_GetRegistryHtmlPath"},
      {":exports", "Plg_GetRegistryExportsPath"},
  };
  std::string resolved = fs::resolve_standard_path(text, unresolved).string();
  for (auto const& root : kRoots) {
    if (resolved.find(root.token) == std::string::npos) continue;
    char const* folder = framework().execThrows<char const*>(root.getter);
    // The framework answers in its interface encoding, which is UTF-8 or the
    // narrow system encoding, itself UTF-8 here.
    std::string copy = folder != nullptr ? std::string(folder) : std::string();
    if (copy.empty() && unresolved != nullptr) *unresolved = true;
    string::replace_all(resolved, root.token, string::ansi_to_utf8(copy));
  }
  return fs::Path(resolved);
}

}  // namespace brioche
