/*
 * Loads the product's plug-in libraries into the test process and calls them by exported name, as
 * the page does. Constructing a Program fills a registry folder, loads the shared libraries and
 * initialises libAddon; a call then opens its library on first use, gets an id from the exported
 * function and trades it for a status and text. The measuring, calibrating and profile helpers are
 * built on those calls, while setting asks the simulator directly. Start-up trouble is collected
 * in startError_ instead of thrown, so a test checks that first. One Program serves the whole
 * process and is torn down after the last test.
 */
#include "journey.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "pocketjson/parser.h"
#include "twsim/twsim.h"

namespace fs = std::filesystem;

namespace journey {

namespace {

constexpr int32_t kPlgOk = 0;

// Runs a program and waits for it; its exit status, -1 when it did not run.
int runTool(std::vector<std::string> const& argv) {
  // The pointers borrow from argv's strings, and execv needs the closing null. The list is built
  // before fork so that the child allocates nothing.
  std::vector<char*> args;
  for (std::string const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t const pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execv(args[0], args.data());
    // Reached only when execv failed. _exit keeps the child from running the test process's exit
    // handlers or flushing its copied output buffers; the caller sees 127 as the status.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by a signal has no exit status and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Looks up an export and casts it to F, which nothing checks against the real signature. The null
// test matters: glibc takes a null handle as RTLD_DEFAULT and would search the global libraries,
// perhaps finding another library's function of that name.
template <class F>
F function(void* library, char const* name) {
  return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

}  // namespace

// Text that does not parse gives a default Value, and the parser's message is dropped.
pocketjson::Value parse(std::string const& text) {
  pocketjson::Value value;
  std::string error;
  if (!pocketjson::parse(value, text, pocketjson::ParseOption(), &error)) return pocketjson::Value();
  return value;
}

std::string openColorimeter(Program& program) {
  Answer const opened = program.call("libhoney_x64.so", "DeviceID", "POST", R"({"deviceID":20})");
  EXPECT_EQ(opened.status, 200) << opened.text;
  return opened.value().toString();
}

// The patch must be on the screen before the sensor is read. Failed calls mark the test but do not
// stop it, and a missing reading counts as 0.
Xyz measurePatch(Program& program, std::string const& sensor, double r, double g, double b) {
  char colour[160];
  std::snprintf(colour, sizeof colour, R"({"color":{"red":%.6f,"green":%.6f,"blue":%.6f}})", r, g, b);
  Answer const shown = program.monitor("libpepper_x64.so", "ColorPatch", "PUT", colour);
  EXPECT_EQ(shown.status, 200) << shown.text;
  Answer const read = program.call("libhoney_x64.so", "SensorXYZ", "GET", R"({"id":")" + sensor + "\"}");
  EXPECT_EQ(read.status, 200) << read.text;
  pocketjson::Value const& xyz = read.value()["XYZ"];
  return {xyz["X"].toDouble(0), xyz["Y"].toDouble(0), xyz["Z"].toDouble(0)};
}

// The target is spliced in as raw JSON, whereas the sensor's identifier is put in quotes.
Answer calibrate(Program& program, std::string const& sensor, std::string const& target) {
  return program.monitor("libleaven_x64.so", "Calibration", "PUT",
                         R"({"sensor":")" + sensor + R"(","target":)" + target + "}");
}

// Measures the three primaries, black and white, and has a profile made from them. The readings,
// if asked for, are handed over even when the profile call failed.
std::string makeDisplayProfile(Program& program, std::string const& sensor, std::vector<Reading>* readings) {
  std::vector<Reading> patches;
  for (auto const& [r, g, b] : std::vector<std::array<double, 3>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}})
    patches.push_back({r, g, b, measurePatch(program, sensor, r, g, b)});
  std::string result = R"({"measurementData":[)";
  for (size_t i = 0; i < patches.size(); ++i) {
    Reading const& p = patches[i];
    char entry[256];
    std::snprintf(entry, sizeof entry, R"(%s{"RGB":{"R":%g,"G":%g,"B":%g},"XYZ":{"X":%.6f,"Y":%.6f,"Z":%.6f}})",
                  i ? "," : "", p.r, p.g, p.b, p.xyz.X, p.xyz.Y, p.xyz.Z);
    result += entry;
  }
  result += "]}";
  std::string const request = std::string(R"({"product":")") + kProduct + R"(","serial":")" + kSerial +
                              R"(","target":{"name":"Office","modeName":"User",
      "profileUpdateRule":"Everytime","protection":false,"useTargetNameAsProfileName":true,"applyingEmulation":null,
      "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":true},
      "targetSetting":{"modeType":"Standard","brightness":{"type":"Candela","value":120},
        "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"Gamma","value":2.2},
        "gamut":{"type":"Native","clipping":false},"optimizeForLimited109":false,"profileName":"Office"}},
      "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":true,
        "manualAdjustmentProfilePolicy":"CalibrationResult","profileDestination":{"type":"LinTW"}},
      "result":)" + result + "}";
  Answer const made = program.call("libtw7Core_x64.so", "ICCProfile", "PUT", "{}", "{}", request);
  EXPECT_EQ(made.status, 200) << made.text;
  if (readings) *readings = patches;
  return made.value()["path"].toString();
}

