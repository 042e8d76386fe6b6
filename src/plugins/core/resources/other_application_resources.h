// Other colour applications beside this one: which of a fixed list run
// (GET), and keeping the maker's two others out of the way while this one
// works (POST locks the one that watches a named lock and ends the other;
// DELETE gives the lock up).
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Applications_Others : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class Applications_Others_Suppress : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
    TW7_PLAIN_HANDLER(Delete)
};

}  // namespace tw7::bridge
