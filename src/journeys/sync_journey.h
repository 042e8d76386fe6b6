// What the sync document's journeys share: the two-monitor world with five
// calibration-data slots per monitor, the sync plug-in's two resources as the
// page calls them, and a document of the page for the model's four modes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "journey.h"
#include "twsim/twsim.h"

namespace sync_journey {

inline constexpr char kSync[] = "libtw7SyncAdjustmentInformation_x64.so";
inline constexpr char kFirst[] = "71203001";
inline constexpr char kSecond[] = "71203002";
inline constexpr uint64_t kSlots = 5;  // the frame and the four colour modes

inline std::string params(char const* serial) {
  return std::string(R"({"product":")") + journey::kProduct + R"(","serial":")" + serial + "\"}";
}

// The world of two monitors of one model, each keeping the document in
// five slots of 16 KiB as shipped. Loaded from a copy in the program's folder: the
// world keeps its state in a file beside the one it was loaded from.
inline bool loadTwoMonitors(journey::Program& p) {
  std::string const copy = p.root() + "/two_monitors.json";
  std::filesystem::copy_file(TW_WORLDS_DIR "/two_monitors.json", copy,
                             std::filesystem::copy_options::overwrite_existing);
  char error[512] = {};
  if (tws_load_file(copy.c_str(), error, sizeof error) != 0) {
    ADD_FAILURE() << error;
    return false;
  }
  tws_reenumerate();
  tws_clear_faults();
  return true;
}

inline journey::Answer document(journey::Program& p, char const* serial, char const* method,
                                std::string const& data = "{}") {
  return p.call(kSync, "Monitor_MonitorInfoXML", method, params(serial), "{}", data);
}

inline journey::Answer apply(journey::Program& p, char const* serial, pocketjson::Value const& applying) {
  return p.call(kSync, "Monitor_MonitorInfoXML_Apply", "POST", params(serial), "{}",
                R"({"checkingData":{},"applyingData":)" + journey::serialize(applying) + "}");
}

inline pocketjson::Value target(char const* name, std::string const& setting) {
  return journey::parse(std::string(R"({"name":")") + name + R"(","modeName":")" + name +
                        R"(","protection":false,"profileUpdateRule":"Everytime",
      "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":false},
      "targetSetting":)" + setting + "}");
}

// Four Standard targets of the page, none of them what the world's modes
// hold.
inline pocketjson::Value pageDocument() {
  pocketjson::Value d = journey::parse(std::string(R"({"syncID":"","templateName":"Studio","sensorList":{},
      "monitorInformation":{"id":"TW2740X_71203001","serial":"71203001","product":"TW2740X",
        "applyingTargets":[],"assetInformation":["Desk 1"],"managementPolicy":{"type":"None"}}})"));
  char const* const settings[] = {
      R"({"modeType":"Standard","brightness":{"type":"Candela","value":140},"whitePoint":{"type":"Native"},
          "gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native","clipping":false}})",
      R"({"modeType":"Standard","brightness":{"type":"Candela","value":100},"whitePoint":{"type":"Native"},
          "gamma":{"type":"Gamma","value":1.8},"gamut":{"type":"Standard","value":"sRGB","clipping":false}})",
      R"({"modeType":"Standard","brightness":{"type":"Candela","value":80},"whitePoint":{"type":"Native"},
          "gamma":{"type":"Gamma","value":2.4},"gamut":{"type":"Native","clipping":false}})",
      R"({"modeType":"Standard","brightness":{"type":"Candela","value":160},"whitePoint":{"type":"Native"},
          "gamma":{"type":"Gamma","value":2.2},"gamut":{"type":"Native","clipping":false}})"};
  char const* const names[] = {"Office", "Web", "Print", "Video"};
  for (int i = 0; i < 4; ++i) {
    pocketjson::Value mode;
    mode["enable"] = true;
    mode["target"] = target(names[i], settings[i]);
    d["modes"].push_back(mode);
  }
  return d;
}

// The picture settings of every colour mode as the world keeps them.
inline std::vector<std::vector<double>> modeSettings(char const* serial) {
  std::vector<std::vector<double>> out;
  for (int mode = 0; mode < 4; ++mode)
    for (char const* key : {"brightness", "contrast", "gain", "gammaIndex", "gamutIndex", "colorTemperature"}) {
      std::vector<double> values(64);
      uint32_t count = 0;
      if (tws_get_setting(serial, journey::kProduct, key, mode, values.data(), uint32_t(values.size()), &count) != 0)
        count = 0;
      values.resize(std::min<size_t>(count, values.size()));
      out.push_back(values);
    }
  return out;
}

}  // namespace sync_journey
