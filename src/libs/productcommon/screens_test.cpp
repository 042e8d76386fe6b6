/*
 * Runs the screen and profile functions against two simulated monitors and checks their results,
 * the buffers they fill and the files they write. The fixture loads the same monitors for each
 * test, clears screens and faults, and points the home and common data folders into a temporary
 * directory. Tests that need a profile write a small one there, call a function, and read the
 * outcome back through the simulator or the profile library. Changes to a screen's values are made
 * inside the test that needs them, before the calls that should notice them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <libdispinfo2.h>
#include <twtest/twtest.h>

#include "productcommon/twcommon.h"
#include "twsim/twsim.h"
#include "twsim/twsim_devices.h"

namespace {

// The first monitor's screen covers 2560 by 1440 from x = 0. The second monitor is split into two
// screens of 3840 / 2 = 1920 pixels each, which start at x = 2560 and x = 4480; the ids in
// ScreenIdentifiers rely on this layout.
constexpr char kWorld[] = R"({"monitors":[
  {"product":"TW2740X","serial":"71203001"},
  {"product":"TW3240Q","serial":"52000017","settings":{"screens":2,"nativeResolution":[3840,2160]}}]})";

// A small valid profile to install and copy. IccWrap writes only the
// versions it knows; 2.4 is set in the file's header afterwards.
std::string writeProfile(std::string const& path, double version) {
    int32_t h = 0;
    EXPECT_EQ(IccProfCreate(&h), IccProfSuccess);
    EXPECT_EQ(IccProfSetVersion(h, version == 2.4 ? 2.2 : version), IccProfSuccess);
    EXPECT_EQ(IccProfSetProfClass(h, IccProfStrToSig("mntr")), IccProfSuccess);
    // The text "old" is written in the version 2 form whatever the version, so the copy test can
    // tell a kept description from a replaced one.
    EXPECT_EQ(IccProfV2SetDESCtag(h, "old"), IccProfSuccess);
    EXPECT_EQ(IccProfSetWTPTtagD50(h), IccProfSuccess);
    EXPECT_EQ(IccProfSave(h, path.c_str()), IccProfSuccess);
    IccProfClose(h);
    if (version == 2.4) {
        std::string bytes = twtest::read_file(path);
        // Byte 9 of the header holds the minor version in its upper four bits, so 0x40 turns the
        // 2.2 written above into 2.4.
        bytes[9] = 0x40;
        twtest::write_file(path, bytes);
    }
    return path;
}

class Screens : public testing::Test {
protected:
    void SetUp() override {
        env_.set("HOME", dir_ / "home");
        env_.set("TINTWISE_COMMON_APPDATA_DIR", dir_ / "common");
        char error[256] = {};
        // A result of 0 means the text was loaded; otherwise the failed assertion prints what was
        // put in error.
        ASSERT_EQ(tws_load_text(kWorld, error, sizeof error), 0) << error;
        tws_clear_screens();
        tws_clear_faults();
        MiReleaseScreens();
    }
    // Declared before env_ and therefore destroyed after it, so the directory outlives the object
    // holding the settings that point into it.
    twtest::TempDir dir_;
    twtest::ScopedEnv env_;
};

std::string screenProfile(char const* serial, char const* product, int part) {
    char buffer[1024] = {};
    tws_screen_profile(serial, product, part, buffer, sizeof buffer);
    return buffer;
}

TEST_F(Screens, ResolutionOfTheFirstScreenScaledByItsPixelRatio) {
    uint32_t w = 7, h = 7;
    // An unknown serial must leave both outputs alone, which is why they start at 7 and not at a
    // likely size.
    EXPECT_EQ(tw::GetMonitorResolution("1", "TW2740X", &w, &h), 0);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(h, 7u);
    ASSERT_EQ(tw::GetMonitorResolution("71203001", "TW2740X", &w, &h), 1);
    EXPECT_EQ(w, 2560u);
    EXPECT_EQ(h, 1440u);
    // Different ratios for the two axes would expose a swap: 2560 / 2 = 1280 and 1440 / 3 = 480.
    tws_set_screen_value("71203001", "TW2740X", 0, "scaleX", 2);
    tws_set_screen_value("71203001", "TW2740X", 0, "scaleY", 3);
    ASSERT_EQ(tw::GetMonitorResolution("71203001", "TW2740X", &w, &h), 1);
    // The older screen library (run with its variant first on the search path)
    // has no pixel ratio.
    bool const hasRatio = dlsym(RTLD_DEFAULT, "MiGetScreenPixelRatio") != nullptr;
    EXPECT_EQ(w, hasRatio ? 1280u : 2560u);
    EXPECT_EQ(h, hasRatio ? 480u : 1440u);
}

TEST_F(Screens, ApplyByMonitorSetsEveryScreenAndReadsTheFirst) {
    std::string const path = writeProfile(dir_ / "a.icc", 2.2);
    ASSERT_EQ(tw::profile::ApplyICCProfileByMonitor("52000017", "TW3240Q", path.c_str()), 1);
    EXPECT_EQ(screenProfile("52000017", "TW3240Q", 0), path);
    EXPECT_EQ(screenProfile("52000017", "TW3240Q", 1), path);
    // With a null buffer the call reports the length without a terminating NUL, so the buffer
    // below is one byte longer and filled with zeros to end the string.
    uint32_t size = 0;
    ASSERT_NE(tw::profile::GetCurrentICCProfileByMonitor("52000017", "TW3240Q", nullptr, &size), 0);
    EXPECT_EQ(size, path.size());
    std::vector<char> buffer(size + 1, 0);
    size = static_cast<uint32_t>(buffer.size());
    ASSERT_NE(tw::profile::GetCurrentICCProfileByMonitor("52000017", "TW3240Q", buffer.data(), &size), 0);
    EXPECT_EQ(std::string(buffer.data()), path);

    // One screen refusing still counts as applied; both refusing does not.
    tws_set_screen_value("52000017", "TW3240Q", 0, "supportsProfile", 0);
    MiFindScreens();
    EXPECT_EQ(tw::profile::ApplyICCProfileByMonitor("52000017", "TW3240Q", path.c_str()), 1);
    tws_set_screen_value("52000017", "TW3240Q", 1, "supportsProfile", 0);
    MiFindScreens();
    EXPECT_EQ(tw::profile::ApplyICCProfileByMonitor("52000017", "TW3240Q", path.c_str()), 0);
    // A serial that matches no monitor gives no screens to set or read; in the last check the
    // monitor exists but the profile file does not.
    EXPECT_EQ(tw::profile::ApplyICCProfileByMonitor("0", "TW3240Q", path.c_str()), 0);
    EXPECT_EQ(tw::profile::GetCurrentICCProfileByMonitor("0", "TW3240Q", nullptr, &size), 0);
    EXPECT_EQ(tw::profile::ApplyICCProfileByMonitor("71203001", "TW2740X", (dir_ / "missing.icc").c_str()), 0);
}

// The colour manager is given a second between two screens (time-scaled).
TEST_F(Screens, ApplyWaitsBetweenScreens) {
    std::string const path = writeProfile(dir_ / "w.icc", 2.2);
    // At this scale the 1000 ms pause lasts 50 ms, and the check asks for 45 to allow some slack.
    // Two screens mean one pause.
    env_.set("TINTWISE_TIME_SCALE", "0.05");
    auto const start = std::chrono::steady_clock::now();
    ASSERT_EQ(tw::profile::ApplyICCProfileByMonitor("52000017", "TW3240Q", path.c_str()), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
}

TEST_F(Screens, ScreenIdentifiers) {
    std::string const path = writeProfile(dir_ / "b.icc", 2.2);
    // The second screen of the first monitor's neighbour starts at x = 2560 + 1920.
    struct Case {
        // The first two numbers are a point and need not be a screen's corner: 4480x10 lies ten
        // rows inside the second half. An x of 99999 lies beyond the screens and finds none.
        char const* id;
        int applied;
        char const* serial;
        char const* product;
        int part;
    } const cases[] = {
        {"2560x0x1920x2160", 1, "52000017", "TW3240Q", 0},
        {"4480x10x1920x2160", 1, "52000017", "TW3240Q", 1},
        {"0x0x2560", 1, "71203001", "TW2740X", 0},
        {"1920x1080", 0, nullptr, nullptr, 0},
        {"1920", 0, nullptr, nullptr, 0},
        {"", 0, nullptr, nullptr, 0},
        {"99999x0x1", 0, nullptr, nullptr, 0},
    };
    for (Case const& c : cases) {
        // Clearing before each case keeps a profile set by the previous one from satisfying the
        // check.
        tws_clear_screens();
        EXPECT_EQ(tw::profile::ApplyICCProfileByScreenID(c.id, path.c_str()), c.applied) << c.id;
        if (c.serial) {
            EXPECT_EQ(screenProfile(c.serial, c.product, c.part), path) << c.id;
            uint32_t size = 0;
            EXPECT_NE(tw::profile::GetCurrentICCProfileByScreenID(c.id, nullptr, &size), 0) << c.id;
            EXPECT_EQ(size, path.size()) << c.id;
        } else {
            // The size must keep its 5 when no screen is found, since the function returns before
            // writing it back.
            uint32_t size = 5;
            EXPECT_EQ(tw::profile::GetCurrentICCProfileByScreenID(c.id, nullptr, &size), 0) << c.id;
            EXPECT_EQ(size, 5u) << c.id;
        }
    }
}

TEST_F(Screens, NamesAndFolder) {
    uint32_t size = 0;
    EXPECT_EQ(tw::profile::GetProfileNameString("P", "S", "M", nullptr, &size), 1);
    // "P(S)_TW_M.icc" has 13 characters, and the NUL makes 14.
    EXPECT_EQ(size, 14u);
    std::vector<char> buffer(size);
    EXPECT_EQ(tw::profile::GetProfileNameString("P", "S", "M", buffer.data(), &size), 1);
    EXPECT_STREQ(buffer.data(), "P(S)_TW_M.icc");
    EXPECT_EQ(tw::profile::GetProfileNameString("", "", "", nullptr, &size), 1);
    EXPECT_EQ(size, 11u);  // "()_TW_.icc" and the NUL
    // Null texts count as empty, and a call with neither buffer nor size still succeeds.
    EXPECT_EQ(tw::profile::GetProfileNameString(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    char name[128] = {};
    size = sizeof name;
    EXPECT_EQ(tw::profile::GetCurrentColorModeProfileNameString("TW2740X", "71203001", name, &size), 1);
    EXPECT_STREQ(name, "TW2740X(71203001)_TW_CurrentColorMode.icc");
    // Product and bracketed serial take 17 characters, "_TW_" 4, "CurrentColorMode" 16 and ".icc"
    // 4, which makes 41 plus the NUL.
    EXPECT_EQ(size, 42u);
    // A "/" would leave the profile folder; other characters stay as they are.
    size = sizeof name;
    EXPECT_EQ(tw::profile::GetProfileNameString("A/B", "1/2", "../HDR\x01PQ", name, &size), 1);
    EXPECT_STREQ(name, "A_B(1_2)_TW_.._HDR\x01PQ.icc");

    char folder[1024] = {};
    size = sizeof folder;
    // This call replaces the size with the one needed, so the next call is given a size that fits
    // exactly.
    ASSERT_EQ(tw::profile::GetDefaultProfileFolderPath(nullptr, &size), 1);
    ASSERT_EQ(tw::profile::GetDefaultProfileFolderPath(folder, &size), 1);
    EXPECT_EQ(std::string(folder), dir_ / "common/Mirelo/profiles");
    EXPECT_EQ(size, std::string(folder).size() + 1);
}

// The name and folder exports never write past the size they are given: a
// short (or unsized) buffer gets nothing and the size needed comes back.
TEST_F(Screens, NameAndFolderBuffersAreNeverOverrun) {
    using Fetch = std::function<int(char*, uint32_t*)>;
    // The lambdas bring the three exports to one signature so that the same size cases run on
    // each.
    struct Export {
        char const* name;
        Fetch fetch;
    } const exports[] = {
        {"name", [](char* b, uint32_t* s) { return tw::profile::GetProfileNameString("P", "S", "M", b, s); }},
        {"current name",
         [](char* b, uint32_t* s) { return tw::profile::GetCurrentColorModeProfileNameString("P", "S", b, s); }},
        {"folder", [](char* b, uint32_t* s) { return tw::profile::GetDefaultProfileFolderPath(b, s); }},
    };
    for (Export const& e : exports) {
        uint32_t needed = 0;
        ASSERT_EQ(e.fetch(nullptr, &needed), 1) << e.name;
        ASSERT_GT(needed, 1u) << e.name;
        // The size is held in 64 bits so that -1 can serve as a marker beside the full range of
        // 32-bit sizes.
        struct Case {
            char const* name;
            int64_t given;  // size passed; -1 for no size pointer
            int result;
            bool copied;
        } const cases[] = {
            {"exact", needed, 1, true},
            {"larger", needed + 8, 1, true},
            {"one byte short", needed - 1, 0, false},
            {"empty", 0, 0, false},
            {"no size", -1, 0, false},
        };
        for (Case const& c : cases) {
            // The real buffer has needed + 8 bytes whatever size is passed, so a text written in
            // spite of a short size would stay inside it and show up as changed # characters.
            std::vector<char> buffer(needed + 8, '#');
            uint32_t size = c.given < 0 ? 0 : static_cast<uint32_t>(c.given);
            EXPECT_EQ(e.fetch(buffer.data(), c.given < 0 ? nullptr : &size), c.result) << e.name << ": " << c.name;
            if (c.given >= 0) {
                EXPECT_EQ(size, needed) << e.name << ": " << c.name;
            }
            if (c.copied) {
                EXPECT_EQ(std::strlen(buffer.data()), needed - 1) << e.name << ": " << c.name;
            } else {
                EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '#'), std::ptrdiff_t(buffer.size()))
                    << e.name << ": " << c.name;
            }
        }
    }
}

TEST_F(Screens, CopyWithNewDescription) {
    // Versions up to 2.2 are expected to get the single version 2 text, and 2.4, 4.0 and 4.2 two
    // language records. The null description takes the path that changes no tag.
    struct Case {
        double version;
        char const* description;
        uint32_t v4Records;  // 0: a version 2 text
    } const cases[] = {{2.2, "new", 0}, {4.2, "new", 2}, {2.1, "new", 0}, {2.4, "new", 2}, {4.0, "new", 2}, {2.2, nullptr, 0}};
    for (Case const& c : cases) {
        std::string const src = writeProfile(dir_ / "src.icc", c.version);
        std::string const dst = dir_ / "dst.icc";
        // Removed so that a file left by the previous case cannot pass for a fresh copy.
        std::filesystem::remove(dst);
        ASSERT_EQ(tw::profile::CopyICCProfile(src.c_str(), dst.c_str(), c.description), 1) << c.version;
        int32_t h = 0;
        ASSERT_EQ(IccProfOpen(dst.c_str(), &h), IccProfSuccess);
        char text[256] = {};
        if (c.v4Records == 0) {
            EXPECT_EQ(IccProfV2GetDESCtag(h, text), IccProfSuccess);
            EXPECT_STREQ(text, c.description ? c.description : "old");
        } else {
            uint32_t count = 0;
            EXPECT_EQ(IccProfV4GetNumDESCtag(h, &count), IccProfSuccess);
            EXPECT_EQ(count, c.v4Records);
            EXPECT_EQ(IccProfV4GetDESCtagByLang(h, 0x656E, 0x5553, text), IccProfSuccess);
            EXPECT_STREQ(text, c.description);
            EXPECT_EQ(IccProfV4GetDESCtagByLang(h, 0x6A61, 0x4A50, text), IccProfSuccess);
            EXPECT_STREQ(text, c.description);
        }
        IccProfClose(h);
        if (!c.description) {
            EXPECT_EQ(twtest::read_file(dst), twtest::read_file(src));  // copied unchanged
        }
    }
    std::string const src = writeProfile(dir_ / "src.icc", 2.2);
    EXPECT_EQ(tw::profile::CopyICCProfile(nullptr, "x", nullptr), 0);
    EXPECT_EQ(tw::profile::CopyICCProfile(src.c_str(), nullptr, nullptr), 0);
    // The missing source fails on opening; the missing folder below fails only on saving, after
    // the description has been replaced in memory.
    EXPECT_EQ(tw::profile::CopyICCProfile((dir_ / "none.icc").c_str(), (dir_ / "x.icc").c_str(), "d"), 0);
    EXPECT_EQ(tw::profile::CopyICCProfile(src.c_str(), (dir_ / "no/such/dir/x.icc").c_str(), "d"), 0);
}

TEST_F(Screens, LookupTableTags) {
    std::string const plain = writeProfile(dir_ / "plain.icc", 4.2);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(plain.c_str()), 0);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag((dir_ / "none.icc").c_str()), 0);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(nullptr), 0);
    int32_t h = 0;
    ASSERT_EQ(IccProfOpen(plain.c_str(), &h), IccProfSuccess);
    int32_t grid[3] = {2, 2, 2};
    // One of the two tags is enough for a result of 1: this adds the B2A0 table alone.
    ASSERT_EQ(IccProfSetBToA0TagBasic(h, 3, grid, 3, IccProfStrToSig("mft2"), 2), IccProfSuccess);
    std::string const lut = dir_ / "lut.icc";
    // Saved to a file because HasA2B0TagOrB2A0Tag reads from a path and not from the open handle.
    ASSERT_EQ(IccProfSave(h, lut.c_str()), IccProfSuccess);
    IccProfClose(h);
    EXPECT_EQ(tw::profile::HasA2B0TagOrB2A0Tag(lut.c_str()), 1);
}

}  // namespace
