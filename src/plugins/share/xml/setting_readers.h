// Readers of a colour mode's target setting: the `ParameterSetting` of a
// Standard or SyncSignal mode and the `TargetSetting` of a Calibration mode.
// Each sets one member of targetSetting; members set before a failure stay
// (the caller drops the whole result).
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// "REC..." as "BT...", the page's form of a stored standard name.
std::string standardNameFromXml(std::string const& text);

// `ParameterSetting` children.
void readParameterBrightness(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);
void readParameterWhitePoint(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);
void readParameterGamma(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);
void readParameterGamut(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);
void readCustomContrastRatio(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);

// `TargetSetting` children.
void readBrightness(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readBlackLevel(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readWhitePoint(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readGamma(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readGamut(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readPrimaryCoordinate(tinyxml2::XMLElement const* primary, char const* key, pocketjson::Value& out);
void readGrayBalance(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readOptimizeForLimited109(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);

// An imported target (a target file, an earlier generation's database, the
// older configuration file) has no empty elements: where the readers above
// take a missing or type-less black level, a grey balance without its `Type`,
// an empty or "PQ_" gamma clipping or an HLG gamma without `HLGSystemGamma`
// as none, as a monitor document's target may hold them, these refuse them
// with the reader's error ("BlackLevel node is not existed.", "BlackLevel.Type
// attribute is invalid.", "GrayBalance node is not existed.", "Type node is
// not existed.", "Gamma.PQHLGClipping attribute is invalid.", "HLGSystemGamma
// node is not existed.").
void readImportedBlackLevel(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readImportedGamma(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readImportedGrayBalance(tinyxml2::XMLElement const* targetSetting, pocketjson::Value& out);
void readImportedParameterGamma(tinyxml2::XMLElement const* parameterSetting, pocketjson::Value& targetSetting);

}  // namespace tw7::xml
