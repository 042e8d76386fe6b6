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

pocketjson::Value deepCopy(pocketjson::Value const& value) {
    if (value.isObject()) {
        pocketjson::Value out(pocketjson::Type::Object);
        for (auto const& [key, member] : value.object()) out.insert(key, deepCopy(member));
        return out;
    }
    if (value.isArray()) {
        pocketjson::Value out(pocketjson::Type::Array);
        for (auto const& element : value.array()) out.push_back(deepCopy(element));
        return out;
    }
    if (value.isString()) return pocketjson::Value(value.toString());
    return value;  // scalars hold no container
}

}  // namespace tw7::json
