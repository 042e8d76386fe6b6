// WebShellBridge: the browser shell's flat interface for the host program,
// which creates the browser application, loads the page package and runs the
// event loop. Everything else is reached from the page.
//
// Conventions of every function below:
// - Plain C linkage; texts are NUL-terminated UTF-8, copied, never kept; a
//   null text counts as empty unless said otherwise.
// - Call them all from the one thread that becomes the GUI thread, in this
//   order: settings (SetSettingsFilePath, DisableWebSecurity,
//   EnableRemoteDebugging, EnableSoftwareRendering, SetOpenGLBugList);
//   CreateApplication; EnableCOMOnMainThread and SetLocalServerIdentifier;
//   SetLocalStoragePath; InitApplication[WithPackageFilename];
//   ExecApplication only when the load returned 0. EnableConsoleOutput and
//   SetEventLogLevel at any time.
// - Load results: 0 loaded, 1 no application, 2 package file not found,
//   3 package file invalid, 4 another instance of the same user runs and was
//   handed this launch's arguments, 5 an instance holds the name but could
//   not be told of the launch. After any result but 0 the application is gone.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define TW_WEBSHELL_API __attribute__((visibility("default")))

TW_WEBSHELL_API void WebShellBridge_SetSettingsFilePath(char const* path);
TW_WEBSHELL_API void WebShellBridge_CreateApplication(int argc, char** argv);
TW_WEBSHELL_API void WebShellBridge_EnableCOMOnMainThread(void);
TW_WEBSHELL_API void WebShellBridge_SetLocalServerIdentifier(char const* identifier);
TW_WEBSHELL_API void WebShellBridge_SetLocalStoragePath(char const* path);
TW_WEBSHELL_API int WebShellBridge_InitApplication(char const* htmlFolder, char const* searchFolder);
TW_WEBSHELL_API int WebShellBridge_InitApplicationWithPackageFilename(char const* htmlFolder, char const* searchFolder,
                                                                      char const* packageFileName);
// Runs the event loop, then destroys the application; its exit code, or 1
// without an application.
TW_WEBSHELL_API int WebShellBridge_ExecApplication(void);
TW_WEBSHELL_API void WebShellBridge_DisableWebSecurity(void);
TW_WEBSHELL_API void WebShellBridge_EnableRemoteDebugging(void);
TW_WEBSHELL_API void WebShellBridge_EnableSoftwareRendering(void);
TW_WEBSHELL_API void WebShellBridge_SetOpenGLBugList(char const* path);
TW_WEBSHELL_API void WebShellBridge_EnableConsoleOutput(void);
// The logging library's levels, 0 core to 6 fatal.
TW_WEBSHELL_API void WebShellBridge_SetEventLogLevel(int level);

#ifdef __cplusplus
}
#endif