// Answers an empty list when the simulator refuses the read.
std::vector<double> setting(std::string const& key, int mode) {
  std::vector<double> values(1 << 16);
  uint32_t count = 0;
  if (tws_get_setting(kSerial, kProduct, key.c_str(), mode, values.data(), uint32_t(values.size()), &count) != 0)
    return {};
  // Should count exceed the 65536 slots offered, the clamp keeps resize from adding zeros that
  // were never read.
  values.resize(std::min<size_t>(count, values.size()));
  return values;
}

std::string serialize(pocketjson::Value const& value) { return value.serialize(pocketjson::SerializeOption()); }

// Returns an empty string on success, otherwise what went wrong.
std::string fillRegistry(twtest::PluginEnvironment& environment) {
  std::string const bin = TW_BIN_DIR;
  fs::create_directories(environment.exportsFolder());

  // Packages first, through libAddon in a process of its own, as run.sh does.
  std::vector<std::string> install{bin + "/tw_package_tool", "install", environment.registryFolder()};
  // Remembers the three fixed arguments: if the list has not grown after the scan, no package was
  // found. A missing folder ends up there too, because the error code keeps the iterator from
  // throwing.
  size_t const command = install.size();
  std::error_code ec;
  for (auto const& entry : fs::directory_iterator(TW_PACKAGE_DIR, ec))
    if (entry.path().extension() == ".zip") install.push_back(entry.path().string());
  if (install.size() == command) return std::string("no packages in ") + TW_PACKAGE_DIR;
  if (int const status = runTool(install); status != 0)
    return "tw_package_tool install answered " + std::to_string(status);

  // Every other library the page loads by name is linked from the build,
  // and our data files copied, as the start script does.
  try {
    environment.linkBuiltLibraries(bin, TW_PLUGIN_DATA_DIR);
  } catch (std::exception const& e) {
    return std::string("registry not filled: ") + e.what();
  }
  return {};
}

