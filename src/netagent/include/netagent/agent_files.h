// The agent's data folder, access to its shared files and the thread-id
// prefix of worker-side log lines.
#pragma once

#include <string>

namespace tw::netagent {

// The common application-data folder + "/Mirelo/Tintwise NetAgent" (both
// levels created when asked); "" when that folder cannot be had.
std::string GetAgentDataFolder(bool create);
// Lets every user of the PC read the file and keeps it writable by its owner
// only; true when that succeeded.
bool GrantEveryoneAccess(std::string const& path);
std::string RemoveLineBreaks(std::string const& text);
// "[Thread_ID: <id>] " + the text (its line breaks removed when asked).
std::string WithThreadIdPrefix(std::string const& text, bool removeLineBreaks);
// The calling thread's system id.
long CurrentThreadId();

}  // namespace tw::netagent

namespace tw::netagent::device {

// "YYYY-MM-DD hh:mm:00"
std::string FormatMinuteDateTime(int year, int month, int day, int hour, int minute);

}  // namespace tw::netagent::device
