#include "runtime/dynamic_library.h"

#include <bridgehelper/bridge_helper.h>

#include <cstdint>
#include <vector>

namespace tw7 {

namespace {

using ResourceExport = uint32_t (*)(char const*, char const*, char const*, char const*);

pocketjson::Value failedCall() {
    pocketjson::Value answer;
    answer["statuscode"] = 500;
    answer["data"]["error"]["name"] = "InternalError";
    answer["data"]["error"]["message"] = "Failed to invoke method.";
    return answer;
}

}  // namespace

bool DynamicLibrary::load(Path const& path) { return ::DynamicLibrary::load(fs::Path(Utf8ToAnsi(path.string()))); }

std::string monitorKey(std::string const& serial, std::string const& product) { return product + "#" + serial; }

BridgeLibrary::BridgeLibrary() {
    status_["mainWindowExists"] = false;
    status_["monitor"] = pocketjson::Value();
    status_["window"] = pocketjson::Value();
    status_["function"] = pocketjson::Value();
}

// Suppressors first, then cache and status; the library goes last (base).
BridgeLibrary::~BridgeLibrary() {
    monitorSuppressor_.reset();
    panelSaverSuppressors_.clear();
}

pocketjson::Value BridgeLibrary::call(std::string const& name, pocketjson::Value const& settings,
                                      pocketjson::Value const& params, pocketjson::Value const& query,
                                      pocketjson::Value const& data) const {
    auto const resource = function<ResourceExport>(name.c_str());
    if (resource == nullptr) return failedCall();
    std::string const texts[4] = {settings.serialize(0), params.serialize(0), query.serialize(0), data.serialize(0)};
    uint32_t const id = resource(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str());

    size_t length = 0;
    int32_t const status = BridgeHelperGetResponse(id, nullptr, &length);
    pocketjson::Value answer;
    answer["statuscode"] = status;
    if (length != 0) {
        std::vector<char> buffer(length, '\0');
        BridgeHelperGetResponse(id, buffer.data(), &length);
        std::string const text(buffer.data());
        pocketjson::Value parsed;
        if (pocketjson::parse(parsed, text, 0))
            answer["data"] = parsed;
        else
            answer["data"] = text;
    }
    return answer;
}

BridgeLibrary& BridgeLibrary::shared() {
    static BridgeLibrary instance;
    return instance;
}

pocketjson::Value BridgeLibrary::updateApplicationStatus(pocketjson::Value const& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool const before = status_["mainWindowExists"].toBool(false);
    status_.merge(report);
    bool const after = status_["mainWindowExists"].toBool(before);
    if (before != after) cache_.clear();
    return pocketjson::parse(status_.serialize(0), 0);
}

pocketjson::Value BridgeLibrary::applicationStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pocketjson::parse(status_.serialize(0), 0);  // a copy the caller may change freely
}

pocketjson::Value BridgeLibrary::monitorCache() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pocketjson::parse(cache_.serialize(0), 0);
}

void BridgeLibrary::setMonitorCacheValue(std::string const& key, pocketjson::Value const& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_[key] = value;
}

void BridgeLibrary::withMonitorCache(std::function<void(pocketjson::Value&)> const& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    work(cache_);
}

std::shared_ptr<PanelSaverSuppressor> BridgeLibrary::panelSaverSuppressor(std::string const& serial,
                                                                          std::string const& product) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto const found = panelSaverSuppressors_.find(monitorKey(serial, product));
    return found == panelSaverSuppressors_.end() ? nullptr : found->second;
}

std::shared_ptr<PanelSaverSuppressor> BridgeLibrary::addPanelSaverSuppressor(std::string const& serial,
                                                                             std::string const& product) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& entry = panelSaverSuppressors_[monitorKey(serial, product)];
    if (!entry) entry = std::make_shared<PanelSaverSuppressor>(serial, product);
    return entry;
}

void BridgeLibrary::removePanelSaverSuppressor(std::string const& serial, std::string const& product) {
    std::lock_guard<std::mutex> lock(mutex_);
    panelSaverSuppressors_.erase(monitorKey(serial, product));
}

void BridgeLibrary::setMonitorSuppressor(std::unique_ptr<MonitorSuppressor> record) {
    std::lock_guard<std::mutex> lock(mutex_);
    monitorSuppressor_ = std::move(record);
}

bool BridgeLibrary::hasMonitorSuppressor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return monitorSuppressor_ != nullptr;
}

void BridgeLibrary::releaseMonitorSuppressor() {
    std::lock_guard<std::mutex> lock(mutex_);
    monitorSuppressor_.reset();
}

}  // namespace tw7
