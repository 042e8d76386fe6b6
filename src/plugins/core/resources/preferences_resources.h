// The application's preferences file, at the place the page names: GET
// checks and answers its known members brought up to date, PUT stores what
// the page sends less the members never stored. Each request reads or
// replaces the whole file; a write goes through a temporary file, so a
// failed one keeps the old file, unless the folder takes no new file and the
// file is written in place (monitor/file_data.h).
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class PreferencesFile : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
    TW7_PLAIN_HANDLER(Put)
};

}  // namespace tw7::bridge
