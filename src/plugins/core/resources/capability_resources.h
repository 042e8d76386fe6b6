// The capability documents for the page: the whole monitor (or sensor)
// capability, or with the query "products" ("ids") the members it names,
// comma-separated. GET only.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class MonitorCapability : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

class SensorCapability : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Get)
};

}  // namespace tw7::bridge
