// Changing the type (flavour) of the current colour mode, with the model
// follow-ups a change needs, and the reset of a mode's picture adjustments.
#pragma once

#include <string>

namespace tw7::monitor {

// "Standard", "Calibration", or "SyncSignal" where the monitor has sync
// signals; 400 on a monitor without the mode interface or for another text.
// Nothing is written when the mode has the type already.
void setModeType(std::string const& serial, std::string const& product, std::string const& type, bool reset);
// Its tests of the type alone: nothing is written.
void checkModeType(std::string const& serial, std::string const& product, std::string const& type);

// Back to native picture defaults on the current mode; every failure is the
// monitor error without a reason, and the steps before it stay applied.
void resetPictureAdjustments(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
