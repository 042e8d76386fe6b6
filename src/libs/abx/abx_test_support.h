// Fixtures of the automation library's tests: a temporary folder, the
// desktop-applications stand-in loaded with a world of the test's own, its
// call log, and child processes under chosen names.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "abx/abx.h"
#include "deskapps/deskapps.h"
#include "pocketjson/parser.h"
#include "pocketjson/value.h"

namespace abxtest {

namespace fs = std::filesystem;

inline std::string callLog() {
    std::string text(desk_call_log(nullptr, 0), '\0');
    desk_call_log(text.data(), text.size());
    text.pop_back();
    return text;
}

inline pocketjson::Value viewer() {
    std::string text(desk_viewer_state(nullptr, 0), '\0');
    desk_viewer_state(text.data(), text.size());
    text.pop_back();
    return pocketjson::parse(text, pocketjson::ParseOption());
}

inline void loadWorld(std::string const& json) {
    char error[256] = {};
    ASSERT_EQ(desk_load_text(json.c_str(), error, sizeof error), 0) << error;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "abx_test_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path const& path() const { return path_; }
    std::string file(std::string const& name, std::string const& content) const {
        fs::path const p = path_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    fs::path path_;
};

// A PDF of n pages (what the viewer stand-in counts).
inline std::string pdfText(int pages) {
    std::string text = "%PDF-1.4\n1 0 obj << /Type /Pages /Count " + std::to_string(pages) + " >> endobj\n";
    for (int i = 0; i < pages; ++i) text += std::to_string(i + 2) + " 0 obj << /Type /Page >> endobj\n";
    return text + "%%EOF\n";
}

// A child process that sleeps until it is ended: program is run by path.
class Child {
public:
    explicit Child(std::string const& program) {
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
        started_ = ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
        // Until its exec is done, its names are the parent's.
        for (int i = 0; started_ && i < 500; ++i) {
            std::ifstream comm("/proc/" + std::to_string(pid_) + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name == fs::path(program).filename().string().substr(0, 15)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~Child() {
        if (!started_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

}  // namespace abxtest
