/*
 * Turns a stored patch into a colour record and a vector of doubles into a JSON array.
 */
#include "flows/colour_record.h"

#include <pigment/pigment.h>

namespace tw7::monitor {

ColorRecord patchColorFromJson(pocketjson::Value const& entry) {
    pocketjson::Value const& xyz = entry["XYZ"];
    ColorRecord record = colorFromJson(xyz);
    // One coordinate alone is not enough: both are then recomputed and it is overwritten.
    if (!(xyz.isObject() && xyz.hasKey("x") && xyz.hasKey("y"))) Colour_XYZ2Yxy_UsingOneStruct(&record);
    return record;
}

}  // namespace tw7::monitor

namespace tw7::json {

pocketjson::Value fromDoubleVector(std::vector<double> const& values) {
    return fromDoubleArray(values.data(), values.size());
}

}  // namespace tw7::json
