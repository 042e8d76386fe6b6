// Monitor-library result codes and the one way a failed monitor call is
// reported: a debug line "Error at: <place>", then MmErrorException with
// "Error: <code>." and the code.
#pragma once

#include <Poco/Exception.h>

#include <cstdint>
#include <string>

#include "netagent/export.h"

namespace tw::netagent {

inline constexpr int32_t kMmFailed = int32_t(0x80000000u);
inline constexpr int32_t kMmInvalidArgument = int32_t(0x80000001u);
inline constexpr int32_t kMmUnknown = int32_t(0x80000006u);
inline constexpr int32_t kMmUnsupported = int32_t(0x80000007u);

// Counts a monitor reports size our buffers: beyond these bounds a read
// counts as failed, as the plug-ins' monitor access has it.
inline constexpr uint32_t kMmMaxListCount = 1024;     // ports, firmware records, modes
inline constexpr uint32_t kMmMaxLutEntries = 65536;   // entries of one LUT channel, bytes of a text

// Success: not negative, or the library's "unknown" answer.
constexpr bool IsMmSuccess(int32_t code) { return code >= 0 || code == kMmUnknown; }

class TW_NETAGENT_API MmErrorException : public Poco::Exception {
public:
  explicit MmErrorException(int code = 0);
  MmErrorException(std::string const& message, int code = 0);
  MmErrorException(std::string const& message, std::string const& argument, int code = 0);
  MmErrorException(std::string const& message, Poco::Exception const& nested, int code = 0);
  MmErrorException(MmErrorException const& other);
  ~MmErrorException() noexcept override;
  MmErrorException& operator=(MmErrorException const& other);
  char const* name() const noexcept override;
  char const* className() const noexcept override;
  Poco::Exception* clone() const override;
  void rethrow() const override;
};

// "Error: %?i." filled with the code.
std::string MmErrorMessage(int32_t code);
// Writes "Error at: <place>" at debug level and throws MmErrorException with
// the given message (MmErrorMessage(code) when empty).
[[noreturn]] void RaiseMmError(int place, int32_t code, std::string const& message = {});

}  // namespace tw::netagent

// Checks a monitor-library result; a failure is reported from this line.
#define TW_MM_CHECK(expr)                                                      \
  do {                                                                         \
    int32_t const tw_mm_result_ = static_cast<int32_t>(expr);                  \
    if (!::tw::netagent::IsMmSuccess(tw_mm_result_))                           \
      ::tw::netagent::RaiseMmError(__LINE__, tw_mm_result_);                   \
  } while (0)
