// Platform conditions of update entries: the operating system's short name
// and the processor architecture name, as the system information library in
// the exports folder reports them, and the pattern test they are compared
// with. The names are asked for once per process (again while unknown);
// any thread may call.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "dynamic_library.h"

namespace plg {

// The system information library, loaded by path from the exports folder.
class Sightsys : public DynamicLibrary {
public:
    // <exports>/libsightsys_x64.so; false while no registry folder is set.
    bool load();
};

inline constexpr const char* kSightsysLibraryName = "libsightsys_x64.so";

// Both empty while the library cannot be had; a later call tries again.
void platformNames(std::string& os, std::string& arch);
// Empties the kept names, so tests can look them up again with another
// library in place. Nothing else calls it.
void forgetPlatformNames();

// A pattern ending in "*" (and the empty pattern) matches every text that
// begins with the rest; any other pattern only the equal text.
bool matchesPattern(const std::string& pattern, const std::string& text);
// A string is a pattern, an array matches when one element's text does (an
// empty array never), anything else (missing included) matches everything.
bool matchesValue(const pocketjson::Value& value, const std::string& text);

}  // namespace plg
