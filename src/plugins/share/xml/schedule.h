// The management policy in the monitor information document: the monitor's
// own numeric self-calibration schedule (`SelfCalibrationSchedule`, under
// `MonitorConfiguration`) and the policy with the application's schedule in
// text form (`ManagementPolicy`, under the root).
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Schedule code of a schedule type for a schedule generation (0 to 3); 255
// for a type the generation lacks. Another version is 500 "InternalError".
unsigned int scheduleTypeCode(uint32_t version, std::string const& type);
// Numbers of the monitor's form; 255 for a text outside the lists.
unsigned int weekdayCode(std::string const& text);
unsigned int monthOfQuarterCode(std::string const& text);
unsigned int monthOfBiannualCode(std::string const& text);
// Texts of those numbers; "" outside the lists.
std::string weekdayName(int number);
std::string monthOfQuarterText(int number);
std::string monthOfSemiAnnualText(int number);
// "Off", "PowerSave" and "Immediate".
bool isValidScheduleTiming(std::string const& text);

// The writers read request "monitorInformation"."managementPolicy".
void writeSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                  pocketjson::Value const& request, tinyxml2::XMLElement* monitorConfiguration);
void writeManagementPolicy(pocketjson::Value const& request, tinyxml2::XMLElement* root);

// Sets out "managementPolicy" when `SelfCalibrationSchedule` exists.
void readSelfCalibrationSchedule(tinyxml2::XMLElement const* monitorConfiguration, pocketjson::Value& out,
                                 std::string const& serial, std::string const& product);
// Sets out "managementPolicy"; the root must have `MonitorConfiguration`.
void readManagementPolicy(tinyxml2::XMLElement const* root, pocketjson::Value& out, std::string const& serial,
                          std::string const& product);
bool isValidSelfCalibrationSchedule(std::string const& serial, std::string const& product, int code,
                                    tinyxml2::XMLElement const* type);

// The same for a schedule generation already known, for callers that asked
// the monitor once.
void writeSelfCalibrationScheduleFor(int version, pocketjson::Value const& request,
                                     tinyxml2::XMLElement* monitorConfiguration);
void readSelfCalibrationScheduleFor(int version, tinyxml2::XMLElement const* monitorConfiguration,
                                    pocketjson::Value& out);
bool isValidSelfCalibrationScheduleFor(int version, int code, tinyxml2::XMLElement const* type);
void readManagementPolicyFor(int version, tinyxml2::XMLElement const* root, pocketjson::Value& out);

}  // namespace tw7::xml
