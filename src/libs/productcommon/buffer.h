// The caller-buffer protocols of the text-returning exports.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <iccwrap/IccWrap.h>

namespace tw::profile {

// Name and folder exports: the size is written whenever it is asked for; the
// text and its NUL are copied only into a buffer whose given size holds them,
// so a short or unsized buffer is never written past (false, size stored).
inline bool WriteLooseText(std::string const& text, char* buffer, uint32_t* size) {
    uint32_t const needed = static_cast<uint32_t>(text.size() + 1);
    uint32_t const given = size ? *size : 0;
    if (size) *size = needed;
    if (!buffer) return true;
    if (given < needed) return false;
    std::memcpy(buffer, text.c_str(), needed);
    return true;
}

// Profile-data exports: a size is required; with a buffer, a size below the
// needed one copies nothing; otherwise the rest of the buffer is cleared.
inline IccProfError WriteStrictText(std::string const& text, char* buffer, uint32_t* size) {
    if (!size) return IccProfErrFailed;
    uint32_t const needed = text.empty() ? 0 : static_cast<uint32_t>(text.size() + 1);
    if (!buffer) {
        *size = needed;
        return IccProfSuccess;
    }
    if (*size < needed) return IccProfErrFailed;
    std::memcpy(buffer, text.data(), text.size());
    std::memset(buffer + text.size(), 0, *size - text.size());
    return IccProfSuccess;
}

inline std::string TextOrEmpty(char const* text) { return text ? std::string(text) : std::string(); }

}  // namespace tw::profile
