// The sensor table: every open sensor of the process under a random sensor
// identifier, ordered by identifier, guarded by one recursive mutex that other
// libraries may hold across calls (HoneyLockSensors). Functions marked
// "caller holds" expect the mutex locked by the calling thread.
//
// Handles lent to other libraries (SensorControlGetHandleForID with an out
// pointer) are counted until they are given back (SensorControlReleaseHandle);
// a lent handle whose entry goes away is closed when the last lender gives it
// back, so it is never closed under a measurement in progress. A handle that
// another entry still holds is not closed either.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace brioche::device {

struct SensorHandle {
  void* deviceHandle = nullptr;  // null while a built-in sensor waits for its monitor
  std::string serial;            // monitor of a built-in sensor; empty otherwise
  std::string product;
};

class SensorCache {
 public:
  using Map = std::map<std::string, SensorHandle>;

  static SensorCache& Instance();
  std::recursive_mutex& mutex() { return m_mutex; }

  // Caller holds. A new identifier for the handle.
  std::string registerHandle(void* handle);
  std::string registerHandle(void* handle, std::string const& serial, std::string const& product);
  // Caller holds. Drops the entry; the handle is not closed.
  void unregisterHandle(std::string const& id);
  // Locks for the lookup. Null when there is no entry or it holds no handle.
  void* handle(std::string const& id);
  // Locks. The first identifier in key order holding the handle, or "".
  std::string idForHandle(void* handle);
  // Caller holds.
  Map& handles() { return m_handles; }
  // Caller holds. Drops every entry and closes their handles (see closeWhenFree).
  void clear();
  // Caller holds. Closes the handle unless an entry still holds it or it is
  // lent; a lent one is closed when it comes back.
  void closeWhenFree(void* handle);

  // Locks. The handle of the identifier, counted as lent when found.
  void* lend(std::string const& id);
  // Locks. Ends one loan; false when the handle was not lent.
  bool giveBack(void* handle);

  ~SensorCache();

 private:
  SensorCache() = default;
  bool heldByEntry(void* handle) const;
  static void close(void* handle);

  std::recursive_mutex m_mutex;
  Map m_handles;
  std::map<void*, int> m_lent;
  std::set<void*> m_closeOnReturn;
};

}  // namespace brioche::device
