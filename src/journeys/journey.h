// The user's journeys as a process of the program runs them. Program fills a
// temporary plug-in registry the way scripts/run.sh does (fillRegistry below,
// usable on its own for a test that starts the program itself), starts the
// framework with Plg_Init(1) as the main program does, and then calls
// resource exports as the shell does: the library opened by file name from
// the exports folder (its Setup run once), the four texts in, the answer read
// back through the bridge helper. The world is the built-in one.
//
// One Program per process (journey::program()), started on first use and shut
// down at the end of the test run the way the program shuts down: TearDown of
// the data store first, then of every other library, then Plg_Terminate.
// ctest runs each journey in a process of its own, so each starts on the
// monitor as the world ships it; run together they see each other's changes.
// The desktop's PDF viewer is the simulated one the binary links.
//
//   auto& p = journey::program();
//   journey::Answer a = p.call("libpepper_x64.so", "Monitors", "GET");
//   EXPECT_EQ(a.status, 200) << a.text;
//   a.value()[0ul]["serial"] ...
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pocketjson/pocketjson.h"
#include "twtest/plugin_harness.h"

namespace journey {

// The built-in world's monitor and the colorimeter placed on it.
inline constexpr char kProduct[] = "TW2740X";
inline constexpr char kSerial[] = "71203001";
inline constexpr char kColorimeter[] = "colorimeter";

struct Answer {
  int32_t status = 0;
  std::string text;
  pocketjson::Value json;    // the answer's text parsed
  pocketjson::Value const& value() const { return json["value"]; }
};

// Fills the plug-in registry of `environment` the way scripts/run.sh does:
// every signed package of the build installed by tw_package_tool (libAddon's
// signature check and install, in a process of its own), every other built
// library linked into the exports folder, the plug-in data files copied. The
// first failure, empty when everything went in. Starts nothing.
std::string fillRegistry(twtest::PluginEnvironment& environment);

class Program {
 public:
  Program();
  ~Program();
  Program(Program const&) = delete;
  Program& operator=(Program const&) = delete;

  // Set-up failures (a package refused, libAddon missing); empty when the
  // program started as it should.
  std::string const& startError() const { return startError_; }

  // One request to `resource` of `library` (a file name in the exports
  // folder) with the four texts; status 0 and the reason in `text` when the
  // library or the export is missing.
  Answer call(std::string const& library, std::string const& resource, std::string const& method,
              std::string const& params = "{}", std::string const& query = "{}", std::string const& data = "{}");
  // A per-monitor request on the built-in monitor: params carry its product
  // and serial (and `extraParams`, members of an object text, when given).
  Answer monitor(std::string const& library, std::string const& resource, std::string const& method,
                 std::string const& data = "{}", std::string const& extraParams = "",
                 std::string const& query = "{}");

  // A flat export of a loaded library, looked up by name.
  void* symbol(std::string const& library, std::string const& name);

  // Stops everything as the program does at its end; later calls fail.
  void shutDown();

  std::string dataFolder() const { return environment_.dataFolder(); }
  std::string registryFolder() const { return environment_.registryFolder(); }
  std::string exportsFolder() const { return environment_.exportsFolder(); }
  std::string root() const { return environment_.root(); }

 private:
  void* open(std::string const& library);

  twtest::PluginEnvironment environment_;  // HOME, XDG, temporary and data folders
  std::string startError_;
  void* addon_ = nullptr;
  void* helper_ = nullptr;
  void* desktop_ = nullptr;
  int32_t (*getResponse_)(uint32_t, char*, size_t*) = nullptr;
  std::mutex mutex_;
  std::vector<std::pair<std::string, void*>> opened_;  // in load order
  bool running_ = false;
};

// The process's program, started on first use.
Program& program();

// The colorimeter opened through the sensor bridge as the page opens it; its
// sensor identifier, empty (and a failed expectation) when it did not open.
std::string openColorimeter(Program& program);

struct Xyz {
  double X = 0, Y = 0, Z = 0;
  double x() const { return X / (X + Y + Z); }
  double y() const { return Y / (X + Y + Z); }
};

// Shows a patch (RGB 0..1) on the built-in monitor through the monitor bridge
// and measures it with `sensor` through the sensor bridge, as a page does;
// zeros (and a failed expectation) when either call fails.
Xyz measurePatch(Program& program, std::string const& sensor, double r, double g, double b);

// Steps several journeys share.
struct Reading {
  double r, g, b;
  Xyz xyz;
};
// A calibration run through the calibration bridge to `target` (the target
// object's text), measured with `sensor`.
Answer calibrate(Program& program, std::string const& sensor, std::string const& target);
// The display profile of the monitor as it is set now, made by the core
// plug-in from red, green, blue, black and white measured with `sensor` (in
// `readings` when given) and applied to its screen; the profile's path,
// empty (and a failed expectation) when it was not made.
std::string makeDisplayProfile(Program& program, std::string const& sensor, std::vector<Reading>* readings = nullptr);

// A setting of the built-in monitor as the world keeps it (`mode` a colour
// mode, -1 the per-monitor store, -2 where calls address now); empty when the
// monitor lacks it.
std::vector<double> setting(std::string const& key, int mode = -2);

// The parsed text, or null when it is not JSON.
pocketjson::Value parse(std::string const& text);
std::string serialize(pocketjson::Value const& value);

}  // namespace journey
