// Helpers of the logging tests: a temporary folder removed afterwards,
// file reading and polling with a deadline.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace inkprint_test {

// Owns a folder with a unique name and removes it with its contents at the end of the scope. Keep
// to one object per folder, since a copy's destructor would remove the same one.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "inkprint_test_XXXXXX").string();
        // mkdtemp overwrites the six X in place, so it needs a writable buffer; pattern then holds
        // the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file that cannot be opened gives empty text, just like an empty file.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Two lines that both end in a newline give two entries, not three.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

inline std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    // Moves on by one character, so overlapping hits count: aa occurs twice in aaa.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Polls until the condition holds or 5 s have passed.
inline bool eventually(const std::function<bool()>& condition, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tried before the deadline, so it runs at least once, even with ms at 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace inkprint_test
