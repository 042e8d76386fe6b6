// Emulation data through the emulation library over the share's world: the
// three computations, the staged files, and the "lutData" form.
#include "profile/emulation_data.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "monitor/monitor_test.h"
#include "monitor/value_readers.h"
#include "runtime/work_folder.h"

namespace {

using monitor_test::kProduct;
using monitor_test::kSerial;
using pocketjson::Value;

// Builds an RGB profile with a D65 white point and a 2.2 gamma from the given primaries. The one
// curve serves all three channels, so it is freed once.
std::string profileBytes(cmsCIExyYTRIPLE primaries) {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 only reports the size needed; the second call writes into a string
    // of that size.
    cmsSaveProfileToMem(p, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    cmsFreeToneCurve(curve);
    return bytes;
}

std::string base64(std::string const& bytes) { return tw7::base64Encode({bytes.begin(), bytes.end()}); }

// The text is a JSON array of the arguments in call order. For the profile computations that makes
// index 2 the monitor profile's path, 3 the emulated profile's path, 4 the intent and 5 the CMM
// number; for the film computation index 2 is the film file's path.
std::string lastArgs(char const* function) {
    char buffer[4096] = {};
    tws_last_args(function, buffer, sizeof buffer);
    return buffer;
}

// Adds two profiles to the monitor world, a wide gamut one standing for the panel and an sRGB one
// to emulate, and points TMPDIR at a folder of its own. Each test therefore sees only the work
// folder and staged files it caused itself.
class EmulationData : public monitor_test::MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        wide = profileBytes({{0.68, 0.32, 1}, {0.265, 0.69, 1}, {0.15, 0.06, 1}});
        srgb = profileBytes({{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}});
        widePath = files / "wide.icc";
        twtest::write_file(widePath, wide);
        // The grid of 9 is what the point indexes and byte counts in the tests below are worked
        // out from: 729 points, 2187 values, 4374 bytes.
        double const nine = 9;
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "emulationGridCount", TWS_MODE_MONITOR, &nine, 1);
    }
    // A complete request that succeeds as it stands and gives both profiles as data only. Tests
    // change single fields of it to reach one behaviour at a time.
    Value profileParams(char const* intent = "Relative") const {
        Value params;
        params["type"] = "Profile";
        params["monitorICCProfileData"] = base64(wide);
        params["emulationICCProfileData"] = base64(srgb);
        params["renderingIntent"] = intent;
        params["cmmID"] = "lcms2";
        return params;
    }
    std::string workFolder() const { return tmp / tw7::kWorkFolderName; }
    size_t stagedFiles() const {
        // The error code keeps a missing work folder from throwing, so it counts as holding no
        // files. That matters for requests refused before anything was staged.
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(workFolder(), ec); !ec && it != std::filesystem::directory_iterator();
             ++it)
            ++n;
        return n;
    }
    int32_t create(Value const& params, tw7::OwnedEmulationData& out) {
        // The computation leaves a text alone when its file came as data, so without clearing, the
        // text of an earlier call would show up in the next result.
        profileText.clear();
        filmText.clear();
        return tw7::createEmulationData(kSerial, kProduct, params, out.data, profileText, filmText);
    }

    twtest::TempDir tmp, files;
    // Reads tmp while it is constructed, so it must stay declared after it.
    twtest::ScopedEnv tmpdir{"TMPDIR", tmp.path().c_str()};
    std::string wide, srgb, widePath, profileText, filmText;
};

TEST_F(EmulationData, RenderingIntentNames) {
    EXPECT_EQ(tw7::renderingIntentFromName("Perceptual"), 0);
    EXPECT_EQ(tw7::renderingIntentFromName("Relative"), 1);
    EXPECT_EQ(tw7::renderingIntentFromName("Saturation"), 2);
    EXPECT_EQ(tw7::renderingIntentFromName("Absolute"), 3);
    // One name in the wrong case, one empty and one with a trailing space: the match neither folds
    // case nor trims.
    for (char const* bad : {"relative", "", "Absolute "}) {
        try {
            tw7::renderingIntentFromName(bad);
            // Reached only when the call did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << bad;
        } catch (std::invalid_argument const& e) {
            EXPECT_STREQ(e.what(), "Invalid rendering intent");
        }
    }
}

