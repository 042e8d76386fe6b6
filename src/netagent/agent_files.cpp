#include "netagent/agent_files.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <Poco/Format.h>

#include "bridge/path.h"

namespace tw::netagent {

std::string GetAgentDataFolder(bool create) {
  std::string folder = fs::common_application_data_directory().string();
  if (folder.empty()) return {};
  if (create) ::mkdir(folder.c_str(), 0755);
  folder += "/Mirelo";
  if (create) ::mkdir(folder.c_str(), 0755);
  folder += "/Tintwise NetAgent";
  if (create) ::mkdir(folder.c_str(), 0755);
  return folder;
}

bool GrantEveryoneAccess(std::string const& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode |= S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
  mode &= ~mode_t(S_IWGRP | S_IWOTH);
  return ::chmod(path.c_str(), mode) == 0;
}

std::string RemoveLineBreaks(std::string const& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

std::string WithThreadIdPrefix(std::string const& text, bool removeLineBreaks) {
  return "[Thread_ID: " + std::to_string(CurrentThreadId()) + "] " + (removeLineBreaks ? RemoveLineBreaks(text) : text);
}

}  // namespace tw::netagent

namespace tw::netagent::device {

std::string FormatMinuteDateTime(int year, int month, int day, int hour, int minute) {
  return Poco::format("%04d-%02d-%02d %02d:%02d:00", year, month, day, hour, minute);
}

}  // namespace tw::netagent::device
