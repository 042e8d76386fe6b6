#include "handle_table.h"

#include <climits>
#include <map>
#include <mutex>

namespace iccwrap {
namespace {

struct Table {
  std::mutex lock;
  std::map<int32_t, std::unique_ptr<CIccProfile>> profiles;
  int32_t next = 1;
};

// Destroyed at unload, which closes every profile still open.
Table& table() {
  static Table t;
  return t;
}

}  // namespace

bool registerProfile(std::unique_ptr<CIccProfile> profile, int32_t& handle) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  // The last number is never handed out, so the counter cannot wrap into
  // negative or reused handles.
  if (!profile || t.next == INT32_MAX) return false;
  handle = t.next++;
  t.profiles.emplace(handle, std::move(profile));
  return true;
}

CIccProfile* findProfile(int32_t handle) {
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.profiles.find(handle);
  return it == t.profiles.end() ? nullptr : it->second.get();
}

bool closeProfile(int32_t handle) {
  std::unique_ptr<CIccProfile> doomed;
  Table& t = table();
  std::lock_guard guard(t.lock);
  auto it = t.profiles.find(handle);
  if (it == t.profiles.end()) return false;
  doomed = std::move(it->second);
  t.profiles.erase(it);
  return true;
}

void closeAllProfiles() {
  Table& t = table();
  std::lock_guard guard(t.lock);
  t.profiles.clear();  // std::map destroys in handle order
  t.next = 1;
}

}  // namespace iccwrap
