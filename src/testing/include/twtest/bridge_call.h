// A bridge library as the shell calls it: an export looked up by name, called
// with the four texts (settings, params, query, data), and its answer
// collected through the helper's response export, length first, then text.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace twtest {

using BridgeResource = std::uint32_t (*)(char const*, char const*, char const*, char const*);
using BridgeGetResponse = std::int32_t (*)(std::uint32_t, char*, std::size_t*);

struct BridgeAnswer {
    std::int32_t status = 0;
    std::string text;
};

// The settings text naming the request method.
inline std::string bridge_settings(char const* method) {
    return std::string(R"({"method":")") + method + "\"}";
}

// Both phases of the helper's read for one identifier.
inline BridgeAnswer bridge_collect(BridgeGetResponse get_response, std::uint32_t id) {
    BridgeAnswer answer;
    std::size_t length = 0;
    answer.status = get_response(id, nullptr, &length);
    std::vector<char> buffer(length ? length : 1, '\0');
    get_response(id, buffer.data(), &length);
    answer.text = buffer.data();
    return answer;
}

// Calls `resource` of `library` with the method's settings; nothing (and a
// failed expectation) when the library does not export it.
inline std::optional<BridgeAnswer> bridge_call(void* library, BridgeGetResponse get_response,
                                               char const* resource, char const* method,
                                               std::string const& params, std::string const& query,
                                               std::string const& data) {
    auto fn = reinterpret_cast<BridgeResource>(dlsym(library, resource));
    EXPECT_NE(fn, nullptr) << resource << " is not exported";
    if (!fn) return std::nullopt;
    std::string const settings = bridge_settings(method);
    return bridge_collect(get_response, fn(settings.c_str(), params.c_str(), query.c_str(), data.c_str()));
}

// The helper and a bridge library opened by file name from one folder, as the
// shell opens them. Never closed: a library's threads and singletons may
// outlive the object that opened it.
class BridgeLibrary {
public:
    BridgeLibrary(std::string const& folder, std::string const& file) {
        helper_ = dlopen((folder + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
        library_ = dlopen((folder + "/" + file).c_str(), RTLD_NOW);
        if (helper_) get_response_ = reinterpret_cast<BridgeGetResponse>(dlsym(helper_, "BridgeHelperGetResponse"));
    }
    BridgeLibrary(BridgeLibrary const&) = delete;
    BridgeLibrary& operator=(BridgeLibrary const&) = delete;

    bool ok() const { return helper_ && library_ && get_response_; }
    void* helper() const { return helper_; }
    void* handle() const { return library_; }

    // An export of the helper by name.
    template <class F>
    F helper_fn(char const* name) const {
        return reinterpret_cast<F>(dlsym(helper_, name));
    }

    std::optional<BridgeAnswer> call(char const* resource, char const* method, std::string const& params,
                                     std::string const& query, std::string const& data) const {
        return bridge_call(library_, get_response_, resource, method, params, query, data);
    }
    BridgeAnswer collect(std::uint32_t id) const { return bridge_collect(get_response_, id); }

private:
    void* helper_ = nullptr;
    void* library_ = nullptr;
    BridgeGetResponse get_response_ = nullptr;
};

}  // namespace twtest
