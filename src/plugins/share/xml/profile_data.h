// A colour mode's profile data (`ProfileData`): its description, the colours
// its display profile is built from and, for profiles rebuilt every time,
// the target tone curves.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

void writeProfileData(char const* serial, char const* product, pocketjson::Value const& mode, int modeIndex,
                      tinyxml2::XMLElement& colorMode);
// Product, "(", serial, ")", the two-digit mode number, then the target name
// (profile version 4.2 with the target-name flag) or the monitor's mode name.
std::string profileDescription(char const* serial, char const* product, unsigned modeIndex,
                               std::string const& profileVersion, bool useTargetName, std::string const& targetName);
void writeMeasuredXyz(char const* serial, char const* product, pocketjson::Value const& mode,
                      tinyxml2::XMLElement& profileData);
void writeTargetCurves(pocketjson::Value const& gamma, unsigned lutSize, tinyxml2::XMLElement& profileData);

}  // namespace tw7::xml
