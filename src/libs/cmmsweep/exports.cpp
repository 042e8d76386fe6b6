// The Cmsw* exports: argument checks and buffer copies; the work is the
// platform object's.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmmsweep/cmmsweep.h"
#include "platform_cmm.h"

namespace {

// Fills one slot per path, up to the smaller of count and the number of paths, and leaves later
// slots alone. The buffer must hold count whole slots. A path of 1100 bytes is cut: 1023 bytes are
// copied and the NUL goes to index 1023.
uint32_t copyPaths(std::vector<std::string> const& paths, char* slots, uint32_t count) {
    uint32_t const n = uint32_t(std::min<std::size_t>(count, paths.size()));
    for (uint32_t i = 0; i < n; ++i) {
        // The offset is computed in size_t because a 32-bit product would wrap to 0 at slot
        // 4194304, which is 2^32 bytes in.
        char* const slot = slots + std::size_t(i) * CMSW_PATH_SLOT_SIZE;
        std::size_t const length = std::min<std::size_t>(paths[i].size(), CMSW_PATH_SLOT_SIZE - 1);
        std::memcpy(slot, paths[i].data(), length);
        slot[length] = '\0';
    }
    return n;
}

}  // namespace

extern "C" {

uint32_t CmswGetVersion(void) { return 0x01010000u; }

uint32_t CmswGetProfileCount(void) { return CMM::platform().getProfileCount(); }

uint32_t CmswGetProfilePaths(char* slots, uint32_t count) {
    if (!slots || count == 0) return 0;
    std::vector<std::string> paths;
    CMM::platform().getProfilePaths(paths);
    return copyPaths(paths, slots, count);
}

uint32_t CmswGetProfilePathsUTF8(char* slots, uint32_t count) {
    if (!slots || count == 0) return 0;
    std::vector<std::string> paths;
    CMM::platform().getProfilePathsUTF8(paths);
    return copyPaths(paths, slots, count);
}

uint32_t CmswGetCMMCount(void) { return CMM::platform().getCMMCount(); }

uint32_t CmswGetCMMs(CmswCMMEntry* entries, uint32_t count) {
    if (!entries || count == 0) return 0;
    std::vector<CmswCMMEntry> found;
    CMM::platform().getCMMs(found);
    // The caller's count is an upper limit, not a promise: with room for two entries and one
    // module found, one is copied and the second entry keeps its old content.
    uint32_t const n = uint32_t(std::min<std::size_t>(count, found.size()));
    std::copy_n(found.begin(), n, entries);
    return n;
}

CmswTransform* CmswCreateTransform(uint32_t cmm, char const* const* paths, int32_t const* intents, uint32_t count) {
    // Only the arrays are checked here. A null path inside the array passes through, so the
    // platform object has to refuse it.
    if (count < 2 || !paths || !intents) return nullptr;
    return CMM::platform().createTransform(cmm, paths, intents, count);
}

CmswTransform* CmswCreateProofingTransform(uint32_t cmm, char const* first, char const* second, char const* third,
                                          int32_t first_intent, int32_t second_intent) {
    if (!first || !second || !third) return nullptr;
    return CMM::platform().createProofingTransform(cmm, first, second, third, first_intent, second_intent);
}

int32_t CmswTransformColors(CmswTransform* transform, CmswColour const* input, CmswColour* output, int32_t count) {
    // The transform itself is passed on even when null, because only the platform object knows
    // which handles are live. The count must be positive, as it is signed.
    if (!input || !output || count <= 0) return 0;
    return CMM::platform().transformColors(transform, input, output, count) ? 1 : 0;
}

void CmswReleaseTransform(CmswTransform* transform) {
    if (transform) CMM::platform().releaseTransform(transform);
}

int32_t CmswSupportsDCCState(void) { return CMM::platform().supportsDCCState() ? 1 : 0; }

// The pointer is forwarded unchecked, so getDCCState has to cope with null.
int32_t CmswGetDCCState(int32_t* state) { return CMM::platform().getDCCState(state) ? 1 : 0; }

int32_t CmswSetDCCState(int32_t state) { return CMM::platform().setDCCState(state) ? 1 : 0; }

}  // extern "C"
