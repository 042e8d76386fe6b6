// libtwcommon: ICC display profiles of a monitor's colour modes, profile data
// of its factory colour modes, profile names, screens and applied profiles.
//
// Conventions of every export below:
// - Exported under their C++ names; no state between calls, no log, no threads.
// - Monitor-facing exports take (serial, product); the two name exports take
//   (product, serial). Texts are NUL-terminated; XML texts are UTF-8 documents
//   of the monitor information data objects.
// - Profile-creating and profile-data exports return an IccProfError: 0
//   success, 1 general failure, 5 invalid profile data, any other value passed
//   through from IccWrap (saving the file, for example).
// - Text results use a caller buffer: a null buffer with a size pointer asks
//   for the byte count including the NUL; the caller then passes a buffer of
//   that size. Profile-data exports refuse (1) a smaller size and copy nothing;
//   the name and folder exports write the size and copy whenever they are given
//   a pointer, so the buffer must hold the size they reported.
// - Every profile handle opened inside an export is closed before it returns.
#pragma once

#include <cstdint>

#include <iccwrap/IccWrap.h>

#define TWCOMMON_API __attribute__((visibility("default")))

namespace tw {

TWCOMMON_API int GetMonitorResolution(char const* serial, char const* product, uint32_t* width, uint32_t* height);

namespace profile {

TWCOMMON_API IccProfError CreateICCProfileForCAL(char const* path, char const* profileDataXml,
                                                 char const* profilePolicyXml, char const* targetSettingXml,
                                                 int tenBitLut);
TWCOMMON_API IccProfError CreateICCProfileForSTD(char const* path, char const* profileDataXml,
                                                 char const* profilePolicyXml, char const* parameterSettingXml,
                                                 int tenBitLut);
TWCOMMON_API IccProfError CreateProfileDataForStandardMode(char const* serial, char const* product,
                                                           char const* colorModeSettingsXml, uint32_t index,
                                                           char* buffer, uint32_t* size);
TWCOMMON_API IccProfError CreateProfileDataForSyncSignalMode(char const* serial, char const* product,
                                                             char const* colorModeSettingsXml, uint32_t index,
                                                             char* buffer, uint32_t* size);

TWCOMMON_API int ApplyICCProfileByScreenID(char const* screenId, char const* path);
TWCOMMON_API int GetCurrentICCProfileByScreenID(char const* screenId, char* buffer, uint32_t* size);
TWCOMMON_API int ApplyICCProfileByMonitor(char const* serial, char const* product, char const* path);
TWCOMMON_API int GetCurrentICCProfileByMonitor(char const* serial, char const* product, char* buffer,
                                               uint32_t* size);
TWCOMMON_API int GetDefaultProfileFolderPath(char* buffer, uint32_t* size);
TWCOMMON_API int GetProfileNameString(char const* product, char const* serial, char const* modeName, char* buffer,
                                      uint32_t* size);
TWCOMMON_API int GetCurrentColorModeProfileNameString(char const* product, char const* serial, char* buffer,
                                                      uint32_t* size);
TWCOMMON_API int CopyICCProfile(char const* source, char const* destination, char const* description);
TWCOMMON_API int HasA2B0TagOrB2A0Tag(char const* path);

}  // namespace profile
}  // namespace tw
