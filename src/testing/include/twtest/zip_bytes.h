// Zip archives' headers read and changed byte by byte, for tests that check
// what an archive holds or damage one field of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace twtest {

// The little-endian field of `count` bytes at `at`, as zip headers hold them.
inline std::uint64_t little_endian(std::string const& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline void set_little_endian(std::string& bytes, std::size_t at, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

// Where the central directory header of the entry of that name starts, or npos.
inline std::size_t central_header(std::string const& archive, std::string const& name) {
    for (std::size_t at = archive.find("PK\x01\x02"); at != std::string::npos; at = archive.find("PK\x01\x02", at + 4))
        if (at + 46 <= archive.size() && archive.compare(at + 46, little_endian(archive, at + 28, 2), name) == 0)
            return at;
    return std::string::npos;
}

}  // namespace twtest