// Data only: both profiles are staged in the work folder for the library and
// gone afterwards; the result carries no profile text.
TEST_F(EmulationData, ProfileDataStagedForTheLibrary) {
    tw7::OwnedEmulationData out;
    ASSERT_EQ(create(profileParams(), out), 0);
    EXPECT_EQ(out.data.gridCount, 9);
    ASSERT_NE(out.data.points, nullptr);
    // Point 9 * 9 * 8 = 648 has the slowest-running index, red, at its maximum of 8 and green and
    // blue at 0, and 3 values per point put its red value at 1944. The wide panel needs less than
    // full drive to show sRGB red, hence a value clearly below 65535.
    EXPECT_LT(out.data.points[3 * (9 * 9 * 8)], 65535 - 1000);  // sRGB red on the wide panel
    Value const args = pocketjson::parse(lastArgs("LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT"), 0);
    std::string const monprof = args[2].toString(std::string());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // rest of the name is left open.
    EXPECT_EQ(monprof.rfind(workFolder() + "/monprof-", 0), 0u) << monprof;
    EXPECT_EQ(args[3].toString(std::string()).rfind(workFolder() + "/emuprof-", 0), 0u);
    EXPECT_EQ(args[4].toInt(-1), 1);
    EXPECT_EQ(args[5].toInt(-1), LIBMIMIC_CMM_NUMBER);
    EXPECT_EQ(stagedFiles(), 0u);
    struct stat st {};
    ASSERT_EQ(::lstat(workFolder().c_str(), &st), 0);
    // Only the owner may enter the folder that holds the staged profiles.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Value const result = tw7::emulationResultJson(out.data, profileText, filmText);
    // Staged data is not read back, so both texts are still empty and their keys are left out.
    EXPECT_FALSE(result.hasKey("emulationICCProfileData"));
    EXPECT_FALSE(result.hasKey("filmLUTFileData"));
    EXPECT_EQ(result["lutData"]["lut3DGridCount"].toInt(0), 9);
}

TEST_F(EmulationData, ProfilePathWinsAndIsHandedBack) {
    std::string const emulated = files / "srgb.icc";
    twtest::write_file(emulated, srgb);
    Value params = profileParams();
    params["emulationICCProfilePath"] = emulated;
    params["monitorICCProfilePath"] = widePath;
    // Junk next to a valid path: the success below shows that the path was used and the data
    // ignored.
    params["emulationICCProfileData"] = "not base64 at all";
    tw7::OwnedEmulationData out;
    ASSERT_EQ(create(params, out), 0);
    EXPECT_EQ(profileText, base64(srgb));
    Value const args = pocketjson::parse(lastArgs("LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT"), 0);
    EXPECT_EQ(args[2].toString(std::string()), widePath);
    EXPECT_EQ(args[3].toString(std::string()), emulated);
    EXPECT_EQ(tw7::emulationResultJson(out.data, profileText, filmText)["emulationICCProfileData"].toString(
                  std::string()),
              base64(srgb));

    // A path that cannot be read is still the library's to refuse.
    params["emulationICCProfilePath"] = files / "missing.icc";
    tw7::OwnedEmulationData failed;
    EXPECT_EQ(create(params, failed), static_cast<int32_t>(LIBMIMIC_E_FAIL));
    // The failed read gives empty text, although the previous call had filled it.
    EXPECT_TRUE(profileText.empty());
    EXPECT_EQ(failed.data.points, nullptr);
}

