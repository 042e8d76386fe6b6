// The simulated device world as the stand-in libraries see it: monitors with
// settings, panels and stored records, sensors placed on them, and the
// call book of fault injection. One World per process (it lives in
// libtwsim_x64.so, which every stand-in links). Every access holds lock();
// the stand-ins take it for the whole of one outside call.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "twsim/status.h"

#define TWS_API __attribute__((visibility("default")))

namespace tws {

// A setting's value: numbers only (a step, a flag, a code, a table).
using Values = std::vector<double>;

struct Xy {
  double x = 0, y = 0;
};
struct Xyz {
  double X = 0, Y = 0, Z = 0;
};

struct Panel {
  Xy red{0.680, 0.320}, green{0.265, 0.690}, blue{0.150, 0.060}, white{0.3127, 0.3290};
  Xy blackXy{0.3127, 0.3290};
  double blackY = 0.25;                // native black, cd/m2
  double minLuminance = 35;            // full white at the lowest brightness step
  double maxLuminance = 420;           // full white at the highest brightness step
  std::array<double, 3> response{1, 1, 1};  // drive^response per channel, after the matrix
  std::vector<uint32_t> lutDepths{8, 10, 12};
  uint32_t lutRawMax = 65535;
};

struct Mode {
  std::string name;
  std::map<std::string, Values> settings;
};

// Who holds a monitor's lock or critical section: a thread of this process, or
// the world itself standing in for another client.
struct Hold {
  std::optional<std::thread::id> thread;
  bool foreign = false;
  int depth = 0;
  bool held() const { return depth > 0; }
};

// The settings a monitor left the factory with: what a reset restores.
struct FactoryState {
  std::map<std::string, Values> settings;
  std::vector<Mode> modes;
};

struct Monitor {
  std::string serial, product, firmware;
  void* hid = nullptr;
  Panel panel;
  std::map<std::string, int32_t> supports;    // "CriticalSection" -> MmCtrlSupportedCriticalSection
  std::map<std::string, Values> settings;     // kept once per monitor
  std::vector<Mode> modes;                    // settings kept per colour mode
  std::map<std::string, std::vector<uint8_t>> records;  // kept across power cycles
  std::array<double, 3> patch{0, 0, 0};       // RGB 0..1 on screen
  int32_t targetSelection = -1;               // colour mode addressed instead of the current one
  Hold lock, criticalSection;
  FactoryState factory;                       // settings and modes as loaded or added
  // When the monitor joined the world or its usage time was last set: the
  // usage time runs on from here.
  std::chrono::steady_clock::time_point poweredOn = std::chrono::steady_clock::now();
};

struct SensorError {
  bool enabled = false;
  uint64_t seed = 1;
  double relative = 0.003;  // standard deviation, fraction of each value
  double absolute = 0.002;  // standard deviation, cd/m2
};

struct Sensor {
  std::string id;
  bool builtin = false;           // the monitor's own front sensor
  uint32_t deviceID = 0;
  uint64_t individualID = 0;
  std::string name, serial;
  std::string onSerial, onProduct;  // the monitor it sits on; empty: none
  std::string onDevice;             // or the other device's display it sits on
  double darkFloor = 0.08;          // Y below this is reported too dark
  Xyz ambient{0.019, 0.02, 0.022};  // what it reads on no monitor
  SensorError error;
  uint64_t readings = 0;
  bool armOut = false;  // a swing sensor's arm, whichever handle moved it
  std::string onLightBox;  // serial of the light box it reads instead; empty: none
};

// What a sensor on a light box reads (lightboxes.cpp); `otherwise` when the box is gone.
Xyz lightBoxXyz(std::string const& serial, Xyz const& otherwise);

struct Drive;  // display_model.hpp

// Another device's display (a tablet, a phone): a panel showing one colour at
// a fixed white luminance, reached by no monitor library; only a sensor can
// lie on it.
struct DeviceDisplay {
  std::string name;
  Panel panel;
  double whiteLuminance = 300;
  std::array<double, 3> shown{1, 1, 1};
};

struct Reading {
  Xyz xyz;
  int32_t status = TWS_OK;  // TWS_OK or TWS_E_LOW_LUMINANCE (values filled either way)
};

class TWS_API World {
 public:
  // The process's world, loaded on first use from TINTWISE_DEVICE_WORLD or
  // the built-in default. A file that can't be read leaves an empty world and
  // says why in loadError() and on stderr.
  static World& get();

