// A calibration target exported to a file and imported from one, at the
// place the page names. Files are written as JSON ({"target": ...}, pretty,
// through a temporary file so a failed write keeps the old file, or in place
// where the folder takes no new file); reading also takes a target XML
// document.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class TargetFile : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
    TW7_PLAIN_HANDLER(Put)
};

}  // namespace tw7::bridge
