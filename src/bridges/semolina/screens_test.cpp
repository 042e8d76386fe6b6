/*
 * Runs the four screen resources and ScreenManager against a simulated set of monitors and checks
 * both the answers and what reached the library. The fixture loads a world of two monitors that
 * yields three screens, and most tests then issue a GET on Screens, which searches and stores the
 * published description that later change checks compare with. The tws_ functions alter that
 * world, make library calls fail or read its stored profiles and ramps directly, so a PUT is not
 * judged solely by the matching GET. The manager and the loaded library are shared by the whole
 * process, so a test that swaps the library has to put it back.
 */
#include "screens.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "semolina_loaders.h"
#include "semolina_test.h"
#include "worker.h"

using namespace semolina_test;
using brioche::bridge::ScreenAtIndex;
using brioche::bridge::Screens;
using brioche::bridge::ScreensForMonitor;
using brioche::bridge::ScreensForPoint;
using brioche::screen::ScreenManager;

namespace {

// The world is loaded afresh before each test, so values changed through tws_set_screen_value do
// not reach the next one.
class ScreensTest : public testing::Test {
 protected:
  void SetUp() override { loadWorld(kTwoMonitors); }
  // Searches through the resource and returns the list. It uses EXPECT because ASSERT cannot be
  // used in a function that returns a value, so callers that index the result assert its size
  // first.
  pocketjson::Value screens() {
    auto r = run<Screens>("GET");
    EXPECT_EQ(r.statusCode, 200) << r.error.message;
    return r.value;
  }
  twtest::TempDir dir;
};

TEST_F(ScreensTest, ListsOneScreenPerMonitorAndTwoForAPictureByPictureMonitor) {
  auto const list = screens();
  ASSERT_EQ(list.size(), 3u);
  // The second monitor appears as two halves of 1920 side by side: they start at 2560, right after
  // the first screen, and at 2560 + 1920 = 4480. The texts are compared whole, so they also depend
  // on the order in which the serialiser writes keys.
  EXPECT_EQ(text(list[0]["bounds"]), R"({"height":1440,"width":2560,"x":0,"y":0})");
  EXPECT_EQ(text(list[1]["bounds"]), R"({"height":2160,"width":1920,"x":2560,"y":0})");
  EXPECT_EQ(text(list[2]["bounds"]), R"({"height":2160,"width":1920,"x":4480,"y":0})");
  EXPECT_TRUE(list[0]["isPrimary"].toBool());
  EXPECT_FALSE(list[1]["isPrimary"].toBool());
  auto const& edid = list[1]["edid"];
  EXPECT_EQ(edid["productName"].toString(), "TW3240Q");
  EXPECT_EQ(edid["serialNumber"].toString(), "52000017");
  EXPECT_TRUE(edid["isMireloMonitor"].toBool());
  EXPECT_EQ(text(edid["manufactureYear"]), R"({"type":"ManufactureYear","week":12,"year":2024})");
  // The panel's primaries survive the EDID's ten-bit coding.
  EXPECT_NEAR(edid["chromaticity"]["red"]["x"].toDouble(), 0.68, 0.001);
  EXPECT_NEAR(edid["chromaticity"]["white"]["y"].toDouble(), 0.329, 0.001);
  EXPECT_EQ(text(list[0]["pixelRatio"]), R"({"x":1,"y":1})");
  // The first search switched the screen-change notification on and stored the text.
  EXPECT_EQ(ScreenManager::Instance().lastPublished(), text(list));
}

TEST_F(ScreensTest, VirtualSizeDividesByScalesOfAtLeastOne) {
  struct Case {
    double scale;
    int renderWidth;
    int virtualWidth;
  } const cases[] = {{0.5, 2560, 2560}, {1.5, 2880, 1920}, {1.25, 1366, 1093}};
  for (auto const& c : cases) {
    tws_set_screen_value("71203001", "TW2740X", 0, "scaleX", c.scale);
    tws_set_screen_value("71203001", "TW2740X", 0, "scaleY", c.scale);
    tws_set_screen_value("71203001", "TW2740X", 0, "renderWidth", c.renderWidth);
    // Searches again so that the screen fetched next reflects the values just set.
    MiFindScreens();
    auto const info = ScreenManager::Instance().getScreenInfo(MiGetScreenAtIndex(0));
    EXPECT_EQ(info["renderingSize"]["width"].toInt(), c.renderWidth) << c.scale;
    EXPECT_EQ(info["virtualSize"]["width"].toInt(), c.virtualWidth) << c.scale;
  }
}

// Missing data drops the key and does not leave an empty or null value. The two halves of the
// second monitor are set separately by their part number, so one can lack the year while the other
// reports a model year, which carries no week.
TEST_F(ScreensTest, EdidKeysFollowWhatTheScreenReports) {
  tws_set_screen_value("71203001", "TW2740X", 0, "edid", 0);
  tws_set_screen_value("52000017", "TW3240Q", 0, "yearKind", 0);
  tws_set_screen_value("52000017", "TW3240Q", 1, "yearKind", 2);
  auto const list = screens();
  EXPECT_FALSE(list[0].hasKey("edid"));
  EXPECT_TRUE(list[1]["edid"].isObject());
  EXPECT_FALSE(list[1]["edid"].hasKey("manufactureYear"));
  EXPECT_EQ(text(list[2]["edid"]["manufactureYear"]), R"({"type":"ModelYear","year":2024})");
}

TEST_F(ScreensTest, OlderLibraryWithoutTheOptionalFunctionsDropsTheirKeys) {
  // No screen update of the worker may be in the library while it is swapped.
  brioche::notification::stopWorker();
  // The loader is released before the directory changes, so that the next use loads the library
  // from the new place.
  brioche::libdispinfo2Loader::loader().release();
  brioche::set_library_exports_directory_override(std::string(TW_DISPINFO2_NOEXTRAS_DIR));
  auto const list = screens();
  // The usual library is restored before the assertions below, because a failing ASSERT leaves the
  // test at once and would hand the reduced library to the tests that follow.
  brioche::notification::stopWorker();
  brioche::libdispinfo2Loader::loader().release();
  brioche::set_library_exports_directory_override(std::string(TW_SEMOLINA_HONEY_DIR));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].hasKey("pixelRatio"));
  EXPECT_FALSE(list[1]["edid"].hasKey("manufactureYear"));
  EXPECT_TRUE(screens()[0].hasKey("pixelRatio"));
}

