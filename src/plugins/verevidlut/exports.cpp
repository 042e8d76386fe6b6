// The resource export of libtw7VerEvidLUTEmulation.
#include "lut_file.h"

TW7_RESOURCE_EXPORT(ThreeDLUTFile, tw7::bridge::ThreeDLUTFile)