  std::recursive_mutex& lock() { return m_mutex; }

  // Replace the whole world. On failure the world is left as it was and
  // *error says what is wrong and where.
  bool loadText(std::string const& json, std::string* error);
  bool loadFile(std::string const& path, std::string* error);
  void loadDefault();
  std::string const& loadError() const { return m_loadError; }
  static std::string const& defaultWorldText();

  // Monitors and sensors. Pointers stay valid until the item is removed or
  // the world is replaced.
  std::vector<Monitor*> monitors();
  Monitor* monitor(char const* serial, char const* product);
  Monitor* monitorByHid(void const* hid);
  bool addMonitor(std::string const& json, std::string* error);
  bool removeMonitor(char const* serial, char const* product);
  std::vector<Sensor*> sensors();
  Sensor* sensor(std::string const& id);
  Sensor* sensorByIndividualID(uint64_t id);
  Sensor* builtinSensorOf(Monitor const& m);
  bool addSensor(std::string const& json, std::string* error);
  bool removeSensor(std::string const& id);
  // Every monitor gets a new HID handle, as after a new search of the bus.
  void reenumerate();

  // Settings. kSelected: the colour mode that calls address now (the target
  // selection, else the current mode); kMonitor: the per-monitor store.
  static constexpr int kSelected = -2;
  static constexpr int kMonitor = -1;
  // The stored value of a key, looked up in the mode first and then in the
  // monitor's own store; null when the monitor has no such setting.
  Values* setting(Monitor& m, std::string const& key, int mode = kSelected);
  // Defines or replaces a setting (mode kSelected puts it where it lives, or
  // in the monitor store when it is new).
  void setSetting(Monitor& m, std::string const& key, Values v, int mode = kSelected);
  uint32_t currentMode(Monitor& m);
  int selectedMode(Monitor& m);
  // Brightness and contrast as fractions 0..1 of their step ranges (1 when
  // the monitor has no such control), and the full-white luminance they give.
  double brightnessLevel(Monitor& m, int mode = kSelected);
  double contrastLevel(Monitor& m, int mode = kSelected);
  double whiteLuminance(Monitor& m, int mode = kSelected);
  // The full white's luminance above the native black as the mode's settings
  // make it: whiteLuminance scaled by what gains, white point, gamut, matrix
  // and tone curve leave of the full drive. What the monitor reports as its
  // candela.
  double candela(Monitor& m, int mode = kSelected);
  int32_t supported(Monitor& m, std::string const& feature);

  // Rewrites the addressed mode's front LUT (at its size) with the tone
  // curve of a gamma code; false when the monitor has no LUT or the model no
  // curve for the code, which leaves the LUT as it was.
  bool rebuildToneCurve(Monitor& m, uint32_t code);

  // Back to the factory state: the per-monitor store (kMonitor) or one
  // colour mode's settings; a mode's name. False for a mode the monitor or
  // its factory state lacks, which changes nothing.
  bool restoreFactorySettings(Monitor& m, int mode);
  bool restoreFactoryModeName(Monitor& m, uint32_t mode);

  // The display model and the sensors.
  Xyz emitted(Monitor& m, std::array<double, 3> const& rgb);
  Xyz emitted(Monitor& m, std::array<double, 3> const& rgb, int mode);
  // The bare panel at its top luminance, none of the settings applied.
  Xyz panelEmitted(Monitor& m, std::array<double, 3> const& rgb);
  Reading measure(Sensor& s, std::optional<std::array<double, 3>> patch = std::nullopt);

