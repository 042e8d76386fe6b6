// The fifth-generation self-calibration objects of libmmc as the wrappers
// hold them: one handle for the length of one call, released on every path.
#pragma once

#include <string>

#include "libmmc_selfcal_v5.h"

namespace tw7::monitor {

class SelfCalHandle {
public:
    using Release = MmError (*)(MmCtrlSelfCalHandle);
    // A handle of 0 is the monitor error of "Failed." with the operation text.
    SelfCalHandle(MmCtrlSelfCalHandle handle, Release release, std::string const& operation);
    ~SelfCalHandle();
    SelfCalHandle(SelfCalHandle const&) = delete;
    SelfCalHandle& operator=(SelfCalHandle const&) = delete;

    MmCtrlSelfCalHandle get() const { return m_handle; }

private:
    MmCtrlSelfCalHandle m_handle;
    Release m_release;
};

// One field of an object, zero when the getter writes nothing; the getter's
// result is not examined.
template <class T, class Getter>
T readField(MmCtrlSelfCalHandle handle, Getter getter) {
    T value{};
    getter(handle, &value);
    return value;
}

}  // namespace tw7::monitor
