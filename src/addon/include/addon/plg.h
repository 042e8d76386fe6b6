/* libAddon: the plug-in framework's flat interface.
 *
 * Conventions of every function below:
 * - Plain C linkage. Calls come one at a time from the caller's thread; the
 *   framework keeps no locks of its own.
 * - Results are Plg_Error unless stated: 0 or positive is success, negative is
 *   a failure (PLG_E_* below).
 * - Texts are NUL-terminated. File and folder paths travel in the encoding
 *   chosen with Plg_SetEncoding; on this platform both encodings are UTF-8, so
 *   paths pass unchanged. No other text is ever converted.
 * - A returned text belongs to the framework and stays valid until the value it
 *   shows changes (for the folders: until Plg_SetRegistryPath is called again).
 * - Text arguments must not be null unless a function says otherwise.
 * - Progress goes to one callback on the calling thread: a dotted key such as
 *   "Plugin.validate", a message (mostly a name or a path), a fraction from 0
 *   to 1, or -1 for errors and notices, and the user value given with it.
 */
#ifndef ADDON_PLG_H
#define ADDON_PLG_H

#include <stdint.h>

#if defined(__GNUC__)
#define PLG_EXPORT __attribute__((visibility("default")))
#else
#define PLG_EXPORT
#endif

#ifdef __cplusplus
class PlgPlugin; /* an installed plug-in or information read from a package */
extern "C" {
#else
typedef struct PlgPlugin PlgPlugin;
#endif

typedef int32_t Plg_Error;

#define PLG_OK                       ((Plg_Error)0)
#define PLG_UP_TO_DATE               ((Plg_Error)0x50001)
#define PLG_UPDATE_AVAILABLE         ((Plg_Error)0x50002)
#define PLG_E_FAILED                 ((Plg_Error)0x80000000u)
#define PLG_E_NOT_FOUND              ((Plg_Error)0x80000001u)
#define PLG_E_NOT_ALLOWED            ((Plg_Error)0x80000002u)
#define PLG_E_ALREADY_INSTALLED      ((Plg_Error)0x80010001u)
#define PLG_E_FILE_NOT_FOUND         ((Plg_Error)0x80010002u)
#define PLG_E_FILE_INVALID           ((Plg_Error)0x80010003u)
#define PLG_E_DEPENDENCY_MISSING     ((Plg_Error)0x80010004u)
#define PLG_E_UNINSTALL_FORBIDDEN    ((Plg_Error)0x80020001u)
#define PLG_E_STOP_FORBIDDEN         ((Plg_Error)0x80040001u)
#define PLG_E_DOWNLOAD_FAILED        ((Plg_Error)0x80050001u)
#define PLG_E_UPDATE_LIST_INVALID    ((Plg_Error)0x80050002u)
#define PLG_E_DOWNLOAD_CANCELLED     ((Plg_Error)0x80050003u)
#define PLG_E_ANNOUNCE_LIST_INVALID  ((Plg_Error)0x80050004u)
#define PLG_E_SIGNATURE_MISSING      ((Plg_Error)0x80060001u)
#define PLG_E_SIGNATURE_INVALID      ((Plg_Error)0x80060002u)
/* An HTTP status outside 200..299: the status is in the low 16 bits. */
#define PLG_E_HTTP_STATUS(status)    ((Plg_Error)(0x80070000u | ((uint32_t)(status) & 0xFFFFu)))

typedef void (*Plg_Callback)(const char* key, const char* message, double progress, void* user);

/* Settings and folders. */
PLG_EXPORT void Plg_SetCallback(Plg_Callback callback, void* user); /* null switches notifications off */
PLG_EXPORT void Plg_SetEncoding(int32_t encoding);                  /* 0 system code page, other UTF-8 */
PLG_EXPORT int32_t Plg_GetEncoding(void);
PLG_EXPORT void Plg_SetEnableLogging(int32_t enable);               /* off by default */
PLG_EXPORT void Plg_SetRegistryPath(const char* folder);            /* made absolute, created if missing */
PLG_EXPORT void Plg_SetAllowsOtherUserAccess(int32_t allow);        /* stored only */
PLG_EXPORT const char* Plg_GetRegistryPath(void);                   /* "" until set */
PLG_EXPORT const char* Plg_GetRegistryExportsPath(void);            /* <registry>/exports/<platform key> */
PLG_EXPORT const char* Plg_GetRegistryHtmlPath(void);               /* <registry>/html */
PLG_EXPORT const char* Plg_GetArchitecture(void);                   /* the platform key, "linux.x86_64" */

#ifdef __cplusplus
}
#endif

#endif /* ADDON_PLG_H */
