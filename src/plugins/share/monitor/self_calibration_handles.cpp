/*
 * Ties one library object to a scope: the constructor turns a zero handle into an error through
 * checkMmError, and the destructor passes a nonzero handle to the given release function.
 */
#include "monitor/self_calibration_handles.h"

#include "runtime/mm_error.h"

namespace tw7::monitor {

SelfCalHandle::SelfCalHandle(MmCtrlSelfCalHandle handle, Release release, std::string const& operation)
    : m_handle(handle), m_release(release) {
    if (!m_handle) checkMmError(static_cast<int32_t>(0x80000000u), operation);
}

SelfCalHandle::~SelfCalHandle() {
    if (m_handle) m_release(m_handle);
}

}  // namespace tw7::monitor
