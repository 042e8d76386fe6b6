// The monitor's display profile after a calibration, in one PUT: made from
// the calibration result (or the target's concrete profile or measured
// data), kept in the profile destination with rotation, installed for the
// monitor's screens, and the monitor's older profiles there removed.
#pragma once

#include <pocketjson/pocketjson.h>

#include "resources/core_resource.h"

namespace tw7::bridge {

class ICCProfile : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Put)
};

}  // namespace tw7::bridge

namespace tw7::icc {

// The factor that brings a PQ calibration clipped below 10000 cd/m2 to the
// full PQ range; 1 for every other target.
double luminanceFactor(std::string const& serial, std::string const& product, pocketjson::Value const& targetSetting,
                       pocketjson::Value const& result);

}  // namespace tw7::icc
