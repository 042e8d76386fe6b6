// The platform interface behind the Cmsw* exports: one object per process,
// an abstract base with one subclass per operating system.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "cmmsweep/cmmsweep.h"

// A transform handle as callers hold it; each platform derives its own.
class CmswTransform {
public:
    virtual ~CmswTransform() = default;
};

namespace CMM {

class PlatformCMM {
public:
    virtual ~PlatformCMM() = default;
    virtual uint32_t getProfileCount() = 0;
    virtual void getProfilePaths(std::vector<std::string>& paths) = 0;
    // Same text as the narrow form unless a platform has two encodings.
    virtual void getProfilePathsUTF8(std::vector<std::string>& paths) { getProfilePaths(paths); }
    virtual uint32_t getCMMCount() = 0;
    virtual void getCMMs(std::vector<CmswCMMEntry>& entries) = 0;
    virtual CmswTransform* createTransform(uint32_t cmm, char const* const* paths, int32_t const* intents,
                                           uint32_t count) = 0;
    virtual CmswTransform* createProofingTransform(uint32_t cmm, char const* first, char const* second,
                                                   char const* third, int32_t first_intent,
                                                   int32_t second_intent) = 0;
    virtual bool transformColors(CmswTransform* transform, CmswColour const* input, CmswColour* output,
                                 int32_t count) = 0;
    // Destroys a transform this object made; anything else is ignored.
    virtual void releaseTransform(CmswTransform* transform) = 0;
    virtual bool supportsDCCState() { return false; }
    virtual bool getDCCState(int32_t* /*state*/) { return false; }
    virtual bool setDCCState(int32_t /*state*/) { return false; }
};

// The process's platform object, made on first use.
PlatformCMM& platform();

// The CMM's name for a signature: the known table, else its own four
// characters up to the first NUL.
std::string cmmName(uint32_t signature);

// The four characters, the first in the highest byte.
constexpr uint32_t cmmSignature(char const (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// True when a file name ends in ".icc" or ".icm", in any case.
bool isProfileFileName(std::string const& name);

}  // namespace CMM
