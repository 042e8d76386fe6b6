// The description of an ICC display profile for the page: luminance, the
// colours of white, black and the primaries, and the three tone curves as
// the profile stores them; and the initial calibration target that
// reproduces the profile.
#pragma once

#include <iccwrap/IccWrap.h>

#include <pocketjson/pocketjson.h>

#include "runtime/logger.h"
#include "xml/display_data_target.h"

namespace tw7::target_creation_assist {

TW7_LOGGER_CLASS(Logger, "tw7TargetCreationAssist");

pocketjson::Value trcToJson(IccProfExtTRC const& curve);
pocketjson::Value trcToJson10bit(IccProfExtTRC10bit const& curve);
pocketjson::Value profileParams(IccProfExtDisplayData const& data);
pocketjson::Value profileParams10bit(IccProfExtDisplayData10bit const& data);
// The red curve differs, byte for byte, from the green or the blue one.
bool hasDifferentTRC(IccProfExtDisplayData const& data);
bool hasDifferentTRC(IccProfExtDisplayData10bit const& data);

// Named by brightness, black, white point and gamma when the setting is
// Candela / Min / Coordinate; else empty.
std::string targetName(pocketjson::Value const& setting);

}  // namespace tw7::target_creation_assist