TEST_F(ScreensTest, SelectsScreensByIndexMonitorAndPoint) {
  screens();
  EXPECT_EQ(run<ScreenAtIndex>("GET", R"({"index":2})").value["bounds"]["x"].toInt(), 4480);
  // Serial and product name the monitor, so both of its halves are selected, whereas the point
  // 2600x20 falls just in the half that spans x 2560 to 4479.
  auto const both = run<ScreensForMonitor>("GET", R"({"serial":"52000017","product":"TW3240Q"})");
  ASSERT_EQ(both.statusCode, 200);
  EXPECT_EQ(both.value.size(), 2u);
  auto const one = run<ScreensForPoint>("GET", R"({"point":"2600x20"})");
  ASSERT_EQ(one.value.size(), 1u);
  EXPECT_EQ(one.value[0]["bounds"]["x"].toInt(), 2560);
  // The world's screens hang on no display adapter the system knows.
  EXPECT_TRUE(run<ScreenAtIndex>("GET", R"({"index":0})", R"({"graphicsCard":true})").value.isNull());
  // Moved left of the origin, the first screen spans x -2560 to -1, so the point -100x20 checks
  // that a leading minus is parsed as part of the coordinate.
  tws_set_screen_value("71203001", "TW2740X", 0, "x", -2560);
  MiFindScreens();
  EXPECT_EQ(run<ScreensForPoint>("GET", R"({"point":"-100x20"})").value.size(), 1u);
}

