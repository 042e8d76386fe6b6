// The target model's checks on their own: whether a target document is well
// formed, and whether two target settings mean the same on a monitor.
// Both read the request data, answer POST only and change nothing.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class DB_Target_CheckFormat : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
};

class DB_Target_TargetSetting_Compare : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
};

}  // namespace tw7::bridge
