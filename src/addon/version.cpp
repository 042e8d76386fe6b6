#include "version.h"

#include <sstream>

namespace plg {

namespace {

// Reads a part as a formatted stream extraction would: leading blanks, an
// optional sign, digits; whatever follows is ignored. No number gives 0, an
// out-of-range number its nearest limit (the stream's own rules).
int32_t readNumber(const std::string& part) {
    std::istringstream in(part);
    int32_t value = 0;
    in >> value;
    return value;
}

}  // namespace

bool Version::parse(const std::string& input) {
    text.clear();
    numbers = {-1, -1, -1, -1};
    auto parts = splitText(input, ".");
    if (parts.empty()) return false;
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = i < parts.size() ? readNumber(parts[i]) : 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(numbers[i]);
    }
    return true;
}

bool matchesCondition(const Version& a, const Version& b, const std::string& condition) {
    if (condition == "==" || condition == "eq") return a == b;
    if (condition == "!=" || condition == "ne") return a != b;
    if (condition == "<" || condition == "gt") return a < b;
    if (condition == "<=" || condition == "ge") return a <= b;
    if (condition == ">" || condition == "lt") return a > b;
    if (condition == ">=" || condition == "le") return a >= b;
    return false;
}

std::vector<std::string> splitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        if (!text.empty()) parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        size_t hit = text.find(separator, start);
        size_t end = hit == std::string::npos ? text.size() : hit;
        if (end > start) parts.push_back(text.substr(start, end - start));
        if (hit == std::string::npos) break;
        start = hit + separator.size();
    }
    return parts;
}

}  // namespace plg
