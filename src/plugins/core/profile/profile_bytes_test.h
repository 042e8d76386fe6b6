// What the profile tests read out of a profile's bytes: the tag directory in
// its order and the type signature of a tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace profile_test {

inline uint32_t u32(std::vector<uint8_t> const& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

inline std::vector<std::string> tagOrder(std::vector<uint8_t> const& b) {
    std::vector<std::string> tags;
    for (uint32_t i = 0, n = b.size() >= 132 ? u32(b, 128) : 0; i < n && 144 + 12 * size_t(i) <= b.size(); ++i) {
        uint32_t const s = u32(b, 132 + 12 * size_t(i));
        tags.push_back({char(s >> 24), char(s >> 16), char(s >> 8), char(s)});
    }
    return tags;
}

// The index of the tag in the directory; the tag count when it is missing.
inline long tagPosition(std::vector<std::string> const& tags, char const* tag) {
    long i = 0;
    while (i < long(tags.size()) && tags[size_t(i)] != tag) ++i;
    return i;
}

inline std::string tagType(std::vector<uint8_t> const& b, char const* tag) {
    std::vector<std::string> const tags = tagOrder(b);
    long const i = tagPosition(tags, tag);
    if (i == long(tags.size())) return "";
    uint32_t const at = u32(b, 132 + 12 * size_t(i) + 4);
    return at + 4 <= b.size() ? std::string(b.begin() + at, b.begin() + at + 4) : "";
}

}  // namespace profile_test
