// Where the Linux build keeps what Windows keeps in the system: the user's
// ICC folder and our calibration-management setting. Read from the
// environment on every call, so a change of XDG_* or HOME is seen at once.
#pragma once

#include <string>

namespace CMM {

// $XDG_DATA_HOME/icc (absolute XDG_DATA_HOME), else <home>/.local/share/icc;
// "" without a home folder.
std::string colourFolder();

// The setting file of the calibration management state; "" without a home
// folder.
std::string dccSettingFile();

}  // namespace CMM
