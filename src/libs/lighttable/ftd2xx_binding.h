// The serial-chip driver library, opened on first use and kept until unload.
// Each driver function is looked up by name at every call, so a missing one
// fails that operation only; a failed load is tried again on the next use.
#pragma once

#include <string>

namespace lighttable {

class Libftd2xx {
public:
    static Libftd2xx& Instance();
    ~Libftd2xx();
    Libftd2xx(Libftd2xx const&) = delete;
    Libftd2xx& operator=(Libftd2xx const&) = delete;

    // The function of that name, null when the library or the function is missing.
    template <class F>
    F function(char const* name) {
        return reinterpret_cast<F>(symbol(name));
    }
    std::string const& filePath() const { return filePath_; }

    // The folder searched for the driver; "" for the normal library search.
    static void setLibraryPath(std::string folder);

private:
    Libftd2xx() = default;
    void* symbol(char const* name);

    void* module_ = nullptr;
    std::string filePath_;
};

}  // namespace lighttable
