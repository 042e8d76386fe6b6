// Device status codes of the maker's device libraries and the monitor error a
// failed one becomes. Stateless; callable from any thread.
//
// A code is a signed 32-bit value: 0 success, 1..4 success with a remark,
// every negative code a failure. A failed check throws BridgeResultError 500
// named "MonitorMmError" (or the given name) with the code's text, and the
// detail {"code": <unsigned 32-bit>, "reason": <operation>} ("reason" only
// when the operation text is not empty).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tw7 {

// The fixed text of a code; "Undefined error." for codes without one.
std::string getMmErrorMessage(int32_t code);

void checkMmErrorAs(int32_t code, std::string const& errorName, std::string const& operation);
void checkMmError(int32_t code, std::string const& operation);

// A device status code on its own, for paths that build no answer themselves.
class MmErrorException : public std::exception {
public:
    explicit MmErrorException(int32_t code) : m_code(code) {}
    int32_t code() const noexcept { return m_code; }
    char const* what() const noexcept override { return "device status code"; }

private:
    int32_t m_code;
};

}  // namespace tw7
