/*
 * Gives errors of the monitor library their own exception type and one function that throws it.
 * RaiseMmError logs the place at debug level, then throws with the library's code as the exception
 * code. Handlers for Poco::Exception catch it as well.
 */
#include "netagent/mm_error.h"

#include <Poco/Format.h>

#include <typeinfo>

#include "netagent/log.h"

namespace tw::netagent {

MmErrorException::MmErrorException(int code) : Poco::Exception(code) {}
MmErrorException::MmErrorException(std::string const& message, int code) : Poco::Exception(message, code) {}
MmErrorException::MmErrorException(std::string const& message, std::string const& argument, int code)
    : Poco::Exception(message, argument, code) {}
MmErrorException::MmErrorException(std::string const& message, Poco::Exception const& nested, int code)
    : Poco::Exception(message, nested, code) {}
MmErrorException::MmErrorException(MmErrorException const& other) = default;
MmErrorException::~MmErrorException() noexcept = default;
MmErrorException& MmErrorException::operator=(MmErrorException const& other) = default;
char const* MmErrorException::name() const noexcept { return "Monitor Exception"; }
char const* MmErrorException::className() const noexcept { return typeid(*this).name(); }
// The caller owns the copy. This and rethrow are overridden so that the dynamic type survives; the
// base versions would cut it down to Poco::Exception.
Poco::Exception* MmErrorException::clone() const { return new MmErrorException(*this); }
void MmErrorException::rethrow() const { throw *this; }

// The code is printed in signed decimal: -5 gives "Error: -5."
std::string MmErrorMessage(int32_t code) { return Poco::format("Error: %?i.", code); }

void RaiseMmError(int place, int32_t code, std::string const& message) {
  GetLogStream().debug() << "Error at: " << place << std::endl;
  throw MmErrorException(message.empty() ? MmErrorMessage(code) : message, code);
}

}  // namespace tw::netagent
