// libcmmsweep: the system's colour management behind flat Cmsw* exports:
// the profiles of the colour folder, the installed colour-management modules
// (CMMs), transforms of RGB colours through chains of profiles, and the
// display calibration management state.
//
// Conventions of every export: plain C linkage, nothing is raised and nothing
// is logged; booleans are int32_t 1 or 0; texts are NUL-terminated UTF-8 (the
// narrow and the UTF-8 forms are the same text on Linux). Any thread may call.
//
// What each system service is on Linux:
// - Colour folder: the common colour-profile folder of all users, "Mirelo/profiles"
//   under the all-users data folder ($TINTWISE_COMMON_APPDATA_DIR, else
//   /var/opt), joined with "/". A profile is a file of that folder
//   whose name ends in ".icc" or ".icm" (any case); it is installed by
//   placing it there and uninstalled by removing it.
// - Installed CMMs: the one this library runs, Little CMS ('lcms',
//   "Little CMS CMM"); Linux has no registry of further modules.
// - Transforms: Little CMS 2. The CMM signature of the create calls is taken
//   and not used, as the only CMM there is does the work.
// - Display calibration management state: Linux has none; the three state
//   exports answer 0 and touch nothing.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CMMSWEEP_EXPORT __attribute__((visibility("default")))

// One slot of a profile path list: a path of at most 1023 bytes and its NUL
// (a longer path is cut at 1023 bytes).
#define CMSW_PATH_SLOT_SIZE 1024
#define CMSW_CMM_NAME_SIZE 64

// Signature: the four characters of the ICC CMM signature, the first in the
// highest byte ('lcms' is 0x6C636D73).
typedef struct CmswCMMEntry {
  uint32_t signature;
  char name[CMSW_CMM_NAME_SIZE];  // NUL-terminated, the rest zero
} CmswCMMEntry;

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
/* The shared colour record: 144 bytes, offsets fixed by the outside libraries. */
struct colour {
  double cyan, magenta, yellow, black;
  double R, G, B;
  double X, Y, Z;
  double x, y;
  uint32_t T;
  uint32_t reserved;
  double L, a, b;
  double C, h;
};
#endif
// The transforms read and write only R, G and B (0.0 to 1.0).
#ifdef __cplusplus
typedef ::colour CmswColour;
#else
typedef struct colour CmswColour;
#endif

#ifdef __cplusplus
class CmswTransform;
#else
typedef struct CmswTransform CmswTransform;
#endif

// 0x01010000: version 1.1.0.0, major in the highest byte.
CMMSWEEP_EXPORT uint32_t CmswGetVersion(void);

// Profiles in the colour folder, in the order the folder lists them.
CMMSWEEP_EXPORT uint32_t CmswGetProfileCount(void);
// Fills at most `count` slots of CMSW_PATH_SLOT_SIZE bytes each with full
// paths (folder, "/", file name) and returns how many; 0 for a null buffer or
// a count of 0. The folder may change between the count and the list: use the
// number returned.
CMMSWEEP_EXPORT uint32_t CmswGetProfilePaths(char* slots, uint32_t count);
CMMSWEEP_EXPORT uint32_t CmswGetProfilePathsUTF8(char* slots, uint32_t count);

// The CMMs: always 1 here, Little CMS.
CMMSWEEP_EXPORT uint32_t CmswGetCMMCount(void);
// Fills at most `count` entries; 0 for a null buffer or a count of 0.
CMMSWEEP_EXPORT uint32_t CmswGetCMMs(CmswCMMEntry* entries, uint32_t count);

// A transform through `count` profiles in order, each link with its ICC
// rendering intent (0 perceptual, 1 relative colorimetric, 2 saturation, 3
// absolute colorimetric), taking and giving three channels. A path is a full
// path, or a bare file name of the colour folder; a name with "/" that is not
// absolute, or "." or "..", is refused. Null when count < 2, an array is
// null, a profile cannot be opened, an end of the chain is not three-channel
// or the chain cannot be linked. Release with CmswReleaseTransform.
CMMSWEEP_EXPORT CmswTransform* CmswCreateTransform(uint32_t cmm, char const* const* paths, int32_t const* intents,
                                                  uint32_t count);
// Proofing chain first -> third -> second with the intents first, second,
// first. Null when a path is null or as above.
CMMSWEEP_EXPORT CmswTransform* CmswCreateProofingTransform(uint32_t cmm, char const* first, char const* second,
                                                          char const* third, int32_t first_intent,
                                                          int32_t second_intent);
// Converts `count` records' r, g, b through 16 bits per channel (value times
// 65535 plus 0.5, truncated; values outside 0 to 1 are clamped, NaN reads as
// 0) and writes the results into the output records' r, g, b. Input and
// output may be the same array. 0 for a transform that is not live, a null
// record pointer or a count of 0 or less; the output is then untouched.
CMMSWEEP_EXPORT int32_t CmswTransformColors(CmswTransform* transform, CmswColour const* input, CmswColour* output,
                                           int32_t count);
// Destroys a live transform; null and handles that are not live are ignored.
CMMSWEEP_EXPORT void CmswReleaseTransform(CmswTransform* transform);

// 1 when the system keeps a calibration management state (0 on Linux).
CMMSWEEP_EXPORT int32_t CmswSupportsDCCState(void);
// 1 when the state was read into *state; 0 on Linux, *state untouched.
CMMSWEEP_EXPORT int32_t CmswGetDCCState(int32_t* state);
// Non-zero turns the management on. 1 when the state was set; 0 on Linux.
CMMSWEEP_EXPORT int32_t CmswSetDCCState(int32_t state);

#ifdef __cplusplus
}
#endif