TEST_F(ScreensTest, BadSelectionsAnswerTheirErrors) {
  screens();
  // The requests run while the array is initialised, before the first check. Malformed selectors
  // and indexes out of range answer 400, and well-formed selectors that match no screen answer
  // 404. The PUT to index 7 has an empty gamma object as well, yet the index error is the one
  // reported.
  struct Case {
    BridgeResult result;
    int status;
    char const* message;
  } const cases[] = {
      {run<ScreenAtIndex>("GET", R"({"index":3})"), 400, "index is invalid."},
      {run<ScreenAtIndex>("PUT", R"({"index":7})", "", R"({"gamma":{}})"), 400, "index is invalid."},
      {run<ScreensForMonitor>("GET", R"({"serial":"1","product":"TW2740X"})"), 404, "screen is not found."},
      {run<ScreensForPoint>("GET", R"({"point":"100x"})"), 400, "point is invalid."},
      {run<ScreensForPoint>("GET", R"({"point":"1x2x3"})"), 400, "point is invalid."},
      {run<ScreensForPoint>("GET", R"({"point":"99999x5"})"), 404, "screen is not found."},
      {run<ScreenAtIndex>("PUT", R"({"index":0})", "", R"({"other":1})"), 400,
       "data must contains profile or gamma."},
      {run<Screens>("POST"), 405, "POST method is not allowed."},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.result.statusCode, c.status) << c.message;
    EXPECT_EQ(c.result.error.message, c.message);
  }
}

// Builds n values that rise from 0 to scale over 256 entries and then start again. Entry 255 is
// therefore scale itself, which is the value the gamma test looks for, and entry 256 is 0.
pocketjson::Value ramp(size_t n, double scale) {
  pocketjson::Value a{pocketjson::Type::Array};
  for (size_t i = 0; i < n; ++i) a.push_back(pocketjson::Value(scale * double(i % 256) / 255.0));
  return a;
}

TEST_F(ScreensTest, GammaRampsRoundTripAndShortTablesAreRefused) {
  screens();
  pocketjson::Value data;
  // A table longer than 256 is accepted and cut: of these 300 entries the first 256 come back,
  // ending in 0.5.
  data["gamma"]["red"] = ramp(300, 0.5);
  data["gamma"]["green"] = ramp(256, 0.25);
  data["gamma"]["blue"] = ramp(256, 1);
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":1})", "", text(data)).statusCode, 200);
  // Only the presence of the key counts.
  auto const back = run<ScreenAtIndex>("GET", R"({"index":1})", R"({"gamma":false})");
  ASSERT_EQ(back.statusCode, 200);
  EXPECT_EQ(back.value["red"].size(), 256u);
  EXPECT_DOUBLE_EQ(back.value["red"][255].toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(back.value["green"][255].toDouble(), 0.25);
  double world[256];
  // Reads the green ramp of the monitor's first half straight from the world, so the check does
  // not depend on the GET above.
  tws_screen_ramp("52000017", "TW3240Q", 0, 1, world);
  EXPECT_DOUBLE_EQ(world[255], 0.25);

  // One entry short is enough for a refusal, and the green ramp in the world keeps its earlier end
  // value of 0.25.
  data["gamma"]["green"] = ramp(255, 1);
  auto const refused = run<ScreenAtIndex>("PUT", R"({"index":1})", "", text(data));
  EXPECT_EQ(refused.statusCode, 400);
  EXPECT_EQ(refused.error.message, "gamma.green is invalid size.");
  tws_screen_ramp("52000017", "TW3240Q", 0, 1, world);
  EXPECT_DOUBLE_EQ(world[255], 0.25);

  tws_inject("MiGetScreenGraphicsCardGamma", 0, 1);
  EXPECT_EQ(run<ScreenAtIndex>("GET", R"({"index":1})", R"({"gamma":1})").error.message, "Failed to get screen gamma.");
  tws_inject("MiSetScreenGraphicsCardGamma", 0, 1);
  // Green is made long enough again so that the request passes the size check and reaches the
  // library call that was told to fail.
  data["gamma"]["green"] = ramp(256, 1);
  EXPECT_EQ(run<ScreensForMonitor>("PUT", R"({"serial":"52000017","product":"TW3240Q"})", "", text(data)).error.message,
            "Failed to set screen gamma.");
}

