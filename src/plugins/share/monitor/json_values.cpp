#include "monitor/json_values.h"

namespace tw7::json {

std::vector<double> toDoubleVector(pocketjson::Value const& value) {
    std::vector<double> out(value.size(), 0.0);
    if (value.isArray())
        for (size_t i = 0; i < out.size(); ++i) out[i] = toNumber(value[static_cast<unsigned long>(i)]);
    return out;
}

void toDoubleArray(pocketjson::Value const& value, double* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) destination[i] = toNumber(value[static_cast<unsigned long>(i)]);
}

pocketjson::Value fromDoubleArray(double const* values, size_t count) {
    pocketjson::Value out(pocketjson::Type::Array);
    for (size_t i = 0; i < count; ++i) out.push_back(pocketjson::Value(values[i]));
    return out;
}

pocketjson::Value deepCopy(pocketjson::Value const& value) { return value.clone(); }

}  // namespace tw7::json
