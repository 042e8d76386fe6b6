/*
 * Tracks open handles in three structures under one recursive mutex: entries by identifier, loan
 * counts by handle, and handles whose close is put off. Lending looks up an identifier and raises
 * the count of its handle. closeWhenFree leaves a lent handle to the giveBack that ends its last
 * loan.
 */
#include "sensor_cache.h"

#include <vector>

#include "bridge/uuid.h"
#include "libgaugedevice.h"

namespace brioche::device {

SensorCache& SensorCache::Instance() {
  static SensorCache instance;
  return instance;
}

SensorCache::~SensorCache() {
  std::lock_guard guard(m_mutex);
  // The library is going away: nobody can give a loan back any more.
  m_lent.clear();
  // With the loan counts gone, closeWhenFree closes these handles at once instead of putting them
  // off.
  clear();
  for (void* h : m_closeOnReturn) close(h);
  m_closeOnReturn.clear();
}

std::string SensorCache::registerHandle(void* handle) { return registerHandle(handle, "", ""); }

std::string SensorCache::registerHandle(void* handle, std::string const& serial, std::string const& product) {
  std::string id = uuid::create();
  while (m_handles.count(id)) id = uuid::create();
  m_handles[id] = SensorHandle{handle, serial, product};
  return id;
}

void SensorCache::unregisterHandle(std::string const& id) { m_handles.erase(id); }

void* SensorCache::handle(std::string const& id) {
  std::lock_guard guard(m_mutex);
  auto found = m_handles.find(id);
  return found == m_handles.end() ? nullptr : found->second.deviceHandle;
}

std::string SensorCache::idForHandle(void* handle) {
  std::lock_guard guard(m_mutex);
  for (auto const& [id, entry] : m_handles)
    if (entry.deviceHandle == handle) return id;
  return "";
}

void SensorCache::clear() {
  std::vector<void*> handles;
  for (auto const& [id, entry] : m_handles) handles.push_back(entry.deviceHandle);
  // Emptied before the closing loop: closeWhenFree skips a handle that an entry still holds, so
  // with a full map nothing would be closed.
  m_handles.clear();
  for (void* h : handles) closeWhenFree(h);
}

bool SensorCache::heldByEntry(void* handle) const {
  for (auto const& [id, entry] : m_handles)
    if (entry.deviceHandle == handle) return true;
  return false;
}

void SensorCache::closeWhenFree(void* handle) {
  if (!handle || heldByEntry(handle)) return;
  if (m_lent.count(handle)) {
    m_closeOnReturn.insert(handle);
    return;
  }
  close(handle);
}

void SensorCache::close(void* handle) {
  GDHandle copy = static_cast<GDHandle>(handle);
  GDClose(&copy);
}

void* SensorCache::lend(std::string const& id) {
  std::lock_guard guard(m_mutex);
  // Locks the mutex a second time on this thread, which is why it has to be recursive.
  void* h = handle(id);
  if (h) ++m_lent[h];
  return h;
}

bool SensorCache::giveBack(void* handle) {
  std::lock_guard guard(m_mutex);
  auto found = m_lent.find(handle);
  if (found == m_lent.end()) return false;
  if (--found->second == 0) {
    m_lent.erase(found);
    // The handle may have been registered again while on loan; the put-off close is then dropped
    // and the entry keeps it.
    if (m_closeOnReturn.erase(handle) && !heldByEntry(handle)) close(handle);
  }
  return true;
}

}  // namespace brioche::device