  // Other devices' displays (device_displays.cpp). Pointers stay valid until
  // the display is removed or the world is replaced.
  DeviceDisplay* deviceDisplay(std::string const& name);
  bool addDeviceDisplay(std::string const& json, std::string* error);
  bool removeDeviceDisplay(std::string const& name);
  Xyz deviceEmitted(DeviceDisplay const& d, std::array<double, 3> const& rgb);

  // Locks, held per thread and counted. acquire answers `busy` when another
  // client holds it; release answers TWS_E_NOT_REGISTERED when the caller
  // holds nothing.
  int32_t acquire(Hold& h, int32_t busy);
  int32_t release(Hold& h);
  // Lets go of every lock and critical section this process holds.
  void releaseAllHeld();

  // Records and persistence: records and firmware survive in the state file
  // next to the world file (none for the built-in world).
  void setRecord(Monitor& m, std::string const& name, std::vector<uint8_t> bytes);
  void setFirmware(Monitor& m, std::string const& version);
  std::string const& statePath() const { return m_statePath; }

  // Fault injection and the call book. enter() counts the call, keeps its
  // arguments and answers an injected result when one is due.
  std::optional<int64_t> enter(std::string const& function, std::string args);
  void inject(std::string const& function, int64_t result, int32_t times);
  void clearFaults();
  uint64_t callCount(std::string const& function) const;
  std::string lastArgs(std::string const& function) const;
  // Names of the calls since clearFaults(), oldest first (the last
  // kSequenceLimit of them).
  std::vector<std::string> callSequence() const;
  static constexpr size_t kSequenceLimit = 4096;

 private:
  World();
  void saveState();
  void loadState();
  void assignHid(Monitor& m);
  // The settings of a colour mode as the display model takes them.
  Drive drive(Monitor& m, int mode);

  struct Injection {
    int64_t result;
    int32_t times;  // < 0: every call
  };
  struct Calls {
    uint64_t count = 0;
    std::string args;
  };

  mutable std::recursive_mutex m_mutex;
  std::vector<std::unique_ptr<Monitor>> m_monitors;
  std::vector<std::unique_ptr<Sensor>> m_sensors;
  std::vector<std::unique_ptr<DeviceDisplay>> m_deviceDisplays;
  std::map<std::string, Injection> m_injections;
  std::map<std::string, Calls> m_calls;
  std::deque<std::string> m_sequence;
  std::string m_loadError;
  std::string m_statePath;
  uintptr_t m_nextHid = 0x7a000;
};

// The JSON text of one call's arguments, as lastArgs() keeps them: texts
// quoted, numbers as numbers, pointers as "ptr" or null.
namespace detail {
TWS_API void appendArg(std::string& out, char const* text);
TWS_API void appendArg(std::string& out, double v);
TWS_API void appendArg(std::string& out, int64_t v);
TWS_API void appendArg(std::string& out, uint64_t v);
TWS_API void appendPointer(std::string& out, void const* p);
inline void appendArg(std::string& out, int32_t v) { appendArg(out, int64_t{v}); }
inline void appendArg(std::string& out, uint32_t v) { appendArg(out, uint64_t{v}); }
inline void appendArg(std::string& out, int8_t v) { appendArg(out, int64_t{v}); }
inline void appendArg(std::string& out, uint16_t v) { appendArg(out, uint64_t{v}); }
template <class T>
void appendArg(std::string& out, T* p) {
  appendPointer(out, p);
}
}  // namespace detail

template <class... A>
std::string args(A const&... a) {
  std::string out = "[";
  bool first = true;
  ((out += first ? "" : ",", first = false, detail::appendArg(out, a)), ...);
  return out + "]";
}

}  // namespace tws
