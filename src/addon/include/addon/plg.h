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

/* Bytes downloaded into memory; owned by the caller, freed with PlgDataRelease. */
typedef struct PlgData PlgData;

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

/* Marks used below: R = needs the registry folder (else PLG_E_FAILED, or null
 * for texts); I = needs an installed plug-in (information read from a package
 * gives PLG_E_NOT_ALLOWED). A null handle gives PLG_E_FAILED, null texts or
 * status 255. Two-phase buffers: call with a null buffer for the size, then
 * with a buffer of that size. */

/* Proxy: automatic (the user's proxy settings, the default) or manual. */
PLG_EXPORT void Plg_EnableAutoProxyConfiguration(void);
PLG_EXPORT void Plg_EnableManualProxyConfiguration(const char* proxy); /* null or "" = no proxy */

/* Start-up and shut-down (R). Plg_Init: PLG_E_FILE_NOT_FOUND without a
 * readable registry.json; a nonzero flag starts the auto-start plug-ins. */
PLG_EXPORT Plg_Error Plg_Init(int32_t start);
PLG_EXPORT Plg_Error Plg_Terminate(void);

/* Installed plug-ins, in byte order of their names. */
PLG_EXPORT int32_t Plg_IsPluginInstalled(const char* name);
PLG_EXPORT uint32_t Plg_GetPluginCount(void);
PLG_EXPORT PlgPlugin* Plg_GetPluginAtIndex(uint32_t index);
PLG_EXPORT PlgPlugin* Plg_GetPluginForName(const char* name);
PLG_EXPORT const char* Plg_GetPluginName(PlgPlugin* plugin);
PLG_EXPORT const char* Plg_GetPluginVersion(PlgPlugin* plugin);
PLG_EXPORT int32_t Plg_GetPluginStatus(PlgPlugin* plugin); /* 0 running, 1 stopped, 2 unloaded, 255 */
PLG_EXPORT const char* Plg_GetPluginUpdateUrl(PlgPlugin* plugin);
PLG_EXPORT const char* Plg_GetPluginOptions(PlgPlugin* plugin);
PLG_EXPORT const char* Plg_GetPluginMainLibrary(PlgPlugin* plugin);
PLG_EXPORT const char* Plg_GetPluginLatestVersion(PlgPlugin* plugin);

/* Installation, start and stop, package files. Plg_Install takes a package
 * path or an http:// or https:// address (whose package must be signed). */
PLG_EXPORT Plg_Error Plg_Install(const char* source, int32_t start, PlgPlugin** installed); /* R */
PLG_EXPORT Plg_Error Plg_Uninstall(PlgPlugin* plugin);                                    /* R, I */
PLG_EXPORT Plg_Error Plg_Start(PlgPlugin* plugin);                                        /* R */
PLG_EXPORT Plg_Error Plg_Stop(PlgPlugin* plugin);                                         /* R */
PLG_EXPORT Plg_Error Plg_Unload(PlgPlugin* plugin);                                       /* R */
PLG_EXPORT Plg_Error Plg_Validate(const char* package);
PLG_EXPORT Plg_Error Plg_CreatePluginFileInformation(const char* package, PlgPlugin** information);
PLG_EXPORT void Plg_ReleasePluginFileInformation(PlgPlugin* information);
PLG_EXPORT Plg_Error Plg_GetPluginFileContent(const char* package, const char* member, void* buffer, uint32_t* size);

/* Updates. Every package that arrives over the network is checked against
 * the package key, whatever Plg_Update's flag says. */
PLG_EXPORT Plg_Error Plg_CheckUpdate(PlgPlugin* plugin);                 /* R, I: PLG_UP_TO_DATE or PLG_UPDATE_AVAILABLE */
PLG_EXPORT Plg_Error Plg_Update(PlgPlugin* plugin, int32_t verify);      /* R, I */
PLG_EXPORT Plg_Error Plg_DownloadUpdateFile(PlgPlugin* plugin);          /* R, I */
PLG_EXPORT Plg_Error Plg_GetDownloadedFileCount(void);                   /* R */
PLG_EXPORT const char* Plg_GetDownloadedFilePath(int32_t index);         /* R */
PLG_EXPORT const char* Plg_GetUpdatePluginName(const char* url, uint32_t index);
PLG_EXPORT const char* Plg_GetUpdatePluginVersion(const char* url, const char* name);
PLG_EXPORT const char* Plg_GetUpdatePluginUrl(const char* url, const char* name);
PLG_EXPORT const char* Plg_GetUpdatePluginOptions(const char* url, const char* name);
PLG_EXPORT void Plg_SetUpdateCheckQueryString(const char* query);                      /* null = "" */
PLG_EXPORT void Plg_SetUpdateCheckUrlReplaceRule(const char* find, const char* replace); /* null = "" */
PLG_EXPORT void Plg_SetUpdateCheckHttpHeader(const char* lines);                       /* CR/LF separated */
PLG_EXPORT void Plg_ClearUpdateCheckCache(void);

/* Downloads. Plg_CancelDownloading may be called from any thread. */
PLG_EXPORT Plg_Error Plg_DownloadFile(const char* url, const char* path);
PLG_EXPORT Plg_Error Plg_GetDownloadFileName(const char* url, char* buffer, uint32_t* size);
PLG_EXPORT Plg_Error Plg_DownloadData(const char* url, PlgData** data);
PLG_EXPORT Plg_Error Plg_CancelDownloading(void); /* R */
PLG_EXPORT void Plg_SetDownloadHttpHeader(const char* lines);

/* The application's information, updates and announcements. */
PLG_EXPORT void Plg_SetApplicationInformationFilename(const char* name); /* null = "app.json" */
PLG_EXPORT const char* Plg_GetApplicationName(void);
PLG_EXPORT const char* Plg_GetApplicationVersion(void);
PLG_EXPORT const char* Plg_GetApplicationUrl(void);
PLG_EXPORT const char* Plg_GetApplicationAnnounceURL(void);
PLG_EXPORT Plg_Error Plg_CheckApplicationUpdate(void); /* R */
PLG_EXPORT const char* Plg_GetUpdateApplicationVersion(void);
PLG_EXPORT const char* Plg_GetUpdateApplicationOptions(void);
PLG_EXPORT const char* Plg_GetUpdateApplicationUrl(void);
PLG_EXPORT Plg_Error Plg_DownloadApplication(void);             /* R */
PLG_EXPORT const char* Plg_GetDownloadedApplicationPath(void);  /* R */
PLG_EXPORT void Plg_RemoveAllDownloadedApplications(void);      /* R */
PLG_EXPORT void Plg_SetApplicationAnnounceUrl(const char* url);
PLG_EXPORT void Plg_SetApplicationAnnounceCacheTTL(int32_t seconds); /* read as unsigned */
PLG_EXPORT Plg_Error Plg_GetApplicationAnnounce(char* buffer, uint32_t* size);

/* Byte buffers of Plg_DownloadData. */
PLG_EXPORT void PlgDataRelease(PlgData* data);
PLG_EXPORT uint32_t PlgDataGetLength(PlgData* data);
PLG_EXPORT const uint8_t* PlgDataGetBytesPtr(PlgData* data);

#ifdef __cplusplus
}
#endif

#endif /* ADDON_PLG_H */
