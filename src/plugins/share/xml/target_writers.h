// Writers of a colour mode's target setting: `ParameterSetting` for Standard
// and SyncSignal modes, `Target`/`TargetSetting` for Calibration modes, with
// their white point, gamma and gamut elements. None raises an error: missing
// or mistyped members give the defaults of the stored form.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// "BT." at the start becomes "REC", the stored form of a standard name.
std::string standardNameToXml(pocketjson::Value const& value);

void writeParameterSetting(std::string const& serial, std::string const& product,
                           pocketjson::Value const& targetSetting, tinyxml2::XMLElement* parent);
void writeBrightness(pocketjson::Value const& brightness, tinyxml2::XMLElement* parent);
void writeWhitePoint(std::string const& serial, std::string const& product, pocketjson::Value const& whitePoint,
                     tinyxml2::XMLElement* parent);
void writeGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                tinyxml2::XMLElement* parent);
void writeGamut(std::string const& serial, std::string const& product, pocketjson::Value const& gamut,
                tinyxml2::XMLElement* parent);
void writeCustomContrastRatio(std::string const& serial, std::string const& product, std::string modeType,
                              pocketjson::Value const& targetSetting, tinyxml2::XMLElement* parent);
void writeLimited109Setting(std::string const& serial, std::string const& product, std::string modeType,
                            pocketjson::Value const& gamma, tinyxml2::XMLElement* parent);

void writeTarget(std::string const& serial, std::string const& product, pocketjson::Value const& targetSetting,
                 tinyxml2::XMLElement* colorMode);
void writeTargetBrightness(pocketjson::Value const& brightness, tinyxml2::XMLElement* parent);
void writeTargetBlackLevel(pocketjson::Value const& blackLevel, tinyxml2::XMLElement* parent);
void writeGrayBalance(pocketjson::Value const& calibrationPolicy, tinyxml2::XMLElement* parent);
void writeOptimizeForLimited109(pocketjson::Value const& flag, tinyxml2::XMLElement* parent);

void writeTargetWhitePoint(pocketjson::Value const& whitePoint, tinyxml2::XMLElement* parent);
void writeWhitePointV7(pocketjson::Value const& whitePoint, tinyxml2::XMLElement* parent);

void writeTargetGamma(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                      tinyxml2::XMLElement* parent);
void writeGammaV7(std::string const& serial, std::string const& product, pocketjson::Value const& gamma,
                  tinyxml2::XMLElement* parent);
// "Lut", "Lut24" or "Lut32" by the front LUT's precision.
std::string lutElementName(std::string const& serial, std::string const& product);
// Each entry times the factor, rounded and held to the unsigned 32-bit
// range; "|"-joined.
std::string lutValuesToText(pocketjson::Value const& values, double factor);

void writeTargetGamut(pocketjson::Value const& gamut, tinyxml2::XMLElement* parent);
void writeGamutV7(pocketjson::Value const& gamut, tinyxml2::XMLElement* parent);
// All six chromaticities of the custom primaries are numbers above 0.
bool hasPositivePrimaries(pocketjson::Value const& value);

}  // namespace tw7::xml
