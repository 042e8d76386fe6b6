// The colour modes' settings (`ColorModeSettings`/`ColorMode` under
// `MonitorConfiguration`): each mode's name, availability and target.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// One `ColorMode` per entry of the request's "modes"; the monitor gives the
// names, availabilities and, for modes without a target, the kinds.
void writeColorModeSettings(std::string const& serial, std::string const& product, pocketjson::Value const& request,
                            tinyxml2::XMLElement* monitorConfiguration);
void writeColorMode(std::string const& serial, std::string const& product, int index,
                    pocketjson::Value const& request, tinyxml2::XMLElement* parent);

// How the modes' targets are read: as the monitor document holds them, or
// as an imported file does (the importers' readers of setting_readers.h).
enum class TargetReading { MonitorDocument, Imported };

// Sets out "colorModeSettings", an array by each mode's `Index`.
void readColorModeSettings(tinyxml2::XMLElement const* monitorConfiguration, pocketjson::Value& out,
                           std::string const& serial, std::string const& product,
                           TargetReading reading = TargetReading::MonitorDocument);
// target "targetSetting" of a Standard or SyncSignal mode, with the preset
// "Standard" values resolved for the mode.
void readParameterSetting(tinyxml2::XMLElement const* colorMode, pocketjson::Value& target, std::string const& serial,
                          std::string const& product, std::string const& modeType,
                          TargetReading reading = TargetReading::MonitorDocument);
// target "targetSetting" of a Calibration mode.
void readTargetSetting(tinyxml2::XMLElement const* colorMode, pocketjson::Value& target);
// A Calibration setting ({"modeType": "Calibration", ...}) from the children
// of the element, read in the document's order; the first reader's error
// ends it. A reader given in `readers` takes the black level's, the gamma's
// or the grey balance's place in that order; a null one keeps the monitor
// document's.
using TargetSettingReader = void (*)(tinyxml2::XMLElement const*, pocketjson::Value&);
struct CalibrationSettingReaders {
    TargetSettingReader blackLevel = nullptr;
    TargetSettingReader gamma = nullptr;
    TargetSettingReader grayBalance = nullptr;
};
pocketjson::Value readCalibrationTargetSetting(tinyxml2::XMLElement const* setting,
                                               CalibrationSettingReaders const& readers = {});
// The readers of an imported target.
CalibrationSettingReaders importedSettingReaders();

// The text of the first child `name`, or the default without that child.
std::string getStringValueOr(char const* name, tinyxml2::XMLElement const* element, std::string const& defaultText);

}  // namespace tw7::xml
