// Helpers shared by the profile code of the library.
#pragma once

#include <cstdint>
#include <string>

#include <iccwrap/IccWrap.h>

namespace tw::profile {

inline constexpr uint32_t kLangEn = 0x656E, kCountryUS = 0x5553;
inline constexpr uint32_t kLangJa = 0x6A61, kCountryJP = 0x4A50;

// Closes an IccWrap handle on every way out.
class HandleGuard {
public:
    explicit HandleGuard(int32_t handle) : handle_(handle) {}
    ~HandleGuard() {
        if (handle_ != 0) IccProfClose(handle_);
    }
    HandleGuard(HandleGuard const&) = delete;
    HandleGuard& operator=(HandleGuard const&) = delete;
    int32_t release() {
        int32_t const h = handle_;
        handle_ = 0;
        return h;
    }

private:
    int32_t handle_;
};

// An export of an outside library this one is linked with, looked up by name
// for the functions that only some builds of it have; null when absent.
void* OptionalFunction(char const* library, char const* name);

// Runs an export's body: IccProfError values thrown inside come back as the
// result, any other exception as 1.
template <class Body>
IccProfError CatchProfileErrors(Body&& body) {
    try {
        return static_cast<IccProfError>(body());
    } catch (IccProfError code) {
        return code;
    } catch (...) {
        return IccProfErrFailed;
    }
}

// product(serial)_TW_mode: the profile's file name without ".icc" and the
// description of a computed profile data.
std::string ProfileFileStem(std::string const& product, std::string const& serial, std::string const& mode);

}  // namespace tw::profile
