// Monitor settings that take more than one libmmc call: brightness in steps
// continued downwards through contrast, the colour matrix in use, a few
// capability tests. Each throws mmerror_exception(0x80010001) when a call
// does not succeed, unless it says it answers false instead.
#pragma once

#include <string>

#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "monitor/matrix.h"
#include "panelcal2/libpanelcal2.h"

using Str = std::string;

bool usesContrastForLowBrightness(Str const& serial, Str const& product);
int getMaxBrightnessStep(Str const& serial, Str const& product);
int getMinBrightnessStep(Str const& serial, Str const& product);
int getBrightnessStep(Str const& serial, Str const& product);
void setBrightnessStep(Str const& serial, Str const& product, int step);
bool hasFineBrightnessRange(Str const& serial, Str const& product);
int getContrastStep(Str const& serial, Str const& product);
bool supportsCandelaBrightness(Str const& serial, Str const& product);

MmCtrlUsageTime getUsageTime(Str const& serial, Str const& product);
bool isSdrLuminanceLimitActive(Str const& serial, Str const& product);
bool isHueAdjustable(Str const& serial, Str const& product);
bool isSaturationAdjustable(Str const& serial, Str const& product);

bool isEvnTcOffModel(Str const& product);
bool isSensor305Model(void* sensor, Str const& product);

uint16_t getColorMatrixIndex(Str const& serial, Str const& product);
tw7::Matrix readColorMatrix(Str const& serial, Str const& product);
void writeColorMatrix(Str const& serial, Str const& product, tw7::Matrix const& m);
// Inverse of the primaries' XYZ columns scaled to the white; throws
// 0x80010005 when the primaries carry no light.
tw7::Matrix primariesToXYZMatrixInverse(PrimaryColours const& p);
