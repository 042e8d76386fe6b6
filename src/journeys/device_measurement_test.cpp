// Measuring another device's display: the user lays the colorimeter on a
// tablet and opens the served page there; the program tells the page which
// colour to show, measures it and answers the readings, from which the
// tablet's own profile is made.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <lcms2.h>

#include "http/http_test_client.h"
#include "journey.h"
#include "twsim/twsim_device_display.h"
#include "twtest/twtest.h"

namespace {

using journey::Answer;

constexpr char kPlugin[] = "libtw7DeviceMeasurement_x64.so";
constexpr char kTablet[] = R"({"name": "tablet", "whiteLuminance": 320,
    "panel": {"red": {"x": 0.64, "y": 0.33}, "green": {"x": 0.30, "y": 0.60}, "blue": {"x": 0.15, "y": 0.06},
              "white": {"x": 0.3127, "y": 0.3290}, "black": {"Y": 0.4}, "response": [2.2, 2.2, 2.2]}})";

// The tablet's browser: opens the page at the server's address, then polls
// its state, shows each colour it is told and reports what it shows.
class TabletBrowser {
 public:
  explicit TabletBrowser(uint16_t port) : port_(port) {
    thread_ = std::thread([this] { run(); });
  }
  ~TabletBrowser() {
    stop_ = true;
    thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  void run() {
    using tw7::http::testing::exchange;
    auto const page = exchange(port_, {"GET / HTTP/1.1\r\n\r\n"});
    opened_ = page && page->rfind("HTTP/1.1 200 OK\r\n", 0) == 0;
    int shown[3] = {255, 255, 255};
    while (!stop_) {
      std::string const body = std::to_string(shown[0]) + "," + std::to_string(shown[1]) + "," + std::to_string(shown[2]);
      auto answer = exchange(port_, {"POST /State HTTP/1.1\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body});
      if (answer && answer->find("\r\n\r\n") != std::string::npos) {
        int r, g, b;
        if (std::sscanf(answer->substr(answer->find("\r\n\r\n") + 4).c_str(), "measure,%d,%d,%d", &r, &g, &b) == 3) {
          tws_show_device_patch("tablet", r / 255.0, g / 255.0, b / 255.0);
          shown[0] = r, shown[1] = g, shown[2] = b;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  uint16_t port_;
  std::atomic<bool> stop_{false}, opened_{false};
  std::thread thread_;
};

// The measurement server, serving on a thread of its own until it is told to
// stop, as the page keeps its call open.
struct Serving {
  journey::Program& p;
  uint16_t port = tw7::http::testing::freePort();
  Answer served, stopped;
  std::thread thread{[this] {
    std::string const data = R"({"port":)" + std::to_string(port) + "}";
    served = p.call(kPlugin, "DeviceMeasurement_Server", "POST", "{}", "{}", data);
  }};
  explicit Serving(journey::Program& program) : p(program) {}
  ~Serving() { stop(); }
  void stop() {
    if (!thread.joinable()) return;
    stopped = p.call(kPlugin, "DeviceMeasurement_Server", "DELETE");
    thread.join();
  }
  // Waits until the server says it runs.
  bool running() {
    constexpr char kRunning[] = "\"isRunning\":true";
    std::string state;
    for (int i = 0; i < 2000 && state.find(kRunning) == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      state = p.call(kPlugin, "DeviceMeasurement_Server", "GET").text;
    }
    bool const up = state.find(kRunning) != std::string::npos;
    EXPECT_TRUE(up) << state;
    return up;
  }
};

// The colorimeter opened and laid on the user's tablet; its identifier, empty
// when either failed.
std::string sensorOnTheTablet(journey::Program& p) {
  std::string const sensor = journey::openColorimeter(p);
  if (sensor.empty()) return sensor;
  int const added = tws_add_device_display(kTablet, nullptr, 0);
  int const placed = added == 0 ? tws_place_sensor_on_device(journey::kColorimeter, "tablet") : -1;
  EXPECT_EQ(added, 0);
  EXPECT_EQ(placed, 0);
  return added == 0 && placed == 0 ? sensor : std::string();
}

TEST(Journey, DeviceMeasurementThroughItsServer) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = sensorOnTheTablet(p);
  ASSERT_FALSE(sensor.empty());

  std::vector<double> const mode = journey::setting("mode"), brightness = journey::setting("brightness");

  Serving serving{p};
  ASSERT_TRUE(serving.running());

  Answer run;
  {
    TabletBrowser browser(serving.port);
    run = p.call(kPlugin, "DeviceMeasurement", "PUT", "{}", "{}",
                 R"({"sensorID":")" + sensor + R"(","patches":[{"RGB":{"R":1,"G":1,"B":1}},)" +
                     R"({"RGB":{"R":1,"G":0,"B":0}},{"RGB":{"R":0.5,"G":0.5,"B":0.5}}]})");
    EXPECT_TRUE(browser.opened());
  }
  serving.stop();
  EXPECT_EQ(serving.stopped.status, 200) << serving.stopped.text;
  EXPECT_EQ(serving.served.status, 200) << serving.served.text;

  ASSERT_EQ(run.status, 200) << run.text;
  EXPECT_TRUE(run.value()["isCompleted"].toBool(false)) << run.text;
  pocketjson::Value const& data = run.value()["measurementData"];
  ASSERT_EQ(data.size(), 3u) << run.text;
  double const rgb[3][3] = {{1, 1, 1}, {1, 0, 0}, {128 / 255.0, 128 / 255.0, 128 / 255.0}};
  for (size_t i = 0; i < 3; ++i) {
    double xyz[3];
    ASSERT_EQ(tws_device_xyz("tablet", rgb[i][0], rgb[i][1], rgb[i][2], xyz), 0);
    EXPECT_NEAR(data[i]["XYZ"]["Y"].toDouble(0), xyz[1], xyz[1] * 0.01 + 0.01) << journey::serialize(data[i]);
  }
  EXPECT_NEAR(data[0ul]["XYZ"]["Y"].toDouble(0), 320.4, 1) << "the tablet's white, not the monitor's";
  EXPECT_NE(p.call(kPlugin, "DeviceMeasurement_Server", "GET").text.find("\"isRunning\":false"), std::string::npos);
  // The monitor was not part of it.
  EXPECT_EQ(journey::setting("mode"), mode);
  EXPECT_EQ(journey::setting("brightness"), brightness);
}

// The user measures the tablet's patches for a matrix profile and saves the
// tablet's profile where the page's file dialog says: beside a file of the
// user's named after it with ".tmp", which stays as it was.
TEST(Journey, TheTabletsProfileIsMadeFromItsReadingsAndSavedWhereTheUserSays) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = sensorOnTheTablet(p);
  ASSERT_FALSE(sensor.empty());

  std::string const setting = R"({"patchType":"Matrix","matrixToneCurveType":"GrayGamma"})";
  Answer const lists = p.call(kPlugin, "DeviceMeasurement_PatchList", "GET", "{}", setting, "null");
  ASSERT_EQ(lists.status, 200) << lists.text;
  pocketjson::Value document(pocketjson::Type::Object);
  document["name"] = "Tablet";
  document["patchSetting"] = journey::parse(setting);
  {
    Serving serving{p};
    ASSERT_TRUE(serving.running());
    TabletBrowser browser(serving.port);
    for (auto const& [list, key] : {std::pair{"patches", "measurementData"},
                                    std::pair{"toneCurvePatches", "toneCurveMeasurementData"}}) {
      if (!lists.value()[list].isArray()) continue;
      pocketjson::Value request(pocketjson::Type::Object);
      request["sensorID"] = sensor;
      request["patches"] = lists.value()[list];
      Answer const run = p.call(kPlugin, "DeviceMeasurement", "PUT", "{}", "{}", journey::serialize(request));
      ASSERT_EQ(run.status, 200) << run.text;
      ASSERT_TRUE(run.value()["isCompleted"].toBool(false)) << run.text;
      document[key] = run.value()["measurementData"];
    }
  }

  std::string const path = p.root() + "/home/tablet.icc";
  twtest::write_file(path + ".tmp", "MINE");
  pocketjson::Value request(pocketjson::Type::Object);
  request["filePath"] = path;
  request["deviceMeasurement"] = document;
  request["profilePolicy"] = journey::parse(R"({"profileVersion":"2.2"})");
  request["profileB2AGridCount"] = 0;
  Answer const saved = p.call(kPlugin, "DeviceMeasurement_ICCProfile", "PUT", "{}", "{}", journey::serialize(request));
  ASSERT_EQ(saved.status, 200) << saved.text;
  EXPECT_EQ(twtest::read_file(path + ".tmp"), "MINE");

  // The profile describes the tablet: its red, seen through the profile,
  // is the tablet's red as a D50 white sees it.
  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
  EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
  double white[3], red[3];
  ASSERT_EQ(tws_device_xyz("tablet", 1, 1, 1, white), 0);
  ASSERT_EQ(tws_device_xyz("tablet", 1, 0, 0, red), 0);
  cmsCIEXYZ const tabletWhite{white[0], white[1], white[2]}, tabletRed{red[0], red[1], red[2]};
  cmsCIEXYZ expected{};
  ASSERT_TRUE(cmsAdaptToIlluminant(&expected, &tabletWhite, cmsD50_XYZ(), &tabletRed));
  cmsHPROFILE xyz = cmsCreateXYZProfile();
  cmsHTRANSFORM const transform =
      cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_NE(transform, nullptr);
  double const rgb[3] = {1, 0, 0};
  cmsCIEXYZ got{};
  cmsDoTransform(transform, rgb, &got, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(xyz);
  auto const chromaticity = [](cmsCIEXYZ const& c) {
    double const sum = c.X + c.Y + c.Z;
    return std::pair{c.X / sum, c.Y / sum};
  };
  EXPECT_NEAR(chromaticity(got).first, chromaticity(expected).first, 0.005);
  EXPECT_NEAR(chromaticity(got).second, chromaticity(expected).second, 0.005);
  cmsCloseProfile(profile);
}

}  // namespace