TEST_F(ScreensTest, ProfileSetByPutReadsBackOnEveryScreenOfTheMonitor) {
  screens();
  std::string const profile = dir / "TW3240Q(52000017)01.icc";
  twtest::write_file(profile, twtest::icc_profile_bytes("profile bytes"));
  pocketjson::Value data;
  data["profile"] = profile;
  std::string const monitor = R"({"serial":"52000017","product":"TW3240Q"})";
  // A PUT by monitor sets each screen it selects, and the GET answers with an array holding one
  // path per screen, here the same path twice.
  ASSERT_EQ(run<ScreensForMonitor>("PUT", monitor, "", text(data)).statusCode, 200);
  auto const back = run<ScreensForMonitor>("GET", monitor, R"({"profile":null})");
  EXPECT_EQ(text(back.value), "[\"" + profile + "\",\"" + profile + "\"]");
  char stored[512] = {};
  // Asks for part 1, the second half, to show that the association went beyond the first screen of
  // the monitor.
  tws_screen_profile("52000017", "TW3240Q", 1, stored, sizeof stored);
  EXPECT_EQ(std::string(stored), profile);
  // A screen without a profile, and a file that is not there.
  EXPECT_EQ(run<ScreenAtIndex>("GET", R"({"index":0})", R"({"profile":1})").error.message,
            "Failed to get screen profile.");
  // The path is absolute and well formed, so this fails as a 500 when the file is used and not as
  // a 400 for the request.
  data["profile"] = dir / "missing.icc";
  auto const missing = run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(data));
  EXPECT_EQ(missing.statusCode, 500);
  EXPECT_EQ(missing.error.message, "Failed to set screen profile.");
}

TEST_F(ScreensTest, DeleteRemovesOnlyTheScreensOwnProfileFile) {
  screens();
  std::string const own = dir / "own.icc", other = dir / "other.icc";
  twtest::write_file(own, twtest::icc_profile_bytes("own"));
  twtest::write_file(other, twtest::icc_profile_bytes("other"));
  pocketjson::Value data;
  data["profile"] = own;
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(data)).statusCode, 200);
  // Another file is never deleted: the screen is only detached.
  pocketjson::Value query;
  query["profile"] = other;
  // The answer is 200 although the query names a file the screen does not use: the detaching
  // succeeds and both files stay on disk.
  ASSERT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})", text(query)).statusCode, 200);
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(own));
  char stored[512] = {};
  tws_screen_profile("71203001", "TW2740X", 0, stored, sizeof stored);
  EXPECT_EQ(std::string(stored), "");

  // The previous DELETE left the screen without a profile, so it is attached again for the case
  // where query and profile agree.
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(data)).statusCode, 200);
  query["profile"] = own;
  ASSERT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})", text(query)).statusCode, 200);
  EXPECT_FALSE(std::filesystem::exists(own));

  // A link to a file is not a regular file: only detached.
  twtest::write_file(own, twtest::icc_profile_bytes("own"));
  std::string const link = dir / "link.icc";
  std::filesystem::create_symlink(own, link);
  // The link itself is set as the screen's profile, so the query matches it and the kind of file
  // is what keeps it from being deleted.
  data["profile"] = link;
  ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", text(data)).statusCode, 200);
  query["profile"] = link;
  ASSERT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})", text(query)).statusCode, 200);
  EXPECT_TRUE(std::filesystem::exists(link));

  // Detaching goes through MiSetScreenProfile too, so a failure of that call surfaces as the
  // removal error.
  tws_inject("MiSetScreenProfile", 0, 1);
  EXPECT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})", text(query)).error.message,
            "Failed to remove screen profile.");
  // Without the key nothing is done.
  EXPECT_EQ(run<ScreenAtIndex>("DELETE", R"({"index":0})").statusCode, 200);
}

// A display profile of `size` bytes whose header claims `declared`.
std::string profileBytes(uint32_t declared, size_t size) {
  // The helper supplies the 128-byte header and the rest is zeros. Size must be at least 128, as
  // the unsigned subtraction would wrap below that.
  std::string bytes = twtest::icc_profile_bytes(std::string(size - 128, '\0'));
  // An ICC profile starts with its own length as four big-endian bytes; 300 is written as 00 00 01
  // 2C.
  for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(declared >> (24 - 8 * i));
  return bytes;
}