TEST_F(EmulationData, ChoicesOfCmmComputationAndCodes) {
    // One row is one change to a good request plus an optional fault in the library, followed by
    // what must come of it. The cmm column is compared only when a computation was called.
    struct Case {
        char const* name;
        std::function<void(Value&)> change;
        std::function<void()> inject;
        int32_t code;
        char const* called;  // the library computation that ran, or ""
        int32_t cmm;
        bool points;
    };
    auto none = [] {};
    // The rows also fix how preserveRGB is read: the text "true" selects the DevEmu function and
    // the number 0 the ProfEmu one. With no CMM installed the computation still runs, with CMM
    // number 0. A refused intent, type or grid must leave both computations uncalled.
    std::vector<Case> const cases = {
        {"lower-case intent", [](Value& p) { p["renderingIntent"] = "relative"; }, none, tw7::kEmulationInvalidArgument,
         "", 0, false},
        {"no intent", [](Value& p) { p.erase("renderingIntent"); }, none, tw7::kEmulationInvalidArgument, "", 0, false},
        {"unknown type", [](Value& p) { p["type"] = "Printer"; }, none, tw7::kEmulationInvalidArgument, "", 0, false},
        {"unknown CMM: the first", [](Value& p) { p["cmmID"] = "other"; }, none, 0,
         "LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", 1, true},
        {"no CMM installed", [](Value&) {}, [] { tws_inject("LIBMIMIC_CMMGetCMMCount", 0, 1); }, 0,
         "LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", 0, true},
        {"RGB preserved", [](Value& p) { p["preserveRGB"] = "true"; }, none, 0,
         "LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT", 1, true},
        {"Device without preserving", [](Value& p) { p["type"] = "Device"; p["preserveRGB"] = 0; }, none, 0,
         "LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", 1, true},
        {"no grid", [](Value&) {}, [] { tws_inject("LIBMIMIC_GetNum3DLUTPoints", 0, 1); }, tw7::kEmulationFailed, "",
         0, false},
        // 65535^3 points would be petabytes: refused before anything is allocated.
        {"device grid beyond the bound", [](Value&) {}, [] { tws_inject("LIBMIMIC_GetNum3DLUTPoints", 0xFFFF, 1); },
         tw7::kEmulationFailed, "", 0, false},
        {"library refuses", [](Value&) {},
         [] { tws_inject("LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", tw7::kEmulationInvalidArgument, 1); },
         tw7::kEmulationInvalidArgument, "LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", 1, false},
        {"unknown keeps the points", [](Value&) {},
         [] { tws_inject("LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", tw7::kEmulationUnknown, 1); },
         tw7::kEmulationUnknown, "LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", 1, true},
    };
    for (Case const& c : cases) {
        // Faults must not leak from one row into the next. The call counts below are compared per
        // row as 0 or 1, so each row also relies on a fresh tally.
        tws_clear_faults();
        Value params = profileParams();
        c.change(params);
        c.inject();
        tw7::OwnedEmulationData out;
        EXPECT_EQ(create(params, out), c.code) << c.name;
        // Points must survive exactly for success and for kEmulationUnknown, which is what settle
        // decides.
        EXPECT_EQ(out.data.points != nullptr, c.points) << c.name;
        for (char const* f :
             {"LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT", "LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT"})
            EXPECT_EQ(tws_call_count(f), std::string(f) == c.called ? 1u : 0u) << c.name << " " << f;
        if (*c.called) {
            EXPECT_EQ(pocketjson::parse(lastArgs(c.called), 0)[5].toInt(-1), c.cmm) << c.name;
        }
        // Holds for refused and failed rows too, as the staged files go when the computation
        // returns by whichever way.
        EXPECT_EQ(stagedFiles(), 0u) << c.name;
    }
}

