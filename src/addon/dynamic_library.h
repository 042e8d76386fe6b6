// A library the framework loads by full path (plug-in main libraries, the
// system information library) and whose exports it calls by name. Owns the
// handle and frees the library when it ends. One thread at a time.
#pragma once

#include <string>

#include "path.h"
#include "registry.h"

namespace plg {

class DynamicLibrary : private Noncopyable {
public:
    DynamicLibrary() = default;
    virtual ~DynamicLibrary();

    // Loads the file unless a library is loaded already; true when one is
    // loaded afterwards. Only a full path is accepted, so the loader's own
    // search never picks a library from somewhere else.
    bool load(const Path& path);
    bool isLoaded() const { return handle_ != nullptr; }
    // The export's address, or null (also when nothing is loaded).
    void* symbol(const std::string& name) const;
    void release();

private:
    void* handle_ = nullptr;
};

}  // namespace plg
