// The colour-setting resources of one monitor: what the monitor offers, and
// the white point, gamma, gamut, custom contrast, XYZ format and gamut
// warning of the mode it shows. Writes answer null; a data type a resource
// does not take is 400 "data type is invalid." before any monitor call.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_ColorAvailability : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_WhitePoint : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_Gamma : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_Gamut : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_CustomContrast : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

// PUT "Off" only: the XYZ format can only be switched off.
class Monitor_XYZFormat : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

// GET the warning's state; PUT switches it off.
class Monitor_GamutWarning : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

}  // namespace tw7::bridge

namespace tw7::json {

// For each index of the values array: target[i][key] = values[i], target
// becoming an array of objects; a values that is no array changes nothing.
void setMemberOfEach(pocketjson::Value& target, std::string const& key, pocketjson::Value const& values);

}  // namespace tw7::json