TEST_F(EmulationData, FilmLutFromDataOrPath) {
    // An inverting LUT with two points per axis, red running fastest as the cube format has it.
    // The first row, for black, is "1 1 1", which is why the first point computed below is 65535.
    std::string cube = "LUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                cube += std::to_string(1 - r) + " " + std::to_string(1 - g) + " " + std::to_string(1 - b) + "\n";
    Value params;
    params["type"] = "VerEvidLUT";
    params["filmLUTFileData"] = base64(cube);
    params["filmLUTFileDataType"] = "CUBE";
    tw7::OwnedEmulationData out;
    ASSERT_EQ(create(params, out), 0);
    std::string const staged =
        pocketjson::parse(lastArgs("LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile"), 0)[2].toString(
            std::string());
    EXPECT_EQ(staged.rfind(workFolder() + "/filmlutfile-", 0), 0u) << staged;
    // The type was given as "CUBE", so this also checks the lower-casing.
    EXPECT_EQ(staged.substr(staged.size() - 5), ".cube");
    EXPECT_EQ(out.data.points[0], 65535);  // black shows white
    EXPECT_TRUE(filmText.empty());

    // A type that is no plain extension never reaches the path.
    params["filmLUTFileDataType"] = "cube/../../x";
    tw7::OwnedEmulationData odd;
    // The name staged without an extension is refused by the library itself, not by the code under
    // test.
    EXPECT_EQ(create(params, odd), static_cast<int32_t>(LIBMIMIC_E_INVALIDARG));
    std::string const plain =
        pocketjson::parse(lastArgs("LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile"), 0)[2].toString(
            std::string());
    // The search starts behind the work folder's path, because a dot in the temporary folder's own
    // name must not count.
    EXPECT_EQ(plain.find('.', workFolder().size()), std::string::npos) << plain;

    std::string const file = files / "film.cube";
    twtest::write_file(file, cube);
    // The data and the odd type from above are still in the request. The path wins over both, and
    // the file keeps its own ".cube".
    params["filmLUTFilePath"] = file;
    tw7::OwnedEmulationData fromPath;
    ASSERT_EQ(create(params, fromPath), 0);
    EXPECT_EQ(filmText, base64(cube));
    EXPECT_EQ(tw7::emulationResultJson(fromPath.data, profileText, filmText)["filmLUTFileData"].toString(
                  std::string()),
              base64(cube));

    params["type"] = "Profile";  // the film computation asked directly for another type
    tw7::OwnedEmulationData wrong;
    // Calling the film function directly skips the routing by type. The grid is allocated before
    // the type is refused, so the null pointer below shows that settle freed the points.
    EXPECT_EQ(tw7::createFilmEmulationData(kSerial, kProduct, params, wrong.data, profileText, filmText),
              tw7::kEmulationFailed);
    EXPECT_EQ(wrong.data.points, nullptr);
}

TEST_F(EmulationData, LutDataRoundTripsExactly) {
    tw7::OwnedEmulationData out;
    ASSERT_EQ(create(profileParams("Perceptual"), out), 0);
    // Doubles near 1/3 lie about 5.6e-17 apart, so these entries differ from each other only in
    // their last bits, or not at all. A serialisation that drops digits would change them.
    for (int i = 0; i < 256; ++i) out.data.blue[i] = 1.0 / 3.0 + i * 1e-17;
    // Goes through real text and a fresh parse, so number formatting is part of the round trip.
    Value const lutData = pocketjson::parse(tw7::emulationDataToJson(out.data).serialize(0), 0);
    tw7::OwnedEmulationData back;
    ASSERT_EQ(tw7::emulationDataFromJson(lutData, back.data), 0);
    EXPECT_EQ(back.data.gridCount, out.data.gridCount);
    // Compares bits and not values, so not even a rounding in the last place is tolerated.
    EXPECT_EQ(std::memcmp(back.data.red, out.data.red, sizeof out.data.red), 0);
    EXPECT_EQ(std::memcmp(back.data.blue, out.data.blue, sizeof out.data.blue), 0);
    EXPECT_EQ(std::memcmp(back.data.points, out.data.points, size_t(9 * 9 * 9 * 6)), 0);
}

