// The resource exports of libtw7LightBooth.
#include "light_booth.h"

TW7_RESOURCE_EXPORT(LightBooths, tw7::bridge::LightBooths)
TW7_RESOURCE_EXPORT(LightBooths_Adjustment, tw7::bridge::LightBooths_Adjustment)
