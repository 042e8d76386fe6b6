// The desktop services of a GNOME-style Linux session: the screen saver's
// state (the session manager's presence over the session bus), its
// cancelling and the idle timer's reset (the session's screen saver service,
// and the X server's), the lock state and the logged-in users (logind on the
// system bus, else who), the XDG autostart entry, and idle blanking and sleep
// switched off and back on (GSettings when dconf is there, else the GConf
// tool). Every library is opened by file name for the
// call and closed again; every command runs from an argument vector, never
// through a shell. Nothing here raises but GetLoginUsers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/dynamic_library.h"

namespace brioche {

// GIO opened at run time ("libgio-2.0.so.0"); each function is looked up at
// every call and a missing one answers as below without calling anything.
class DllLibgio : public DynamicLibrary {
 public:
  DllLibgio();
  ~DllLibgio() override;
  // Null also when the schema is not installed: GIO would abort the process.
  void* settings_new(char const* schema) const;
  // The text (the caller frees it with g_free), or null.
  char* settings_get_string(void* settings, char const* key) const;
  uint32_t settings_get_uint(void* settings, char const* key) const;  // 0xFFFFFFFF when missing
  bool settings_set_string(void* settings, char const* key, char const* value) const;
  bool settings_set_uint(void* settings, char const* key, uint32_t value) const;
  void settings_sync() const;
  void free(void* memory) const;
  // GIO aborts on a key its schema lacks or a value of another type: the
  // key is looked up first ('u' unsigned, 's' text).
  bool schemaHasKey(char const* schema, char const* key, char type) const;
};

namespace system {

// "locked" when logind's LockedHint of this process's session is set;
// "unlocked" also when logind cannot be asked.
std::string GetLockState();
// True while the session is idle (the presence status the screen saver sets).
bool IsScreenSaverRunning();
// Ends a running screen saver: the session's service and the X server's.
void CancelScreenSaver();
// Counts as user activity: the session's service (SimulateUserActivity)
// where a session bus offers it, else the X server's screen-saver reset.
// False when neither could be reached.
bool ResetIdleTimer();
bool SetLoginItem(bool enable, std::string const& name, std::string const& executablePath,
                  std::string const& workingDirectoryPath, std::string const& arguments,
                  std::string const& description, std::string const& iconPath);
// Distinct user names of logind's sessions; without logind those of
// "who -q", and 500 "InternalError" when who cannot start either.
unsigned GetLoginUsers();

}  // namespace system

namespace detail {

// The saved desktop settings between disable and restore.
struct PowerManagementSettings {
  int32_t backend = -1;  // -1 nothing saved, 3 GSettings, 2 GConf
  uint32_t idleDelay = 0xFFFFFFFF;
  std::string sleepInactiveAcType, sleepInactiveBatteryType;
  std::string gconfIdleActivation, gconfSleepComputerAc, gconfSleepComputerBattery, gconfSleepDisplayAc,
      gconfSleepDisplayBattery;
};

// Characters up to the first "\n", "\r" or the end of the stream.
std::string GetLineFromFILE(FILE* stream);
// Runs the program (searched on PATH) with the arguments, its error output
// to the null device when asked; `firstLine` gets its first output line.
// False when it could not be started. Waits for the program to end.
bool RunCommand(std::vector<std::string> const& argv, std::string* firstLine, bool quietErrors = false);
bool ExistsDconf();
std::string GConfGet(std::string const& key);
bool GConfSet(std::string const& key, std::string const& type, std::string const& value);

// A path quoted for an Exec key when it holds a blank or a reserved
// character (the Desktop Entry rules); "%" doubled.
std::string QuoteExecArgument(std::string const& argument);
// A desktop-entry string value: backslashes doubled.
std::string EscapeEntryValue(std::string const& text);

// The two back ends, chosen by ExistsDconf in the exports.
PowerManagementSettings* DisablePowerManagement(bool dconf);
void RestorePowerManagement(PowerManagementSettings* record);

}  // namespace detail
}  // namespace brioche
