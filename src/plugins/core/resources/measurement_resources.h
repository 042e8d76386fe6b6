// Three plain POST resources: the held log records written to a file of the
// log folder, a one-dimensional LUT resampled to another size, and measured
// XYZ values taken from the 2-degree to the 10-degree observer.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Log_OutputAll : public PlainResource {
public:
    Log_OutputAll() : PlainResource("/Log/Output") {}
    TW7_PLAIN_HANDLER(Post)
};

class LUT_Convert : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
};

class MeasurementData_10DegreeCorrection : public PlainResource {
public:
    TW7_PLAIN_HANDLER(Post)
};

}  // namespace tw7::bridge
