#include "startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <twtest/twtest.h>

namespace {

// Records every call of the start-up table in order; what the fake shell
// answers is set per test.
struct Recorder {
    std::vector<std::string> calls;
    int loadResult = 0;
    int execCode = 0;
    std::string name = "Tintwise 7", version = "7.2.10.6";
    std::string markerFolder;
    bool markerPresentAtLoad = false;
};
Recorder* rec = nullptr;

void note(std::string const& call) { rec->calls.push_back(call); }
std::string text(char const* t) { return t ? t : "(null)"; }

tw7::Services fakeServices() {
    tw7::Services s{};
    s.setEncoding = [](int32_t e) { note("setEncoding " + std::to_string(e)); };
    s.setRegistryPath = [](char const* p) { note("setRegistryPath " + text(p)); };
    s.setAllowsOtherUserAccess = [](int32_t a) { note("setAllowsOtherUserAccess " + std::to_string(a)); };
    s.init = [](int32_t a) -> int32_t { note("init " + std::to_string(a)); return int32_t(0x80010002u); };
    s.terminate = []() -> int32_t { note("terminate"); return 0; };
    s.applicationName = []() { return rec->name.c_str(); };
    s.applicationVersion = []() { return rec->version.c_str(); };
    s.exportsPath = []() { return "/reg/exports/linux.x86_64"; };
    s.htmlPath = []() { return "/reg/html"; };
    s.setSettingsFilePath = [](char const* p) { note("setSettingsFilePath " + text(p)); };
    s.createApplication = [](int argc, char**) { note("createApplication " + std::to_string(argc)); };
    s.enableComOnMainThread = []() { note("enableCom"); };
    s.setLocalServerIdentifier = [](char const* id) { note("setLocalServerIdentifier " + text(id)); };
    s.setLocalStoragePath = [](char const* p) { note("setLocalStoragePath " + text(p)); };
    s.initApplication = [](char const* html, char const* exports, char const* file) {
        note("initApplication " + text(html) + " " + text(exports) + " " + text(file));
        rec->markerPresentAtLoad = std::filesystem::exists(rec->markerFolder + "/1001");
        return rec->loadResult;
    };
    s.execApplication = []() { note("exec"); return rec->execCode; };
    return s;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        rec = &recorder;
        environment = {dir / "data/plugins", dir / "data", dir / "storage", "1001"};
        recorder.markerFolder = dir / "data/lid";
    }
    void TearDown() override { rec = nullptr; }
    int run(std::vector<std::string> arguments, std::string* out = nullptr, std::string* err = nullptr) {
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        int const code = tw7::run(int(arguments.size()), argv.data(), fakeServices(), environment, o, e);
        for (auto [file, target] : {std::pair{o, out}, std::pair{e, err}}) {
            std::rewind(file);
            std::string content;
            for (int c; (c = std::fgetc(file)) != EOF;) content.push_back(char(c));
            if (target) *target = content;
            std::fclose(file);
        }
        return code;
    }
    bool markerExists() const { return std::filesystem::exists(recorder.markerFolder + "/1001"); }

    twtest::TempDir dir;
    Recorder recorder;
    tw7::Environment environment;
};

TEST_F(Startup, RunsTheWholeOrderAndRemovesTheMarkerAfterTheLoop) {
    recorder.execCode = 7;
    EXPECT_EQ(run({"tintwise7", "key=value"}), 7);
    std::vector<std::string> const expected{
        "setEncoding 1",
        "setRegistryPath " + (dir / "data/plugins"),
        "setAllowsOtherUserAccess 1",
        "setSettingsFilePath " + (dir / "data/config.json"),
        "init 1",
        "createApplication 2",
        "enableCom",
        "setLocalServerIdentifier 1001",
        "setLocalStoragePath " + (dir / "storage"),
        "initApplication /reg/html /reg/exports/linux.x86_64 package.json",
        "exec",
        "terminate",
    };
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(recorder.markerPresentAtLoad);
    EXPECT_FALSE(markerExists());
}

TEST_F(Startup, LoadResultDecidesLoopAndMarker) {
    struct Case { int load; bool markerKept; };
    Case const cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (Case const& c : cases) {
        recorder.calls.clear();
        recorder.loadResult = c.load;
        EXPECT_EQ(run({"tintwise7"}), 0) << c.load;
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "exec"), 0) << c.load;
        EXPECT_EQ(recorder.calls.back(), "terminate") << c.load;
        EXPECT_EQ(markerExists(), c.markerKept) << c.load;
    }
}

TEST_F(Startup, VersionRequestPrintsOneLineAndStartsNothing) {
    struct Case { std::vector<std::string> args; bool version; };
    Case const cases[] = {
        {{"tintwise7", "--version"}, true},
        {{"tintwise7", "a", "--version", "b"}, true},
        {{"tintwise7", "--Version"}, false},
        {{"tintwise7", "--version=1"}, false},
        {{"tintwise7", "-version"}, false},
        {{"tintwise7", "--versions"}, false},
    };
    for (Case const& c : cases) {
        recorder.calls.clear();
        std::string out;
        EXPECT_EQ(run(c.args, &out), 0);
        bool const created = std::count(recorder.calls.begin(), recorder.calls.end(),
                                        "createApplication " + std::to_string(c.args.size())) == 1;
        EXPECT_EQ(created, !c.version) << c.args.back();
        if (c.version) {
            EXPECT_EQ(out, "Tintwise 7: version 7.2.10.6\n");
            std::vector<std::string> const tail(recorder.calls.end() - 2, recorder.calls.end());
            EXPECT_EQ(tail, (std::vector<std::string>{"init 0", "terminate"}));
            EXPECT_FALSE(std::filesystem::exists(recorder.markerFolder));
        } else {
            EXPECT_EQ(out, "");
        }
    }
    recorder.name.clear();
    recorder.version.clear();
    std::string out;
    run({"tintwise7", "--version"}, &out);
    EXPECT_EQ(out, ": version \n");
}

TEST_F(Startup, UnknownUserStopsBeforeAnythingStarts) {
    environment.identifier.clear();
    std::string err;
    EXPECT_EQ(run({"tintwise7"}, nullptr, &err), 1);
    EXPECT_NE(err.find("current user could not be determined"), std::string::npos);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "init 1"), 0);
    EXPECT_FALSE(std::filesystem::exists(recorder.markerFolder));
}

}  // namespace
