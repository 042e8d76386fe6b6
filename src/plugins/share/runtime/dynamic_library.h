// Libraries loaded at run time by path, and resource calls into them on the
// caller's own thread. tw7::DynamicLibrary is the bridge framework's loader
// with the plug-ins' path type; tw7::BridgeLibrary adds a resource call by
// export name whose answer is collected from the bridge helper. The core
// plug-in keeps one process-wide BridgeLibrary (shared()) for the data-store
// bridge; the same object holds what its resources share between calls: the
// page's application status, a monitor cache and the suppressor objects. Its
// creation is thread-safe, and a mutex guards the shared state, since
// resource exports run on several threads at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/dynamic_library.h"
#include "runtime/path.h"

namespace tw7 {

class DynamicLibrary : public ::DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() override = default;

    // True when a module is loaded after the call; a loaded module is kept
    // whatever the path.
    virtual bool load(Path const& path);
    // The function of that name, or null (also when nothing is loaded).
    template <class F>
    F function(char const* name) const {
        return reinterpret_cast<F>(symbol(name));
    }
};

// Per-monitor object of the core plug-in's panel-saver suppress resource.
class PanelSaverSuppressor {
public:
    PanelSaverSuppressor(std::string serial, std::string product)
        : serial(std::move(serial)), product(std::move(product)) {}
    virtual ~PanelSaverSuppressor() = default;

    std::string const serial;
    std::string const product;
};

// The record the core plug-in's monitor-suppress resource keeps.
struct MonitorSuppressor {
    std::string serial;
    std::string product;
    pocketjson::Value value;
};

// product + "#" + serial
std::string monitorKey(std::string const& serial, std::string const& product);

class BridgeLibrary : public DynamicLibrary {
public:
    BridgeLibrary();
    ~BridgeLibrary() override;

    // Calls the resource export with the four values as compact texts and
    // answers {"statuscode": <status>, "data": <the answer>}; "data" is
    // missing when no answer was stored, and holds the raw text as a JSON
    // string when the stored text is no JSON. Without the library or the
    // export: 500 with {"error": {"name": "InternalError", "message": "Failed
    // to invoke method."}}, and nothing is called.
    pocketjson::Value call(std::string const& name, pocketjson::Value const& settings,
                           pocketjson::Value const& params, pocketjson::Value const& query,
                           pocketjson::Value const& data) const;

    static BridgeLibrary& shared();

    // Merges the page's status report; the monitor cache is dropped whenever
    // "mainWindowExists" changes. Answers a copy of the status after the merge.
    pocketjson::Value updateApplicationStatus(pocketjson::Value const& report);
    pocketjson::Value applicationStatus() const;

    // The monitor cache, read and changed under the lock.
    pocketjson::Value monitorCache() const;
    void setMonitorCacheValue(std::string const& key, pocketjson::Value const& value);
    // Runs work on the cache itself under the lock, so a caller reads or
    // changes one entry without copying the whole cache. Values enter and
    // leave it only as deep copies; work must not call back into this object.
    void withMonitorCache(std::function<void(pocketjson::Value&)> const& work);

    std::shared_ptr<PanelSaverSuppressor> panelSaverSuppressor(std::string const& serial,
                                                               std::string const& product) const;
    std::shared_ptr<PanelSaverSuppressor> addPanelSaverSuppressor(std::string const& serial,
                                                                  std::string const& product);
    void removePanelSaverSuppressor(std::string const& serial, std::string const& product);

    void setMonitorSuppressor(std::unique_ptr<MonitorSuppressor> record);
    bool hasMonitorSuppressor() const;
    void releaseMonitorSuppressor();

private:
    mutable std::mutex mutex_;
    pocketjson::Value status_;
    pocketjson::Value cache_;
    std::unique_ptr<MonitorSuppressor> monitorSuppressor_;
    std::map<std::string, std::shared_ptr<PanelSaverSuppressor>> panelSaverSuppressors_;
};

}  // namespace tw7