TEST_F(EmulationData, LutDataChecks) {
    // 17 * 17 * 17 * 6 = 29478 bytes, exactly what a grid of 17 needs. Each point joins two bytes
    // of 0x01 and so reads 0x0101.
    std::string const points17(17 * 17 * 17 * 6, '\x01');
    struct Case {
        long long grid;
        std::string points;
        int32_t code;
    } const cases[] = {
        {17, points17, 0},
        {17, points17 + "x", tw7::kEmulationInvalidArgument},
        {17, points17.substr(1), tw7::kEmulationInvalidArgument},
        {-1, "", tw7::kEmulationInvalidArgument},
        {0, "", 0},
        {2, "", tw7::kEmulationInvalidArgument},
        {tw7::kMaxEmulationGridCount + 1, "", tw7::kEmulationInvalidArgument},
    };
    for (Case const& c : cases) {
        Value lutData;
        lutData["lut3DGridCount"] = c.grid;
        lutData["lut3D"] = base64(c.points);
        tw7::OwnedEmulationData out;
        EXPECT_EQ(tw7::emulationDataFromJson(lutData, out.data), c.code) << c.grid << " " << c.points.size();
        if (c.code == 0 && c.grid > 0) {
            EXPECT_EQ(out.data.gridCount, c.grid);
            EXPECT_EQ(out.data.points[0], 0x0101);
        }
    }
    // Has neither a grid count nor points, which reads as a grid of 0 and is accepted. The red
    // list is short and mixed, green is no list and blue is absent.
    Value lutData = pocketjson::parse(R"({"lut": {"red": [1, 0.5, true, "0.25", "x", null, 1, 1, 1, 1],
                                              "green": "none"}})",
                                      0);
    tw7::OwnedEmulationData out;
    ASSERT_EQ(tw7::emulationDataFromJson(lutData, out.data), 0);
    EXPECT_EQ(out.data.red[1], 0.5);
    // Entries are converted one by one: true counts as 1, the text "0.25" as its number and "x" as
    // 0. One bad entry does not spoil those after it.
    EXPECT_EQ(out.data.red[2], 1.0);
    EXPECT_EQ(out.data.red[3], 0.25);
    EXPECT_EQ(out.data.red[4], 0.0);
    EXPECT_EQ(out.data.red[9], 1.0);
    EXPECT_EQ(out.data.red[10], 0.0);
    // Entries past the end of the short list stay at 0, up to the last of the 256.
    EXPECT_EQ(out.data.red[255], 0.0);
    EXPECT_EQ(out.data.green[0], 0.0);
    EXPECT_EQ(out.data.gridCount, 0);
    EXPECT_EQ(out.data.points, nullptr);
    Value const empty = tw7::emulationDataToJson(out.data);
    // The fallback "-" tells a key holding empty text from a missing key.
    EXPECT_EQ(empty["lut3D"].toString(std::string("-")), "");
    EXPECT_EQ(empty["lut"]["red"].size(), 256u);
}

TEST_F(EmulationData, WorkFolderIsTheUsersOwn) {
    std::string const other = files / "elsewhere";
    std::filesystem::create_directory(other);
    // Puts a link to another folder where the work folder belongs. The request must throw, and the
    // folder behind the link must stay empty.
    ASSERT_EQ(::symlink(other.c_str(), workFolder().c_str()), 0);
    tw7::OwnedEmulationData out;
    EXPECT_THROW(create(profileParams(), out), BridgeResultError);
    EXPECT_TRUE(std::filesystem::is_empty(other));
    ::unlink(workFolder().c_str());

    // The umask trims the mode given to mkdir, so the chmod after it is what really opens the
    // folder to everyone. Asking for the work directory must then accept the folder and narrow it
    // to 0700.
    ASSERT_EQ(::mkdir(workFolder().c_str(), 0777), 0);
    ::chmod(workFolder().c_str(), 0777);
    EXPECT_EQ(tw7::Path::workDirectory().string(), workFolder());
    struct stat st {};
    ASSERT_EQ(::lstat(workFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Two requests at once each get their own staged files and a whole result.
TEST_F(EmulationData, ConcurrentComputationsKeepApart) {
    // Starting at -1 and 0 keeps a thread that never stored its result from passing as a success.
    int32_t codes[2] = {-1, -1};
    uint16_t reds[2] = {0, 0};
    std::thread threads[2];
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            // Every thread has its own record and texts and writes only its own slot of the
            // arrays, so the test needs no lock. The fixture's create would not do here, since it
            // shares profileText and filmText. The index t is captured by value because the loop
            // goes on changing it.
            tw7::OwnedEmulationData out;
            std::string a, b;
            codes[t] = tw7::createEmulationData(kSerial, kProduct, profileParams(), out.data, a, b);
            if (out.data.points) reds[t] = out.data.points[3 * (9 * 9 * 8)];
        });
    // The slots may be read only after both threads have been joined.
    for (auto& t : threads) t.join();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    // Equal requests must give equal points; a mix-up of files or library state between the two
    // could show as a difference.
    EXPECT_EQ(reds[0], reds[1]);
    EXPECT_NE(reds[0], 0);
}

}  // namespace
