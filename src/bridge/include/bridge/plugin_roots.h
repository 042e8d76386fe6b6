// The page's paths with the plug-in registry's roots: ":registry", ":html"
// and ":exports" resolve to the folders that libAddon reports, after the
// standard roots of fs::resolve_standard_path. libAddon is asked (through its
// loader) only for a root that occurs, afresh on every call. Any thread.
#pragma once

#include <string>

#include "bridge/dynamic_library.h"
#include "bridge/path.h"

namespace brioche {

// Throws BridgeResultError 404 "FunctionNotFoundError" ("libAddon does not
// have a requested function.") when a framework root occurs and libAddon or
// its folder getter is missing.
fs::Path resolve_standard_path(std::string const& text);

// The same with the library that answers the folder getters named by the
// caller; the function is called only when a framework root occurs.
fs::Path resolve_standard_path(std::string const& text, DynamicLibrary const& (*framework)());

// Both of the above with the unresolved flag of fs::resolve_standard_path: set
// also when the framework answers no folder (no registry yet) for a root.
fs::Path resolve_standard_path(std::string const& text, bool* unresolved);
fs::Path resolve_standard_path(std::string const& text, DynamicLibrary const& (*framework)(), bool* unresolved);

}  // namespace brioche
