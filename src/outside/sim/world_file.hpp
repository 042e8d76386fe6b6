// Reading and writing the world file and the state file (JSON). The format is
// described in src/outside/README.md; every failure names the member that is
// wrong, as a path like "monitors[0].panel.red.x".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pocketjson/pocketjson.h"
#include "twsim/world.hpp"

namespace tws {

struct WorldContent {
  std::vector<std::unique_ptr<Monitor>> monitors;
  std::vector<std::unique_ptr<Sensor>> sensors;
};

// Reads a whole world; false with *error set when anything is wrong.
bool readWorld(std::string const& text, WorldContent& out, std::string* error);
// One monitor object (with its built-in sensor, when it has one, in *sensor)
// or one sensor object, as in the world file's lists.
bool readMonitor(pocketjson::Value const& v, std::string const& where, std::unique_ptr<Monitor>& out,
                 std::unique_ptr<Sensor>& builtin, std::string* error);
bool readSensor(pocketjson::Value const& v, std::string const& where, std::unique_ptr<Sensor>& out,
                std::string* error);
// A panel object as in a monitor's "panel".
bool readPanel(pocketjson::Value const& v, std::string const& where, Panel& out, std::string* error);
bool parseJson(std::string const& text, pocketjson::Value& out, std::string* error);

// The state file: firmware versions and stored records per monitor.
std::string stateText(std::vector<Monitor*> const& monitors);
// Applies a state file's content to the monitors it names; false when the
// text is not a state file (the world is then left as it was).
bool applyState(std::string const& text, std::vector<Monitor*> const& monitors, std::string* error);
std::string statePathFor(std::string const& worldPath);

}  // namespace tws