// Profile paths that name no readable profile file change no screen, and
// nothing that could block or never end (a FIFO, a device) is read.
TEST_F(ScreensTest, ProfileIsSetOnlyFromAWholeAbsolutePathToARegularFileOfSensibleSize) {
  screens();
  std::string const before = dir / "before.icc", good = dir / "good.icc", lying = dir / "lying.icc";
  std::string const folder = dir / "folder", fifo = dir / "fifo", big = dir / "big.icc";
  std::string const token = dir / "token.icc", signless = dir / "signless.icc";
  twtest::write_file(before, profileBytes(132, 132));
  twtest::write_file(good, profileBytes(300, 300));
  // The header claims 132 bytes but the file has 300, so it is refused for the mismatch.
  twtest::write_file(lying, profileBytes(132, 300));
  // Shorter than a profile header: a key or a token, never a profile.
  twtest::write_file(token, "secret-token\n");
  // The right size but not the profile signature.
  std::string noSignature = profileBytes(300, 300);
  // Bytes 36 to 39 of an ICC header hold the fixed signature "acsp". Replacing four bytes with
  // four keeps the length at 300, so the size still matches the header.
  noSignature.replace(36, 4, "abcd");
  twtest::write_file(signless, noSignature);
  std::filesystem::create_directory(folder);
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // code that simply opened it would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    // 200 MB of holes behind a header that claims them all.
    twtest::write_file(big, profileBytes(200u << 20, 128));
    int const fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Extends the 128-byte header to the claimed length without writing data. Claim and length
    // agree, so a mismatch cannot be the reason for the refusal.
    ASSERT_EQ(::ftruncate(fd, off_t(200) << 20), 0);
    ::close(fd);
  }
  // Names the same existing file as the absolute path, so its refusal is about the form of the
  // path and not about a missing file.
  std::string const relative = std::filesystem::relative(good).string();
  ASSERT_NE(relative.front(), '/');

  // The entries stand in the order of the screen list, so all[i] is the screen that index i
  // selects.
  struct Screen {
    char const* serial;
    char const* product;
    int part;
  } const all[] = {{"71203001", "TW2740X", 0}, {"52000017", "TW3240Q", 0}, {"52000017", "TW3240Q", 1}};
  auto stored = [](Screen const& s) {
    char path[512] = {};
    tws_screen_profile(s.serial, s.product, s.part, path, sizeof path);
    return std::string(path);
  };
  // The three ways to address a PUT, each with the indexes of the screens it should change. The
  // point 3000x10 lies in the first half of the second monitor, hence just screen 1.
  struct Target {
    char const* name;
    std::function<BridgeResult(std::string const&)> put;
    std::vector<size_t> screens;
  } const targets[] = {
      {"index", [](std::string const& d) { return run<ScreenAtIndex>("PUT", R"({"index":0})", "", d); }, {0}},
      {"monitor",
       [](std::string const& d) {
         return run<ScreensForMonitor>("PUT", R"({"serial":"52000017","product":"TW3240Q"})", "", d);
       },
       {1, 2}},
      {"point", [](std::string const& d) { return run<ScreensForPoint>("PUT", R"({"point":"3000x10"})", "", d); },
       {1}},
  };
  struct Case {
    std::string data;
    int status;
    char const* message;
  } const cases[] = {
      {R"({"profile":")" + good + R"(\u0000.bak"})", 400, "profile is invalid."},
      {R"({"profile":")" + relative + R"("})", 400, "profile is invalid."},
      {R"({"profile":"/dev/null"})", 500, "Failed to set screen profile."},
      {R"({"profile":"/dev/zero"})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + folder + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + fifo + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + big + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + lying + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + token + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + signless + R"("})", 500, "Failed to set screen profile."},
      {R"({"profile":")" + good + R"("})", 200, ""},
  };
  for (Target const& t : targets) {
    for (Case const& c : cases) {
      // All three screens go back to a known profile before each case, so a change left by the
      // previous case cannot hide or imitate one made by this case.
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":)" + std::to_string(i) + "}", "",
                                     R"({"profile":")" + before + R"("})")
                      .statusCode,
                  200);
      auto const answer = t.put(c.data);
      EXPECT_EQ(answer.statusCode, c.status) << t.name << " " << c.data;
      EXPECT_EQ(answer.error.message, c.message) << t.name << " " << c.data;
      for (size_t i = 0; i < 3; ++i) {
        // Screens outside the target must keep the old profile even when the PUT succeeds: by
        // monitor, screens 1 and 2 get the new file and screen 0 keeps its own.
        bool const changed =
            c.status == 200 && std::find(t.screens.begin(), t.screens.end(), i) != t.screens.end();
        EXPECT_EQ(stored(all[i]), changed ? good : before) << t.name << " " << c.data << " screen " << i;
      }
    }
  }

  // A DELETE detaches whatever its profile query is, but deletes the file
  // only for the screen's own path, whole: neither a relative name of that
  // file nor its path followed by a NUL and more.
  struct Removal {
    // The case that deletes comes last, because each round first sets the good file again and
    // needs it on disk.
    std::string query;
    bool deletes;
  } const removals[] = {
      {R"({"profile":")" + good + R"(\u0000x"})", false},
      {R"({"profile":")" + relative + R"("})", false},
      {R"({"profile":")" + good + R"("})", true},
  };
  for (Removal const& r : removals) {
    ASSERT_EQ(run<ScreenAtIndex>("PUT", R"({"index":0})", "", R"({"profile":")" + good + R"("})").statusCode, 200);
    auto const answer = run<ScreenAtIndex>("DELETE", R"({"index":0})", r.query);
    EXPECT_EQ(answer.statusCode, 200) << r.query;
    EXPECT_EQ(answer.error.message, "") << r.query;
    // The screen is detached in all three rounds, whether or not the file goes.
    EXPECT_EQ(stored(all[0]), "") << r.query;
    EXPECT_EQ(std::filesystem::exists(good), !r.deletes) << r.query;
  }
}