// Keeps the first error only, since later ones tend to follow from it, and goes on loading after a
// failed registry fill.
Program::Program() {
  // The built-in world, as the program starts without a world file.
  environment_.env().unset("TINTWISE_DEVICE_WORLD");
  // A time scale already set in the environment wins over this default.
  if (!getenv("TINTWISE_TIME_SCALE")) environment_.env().set("TINTWISE_TIME_SCALE", "0");

  startError_ = fillRegistry(environment_);
  std::string const bin = TW_BIN_DIR;

  // The desktop's applications are the simulated ones. Loaded here, never
  // through a link: a linker that drops unused libraries (the optimised
  // build's default) would leave libabx without its PDF viewer.
  desktop_ = dlopen((bin + "/deskapps/libdeskapps_x64.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!desktop_ && startError_.empty()) startError_ = std::string("desktop applications: ") + dlerror();

  // The program links the shell, which links the bridge helper, and libAddon.
  helper_ = dlopen((bin + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  addon_ = dlopen((bin + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  getResponse_ = function<int32_t (*)(uint32_t, char*, size_t*)>(helper_, "BridgeHelperGetResponse");
  auto setEncoding = function<void (*)(int32_t)>(addon_, "Plg_SetEncoding");
  auto setRegistry = function<void (*)(char const*)>(addon_, "Plg_SetRegistryPath");
  auto allowOthers = function<void (*)(int32_t)>(addon_, "Plg_SetAllowsOtherUserAccess");
  auto init = function<int32_t (*)(int32_t)>(addon_, "Plg_Init");
  if (!getResponse_ || !setEncoding || !setRegistry || !allowOthers || !init) {
    if (startError_.empty()) startError_ = "libAddon or the bridge helper is missing";
    return;
  }
  setEncoding(1);
  setRegistry(registryFolder().c_str());
  allowOthers(1);
  int32_t const started = init(1);
  if (started != kPlgOk && startError_.empty()) startError_ = "Plg_Init(1) answered " + std::to_string(started);
  // Set even after Plg_Init answered an error, so that shutDown still runs the teardown and
  // Plg_Terminate.
  running_ = true;
}

Program::~Program() { shutDown(); }


// Gives each library one handle and one Setup call. The lock is held from lookup to registration,
// so two threads asking at once cannot both set it up. A failed load is not remembered and is
// tried again next time.
void* Program::open(std::string const& library) {
  std::lock_guard lock(mutex_);
  for (auto const& [name, handle] : opened_)
    if (name == library) return handle;
  if (!running_) return nullptr;
  // RTLD_LOCAL keeps the plug-ins' like-named exports, such as Setup and TearDown, apart.
  void* handle = dlopen((exportsFolder() + "/" + library).c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) return nullptr;
  if (auto setup = function<void (*)()>(handle, "Setup")) setup();
  opened_.emplace_back(library, handle);
  return handle;
}

void* Program::symbol(std::string const& library, std::string const& name) {
  return function<void*>(open(library), name.c_str());
}

// The lock is released once open returns, so a call that blocks, such as a server's POST, leaves
// other threads free to make theirs. When the library or export is missing, no request is made and
// text says why.
Answer Program::call(std::string const& library, std::string const& resource, std::string const& method,
                     std::string const& params, std::string const& query, std::string const& data) {
  Answer answer;
  void* handle = open(library);
  if (!handle) {
    answer.text = library + (running_ ? " could not be loaded" : ": the program has stopped");
    return answer;
  }
  auto resourceFn = function<uint32_t (*)(char const*, char const*, char const*, char const*)>(handle, resource.c_str());
  if (!resourceFn) {
    answer.text = resource + " is not exported by " + library;
    return answer;
  }
  std::string const settings = R"({"method":")" + method + "\"}";
  uint32_t const id = resourceFn(settings.c_str(), params.c_str(), query.c_str(), data.c_str());
  size_t length = 0;
  // Asked twice: first without a buffer for the status and length, then for the text. The spare
  // zero byte ends the string, so a length of 5 gets 6 bytes.
  answer.status = getResponse_(id, nullptr, &length);
  std::vector<char> buffer(length + 1, '\0');
  getResponse_(id, buffer.data(), &length);
  answer.text = buffer.data();
  answer.json = parse(answer.text);
  return answer;
}

// extraParams are bare members without braces: "a":1 is appended after product and serial, inside
// the same object.
Answer Program::monitor(std::string const& library, std::string const& resource, std::string const& method,
                        std::string const& data, std::string const& extraParams, std::string const& query) {
  std::string params = std::string(R"({"product":")") + kProduct + R"(","serial":")" + kSerial + "\"";
  if (!extraParams.empty()) params += "," + extraParams;
  return call(library, resource, method, params + "}", query, data);
}

// Runs once; a second call, as from the destructor, finds running_ false and returns. Clearing it
// first makes open refuse further loads.
void Program::shutDown() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  // The shell tears the data store down first, then every other library.
  // The libraries stay mapped: a leak check at exit must still see what their
  // singletons hold.
  auto tearDown = [](void* handle) {
    if (auto fn = function<void (*)()>(handle, "TearDown")) fn();
  };
  for (auto it = opened_.begin(); it != opened_.end();)
    if (it->first.find("libtreacle") != std::string::npos) {
      tearDown(it->second);
      // erase already yields the next element, so only the other branch advances.
      it = opened_.erase(it);
    } else {
      ++it;
    }
  // Last opened goes first: A, B, C are torn down as C, B, A. The data store has left the list by
  // now and is not torn down twice.
  for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) tearDown(it->second);
  opened_.clear();
  if (auto terminate = function<int32_t (*)()>(addon_, "Plg_Terminate")) terminate();
}

namespace {

Program* g_program = nullptr;

// Shuts the process's program down once every journey has run.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete g_program;
    g_program = nullptr;
  }
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// environment, so the pointer is never used.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

}  // namespace

// Built by the first journey that asks and shared by the rest, so settings changed by one journey
// are still there for the next. A failed start is not retried; each later journey sees the same
// startError.
Program& program() {
  if (!g_program) g_program = new Program;
  return *g_program;
}

}  // namespace journey
