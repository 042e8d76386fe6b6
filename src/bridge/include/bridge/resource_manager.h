// Registry of native handles that the page refers to by identifier. The
// manager owns every registered handle and releases it through Deleter when
// the identifier is unregistered or the manager is destroyed. The plain
// register_/unregister_ forms take no lock: callers sharing a manager between
// threads use the camel-case forms with `lock` set, or hold mutex() themselves.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/uuid.h"

template <class Handle, class Deleter>
class ResourceManager {
 public:
  ResourceManager() = default;
  ResourceManager(ResourceManager const&) = delete;
  ResourceManager& operator=(ResourceManager const&) = delete;

  // Releases every handle still registered, in identifier order; a release
  // that fails is skipped so the others still happen.
  virtual ~ResourceManager() { release_all(); }

  // Stores the handle under a new identifier and returns it. An identifier
  // that is empty or already taken is never used (that would orphan the
  // handle it replaced); if no fresh one can be had, throws std::runtime_error
  // and the handle stays the caller's.
  std::string register_resource(Handle handle) {
    for (int attempt = 0; attempt < kIdentifierAttempts; ++attempt) {
      std::string id = newIdentifier();
      if (id.empty() || resources_.count(id) != 0) continue;
      resources_.emplace(id, handle);
      return id;
    }
    throw std::runtime_error("No free resource identifier.");
  }

  // Releases and removes the handle of `id`; an unknown identifier is ignored.
  // The entry goes only after the release returned, so a failed release can
  // be retried.
  void unregister_resource(std::string const& id) {
    auto it = resources_.find(id);
    if (it == resources_.end()) return;
    Deleter{}(it->second);
    resources_.erase(it);
  }

  std::string registerResource(Handle handle, bool lock) {
    if (!lock) return register_resource(handle);
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return register_resource(handle);
  }

  void unregisterResource(std::string const& id, bool lock) {
    if (!lock) return unregister_resource(id);
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    unregister_resource(id);
  }

  // The handle of `id`, or nothing. No lock: hold mutex() while the handle is used.
  std::optional<Handle> find(std::string const& id) const {
    auto it = resources_.find(id);
    if (it == resources_.end()) return std::nullopt;
    return it->second;
  }

  std::size_t size() const { return resources_.size(); }
  std::vector<std::string> identifiers() const {
    std::vector<std::string> ids;
    for (auto const& entry : resources_) ids.push_back(entry.first);
    return ids;
  }

  std::recursive_mutex& mutex() const { return mutex_; }

 protected:
  // Source of identifiers; tests replace it to provoke collisions.
  virtual std::string newIdentifier() { return uuid::create(); }

  void release_all() noexcept {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    for (auto& entry : resources_) {
      try {
        Deleter{}(entry.second);
      } catch (...) {
      }
    }
    resources_.clear();
  }

 private:
  static constexpr int kIdentifierAttempts = 16;

  mutable std::recursive_mutex mutex_;
  std::map<std::string, Handle> resources_;
};
