// Fine adjustments of a target setting (`AdvancedSettings`, with element
// names as the JSON keys) and the HDR children of `Gamma`.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Every value times 10000; lightness only on monitors that offer it.
void writeAdvancedSettings(std::string const& serial, std::string const& product,
                           pocketjson::Value const& advancedSettings, tinyxml2::XMLElement* parent);

// All adjustments 0 (integers), six-colour lightness included.
pocketjson::Value defaultAdvancedSettings();
// Sets targetSetting "advancedSettings"; the default without the element.
void readAdvancedSettings(tinyxml2::XMLElement const* element, pocketjson::Value& targetSetting);
// gamma "pqClipping" or "hlgClipping" from `PQHLGClipping`, when present;
// an empty text, or "PQ_", writes neither.
void readPQHLGClipping(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);
// The same for an imported target (a target file, an earlier generation's
// database, the older configuration file), whose formats have no empty
// clipping: those two texts fail as any other unknown text does.
void readImportedPQHLGClipping(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);
// gamma "hlgSystemGamma" from `HLGSystemGamma`, when present; a text that
// is no integer fails.
void readHLGSystemGamma(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);
// The same for an imported target, which always holds the element: one
// without it fails with "HLGSystemGamma node is not existed.".
void readImportedHLGSystemGamma(tinyxml2::XMLElement const* gamma, pocketjson::Value& targetSetting);

}  // namespace tw7::xml
