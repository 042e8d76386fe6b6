/*
 * Converts bytes to Base64 text and back, and reads values out of library objects and JSON
 * records. Both Base64 directions work on groups of three bytes and four digits, held in one
 * 24-bit number, and share one alphabet in which a character's position is its digit value. The
 * readers preset their results to zero, so a getter that writes nothing still leaves defined
 * values.
 */
#include "monitor/value_readers.h"

#include "monitor/json_values.h"

namespace tw7 {

std::string const& base64Alphabet() {
    static std::string const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return alphabet;
}

std::string base64Encode(std::vector<uint8_t> const& bytes) {
    std::string const& a = base64Alphabet();
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The first byte goes on top: "abc" is 0x616263, whose 6-bit digits 24, 22, 9 and 35 spell
        // "YWJj".
        uint32_t const n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += a[n >> 18 & 63];
        out += a[n >> 12 & 63];
        out += a[n >> 6 & 63];
        out += a[n & 63];
    }
    size_t const rest = bytes.size() - i;
    // Eight bits need two digits, the second padded with zero bits: "d" becomes "ZA==".
    if (rest == 1) {
        uint32_t const n = uint32_t(bytes[i]) << 16;
        out += a[n >> 18 & 63];
        out += a[n >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t const n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += a[n >> 18 & 63];
        out += a[n >> 12 & 63];
        out += a[n >> 6 & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> base64Decode(std::string const& text) {
    if (text.empty() || text.size() % 4 != 0) return {};
    // The length is at least four here, so looking at the last but one character is in range.
    size_t const padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    std::string const& a = base64Alphabet();
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t digit = 0;
        // Fill places count as digit 0. An "=" further forward is looked up like any other
        // character and rejected, as it is not in the alphabet.
        if (i < text.size() - padding) {
            size_t const at = a.find(text[i]);
            if (at == std::string::npos) return {};
            digit = uint32_t(at);
        }
        n = n << 6 | digit;
        if (i % 4 == 3) {
            out.push_back(uint8_t(n >> 16));
            out.push_back(uint8_t(n >> 8));
            out.push_back(uint8_t(n));
            n = 0;
        }
    }
    // The last group was written as three bytes; one is dropped for each fill character, so "YQ=="
    // leaves one byte.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace tw7

namespace tw7::monitor {

int32_t readInt(void* handle, IntGetter getter) {
    int32_t value = 0;
    getter(handle, &value);
    return value;
}

pocketjson::Value readDoubleArray(void* handle, DoubleArrayGetter getter, uint32_t count) {
    // For a count of 0 the getter is still called, and the result is an empty array.
    std::vector<double> values(count, 0.0);
    getter(handle, values.data(), count);
    return json::fromDoubleArray(values.data(), values.size());
}

MMC_6COLORS_VALUE sixColorsFromJson(pocketjson::Value const& value) {
    MMC_6COLORS_VALUE out{};
    out.red = value["red"].toInt(0);
    out.green = value["green"].toInt(0);
    out.blue = value["blue"].toInt(0);
    out.cyan = value["cyan"].toInt(0);
    out.magenta = value["magenta"].toInt(0);
    out.yellow = value["yellow"].toInt(0);
    return out;
}

}  // namespace tw7::monitor
