// Test helpers shared by every test binary: a temporary folder removed at the
// end, environment variables restored when the scope ends (so tests never see
// the real home, runtime or system folders), whole-file reading and writing,
// and polling with a deadline instead of fixed sleeps.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace twtest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw_test_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    std::string const& path() const { return path_; }
    std::string operator/(std::string const& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets or clears variables for the life of the object; the previous values
// come back afterwards, last change first.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // One variable; a null value clears it.
    ScopedEnv(char const* name, char const* value) {
        if (value)
            set(name, value);
        else
            unset(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

    void set(std::string const& name, std::string const& value) {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(std::string const& name) {
        save(name);
        ::unsetenv(name.c_str());
    }

private:
    void save(std::string const& name) {
        char const* old = ::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Writes the bytes, creating missing parent folders.
inline void write_file(std::string const& path, std::string const& content) {
    auto const parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }
    std::ofstream(path, std::ios::binary) << content;
}

// The whole file; empty when it cannot be read.
inline std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file that passes for a display profile: a 128-byte header that gives the
// whole length and the profile signature, then `tail`.
inline std::string icc_profile_bytes(std::string const& tail = {}) {
    std::string bytes(128, '\0');
    bytes += tail;
    auto const size = static_cast<unsigned long>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(size >> (24 - 8 * i));
    bytes.replace(36, 4, "acsp");
    return bytes;
}

inline std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

inline std::size_t count(std::string const& text, std::string const& needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Polls until the condition holds or `ms` milliseconds have passed.
inline bool eventually(std::function<bool()> const& condition, int ms = 5000) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace twtest
