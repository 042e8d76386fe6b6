// Where a target chromaticity lands inside the triangle a monitor's
// primaries can reach: unchanged inside, onto the edge it lies beyond, else
// the nearest primary.
#pragma once

#include "panelcal2/libpanelcal2.h"

colour recalcGamutTargetPoint(colour target, MCGamut const& primaries);
