// Where the machine-wide named locks of the inter-process services live, for
// the named mutexes and for other parts of the system that keep a lock of
// their own there (for example the lock another colour application watches).
// C++ only, linked statically into each user: not part of the library's
// exported interface.
//
// The machine-wide folder is <root>/tintwise-locks, root /run/lock where
// every account may write there (sticky and open to all, as Debian makes it)
// or where the system made our folder there for all, else /tmp. The choice
// follows no per-user setting, so every account, session and service unit
// (whatever its TMPDIR or private /tmp) locks the same files. The packages
// have the system make the folder, owned by root, so that no account owns it
// and could empty it of others' locks.
#pragma once

#include <string>

namespace mmlock {

// Tests point the root at a folder of their own. Never set it for the
// program or the agent: processes with different values no longer exclude
// each other.
inline constexpr char kLockRootSetting[] = "TINTWISE_LOCK_DIR";

// The root of the machine-wide folder.
std::string machineLockRoot();
// The root the machine-wide folder takes when the system's lock folder is
// `candidate`: the candidate when it is a folder whose mode is 1777
// (sticky, open to all) or holds a tintwise-locks folder of root's of that
// mode, else /tmp.
std::string machineLockRootGiven(std::string const& candidate);
// Folder of the lock files of a name's namespace: names beginning "Global\\"
// share the machine-wide folder across accounts; other names use the user's
// runtime folder ($XDG_RUNTIME_DIR, else the machine-wide folder).
std::string lockFolderFor(std::string const& name);
// The lock file's name inside that folder: the name without its namespace,
// every byte outside [A-Za-z0-9._-] written as %XX, so product and serial
// texts can never leave the folder.
std::string lockFileNameFor(std::string const& name);
// The lock file of a name, with its folder made (sticky and open to every
// account when machine-wide) or checked (a real folder, not a planted link,
// that others cannot empty); empty when the folder cannot be had.
std::string preparedLockFilePath(std::string const& name);
// Whether an opened lock file may serve: a regular file. One of our own is
// made readable by every account, so others can wait on it.
bool usableLockFile(int fd);

}  // namespace mmlock