TEST_F(ScreensTest, ScreenChangedOnlyWhenTheDescriptionChanges) {
  EventRecorder events;
  screens();
  auto& manager = ScreenManager::Instance();
  // The GET above already stored this description, so the new search finds no difference and
  // raises nothing.
  manager.updateAndDispatchEvent();
  EXPECT_EQ(events.count("screenChanged"), 0u);
  tws_set_screen_value("71203001", "TW2740X", 0, "rotation", 90);
  manager.updateAndDispatchEvent();
  ASSERT_EQ(events.count("screenChanged"), 1u);
  // The event carries the full description of the screens, the same text a GET returns.
  EXPECT_EQ(events.events("screenChanged")[0].second, text(screens()));
  // Unplugging every screen raises nothing, and neither does replugging the same ones.
  loadWorld(R"({"monitors":[]})");
  tws_set_screen_value("71203001", "TW2740X", 0, "rotation", 90);
  // An empty description raises nothing and does not replace the published one, which is still the
  // rotated pair of monitors.
  manager.updateAndDispatchEvent();
  loadWorld(kTwoMonitors);
  // Loading the world resets the rotation, so it is set again. Without this the replugged screens
  // would differ from the published text and raise a second event.
  tws_set_screen_value("71203001", "TW2740X", 0, "rotation", 90);
  manager.updateAndDispatchEvent();
  EXPECT_EQ(events.count("screenChanged"), 1u);
}

TEST_F(ScreensTest, DeleteReleasesTheScreensAndGetSearchesAgain) {
  screens();
  ASSERT_EQ(run<Screens>("DELETE").statusCode, 200);
  // The count is asked of the library itself, to show that its list is gone and not just the
  // manager's text.
  EXPECT_EQ(MiGetScreenCount(), 0);
  EXPECT_EQ(screens().size(), 3u);
  // PUT on the collection answers with the list of screens too.
  EXPECT_EQ(run<Screens>("PUT").value.size(), 3u);
}

}  // namespace
