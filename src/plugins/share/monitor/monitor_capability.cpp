/*
 * Turns an enciphered capability file into a JSON document held for the whole process, and answers
 * questions about single products from it. A first use takes the lock, reads the file, deciphers
 * it, parses it and only then fills the cache; later uses return the cache at once. The same lock
 * guards the cache, the folder override and the copying of entries. It is not recursive, so code
 * holding it must not call a loader.
 */
#include "monitor/monitor_capability.h"

#include <algorithm>
#include <mutex>

#include "bridge/bridge_result.h"
#include "monitor/file_data.h"
#include "monitor/json_values.h"
#include "runtime/decrypt.h"

namespace tw7::monitor {
namespace {

// Serialises the first load (and the tests' reset), so two first uses never
// both write the shared value.
std::mutex& loadLock() {
    static std::mutex lock;
    return lock;
}

Path& pluginsFolderOverride() {
    static Path folder;
    return folder;
}

Path capabilityPath(std::string const& name) {
    Path const& folder = pluginsFolderOverride();
    // An empty override means the regular plug-ins folder. This runs under loadDocument's lock,
    // the one the override is changed under.
    Path const plugins = folder.string().empty() ? Path::pluginsDirectory() : folder;
    return plugins.appendingPathComponent(kCapabilityFolder).appendingPathComponent(name);
}

pocketjson::Value const& loadDocument(pocketjson::Value& cache, std::string const& name) {
    std::lock_guard guard(loadLock());
    if (!cache.isNull()) return cache;
    // Loading into a local first keeps the cache null when the read, the deciphering or the parse
    // throws.
    pocketjson::Value loaded = decryptCapabilityFile(readFileData(capabilityPath(name)), name);
    std::swap(cache, loaded);
    return cache;
}

[[noreturn]] void fail(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

}  // namespace

pocketjson::Value& monitorCapabilityCache() {
    static pocketjson::Value cache;
    return cache;
}

pocketjson::Value const& loadMonitorCapability(pocketjson::Value& cache) {
    return loadDocument(cache, "MonitorCapability");
}

pocketjson::Value& sensorCapabilityCache() {
    static pocketjson::Value cache;
    return cache;
}

pocketjson::Value const& loadSensorCapability(pocketjson::Value& cache) {
    return loadDocument(cache, "SensorCapability");
}

pocketjson::Value decryptCapabilityFile(std::vector<uint8_t> const& bytes, std::string const& keyName) {
    DecryptKey const key = decrypt_key(keyName);
    if (key.key.empty()) fail("Decrypt key is not found.");
    auto const plain = mtk::aes::decrypt_cbc(bytes.data(), bytes.size(), key.key, key.iv);
    if (!plain || plain.value().empty()) fail("Failed to decrypt capability data.");
    std::vector<uint8_t> const& data = plain.value();
    // The text ends at the first zero byte: an object followed by five zeros and "junk" is parsed
    // as the object alone.
    std::string const text(data.begin(), std::find(data.begin(), data.end(), uint8_t(0)));
    // A byte-order mark is skipped; text after the object is not looked at.
    constexpr pocketjson::ParseOption kIgnoreTrailingText(0x02);
    pocketjson::Value parsed;
    if (!pocketjson::parse(parsed, text, kIgnoreTrailingText) || !parsed.isObject())
        fail("Failed to parse capability file.");
    return parsed;
}

pocketjson::Value getProductCapability(std::string const& product) {
    pocketjson::Value const& document = loadMonitorCapability(monitorCapabilityCache());
    // Taken only after the load has returned, because the load locks the same mutex. The document
    // is tested again below since a reset may have emptied it in between.
    std::lock_guard guard(loadLock());
    if (!document.isObject() || !document.hasKey(product)) return {};
    // The copy is made under the lock, so the caller holds a value that a later reset does not
    // touch.
    return json::deepCopy(document[product]);
}

bool hasChromaUpLuminance(pocketjson::Value const& entry) {
    if (!entry.isObject() || !entry.hasKey("chromaUpLuminance")) return false;
    pocketjson::Value const& list = entry["chromaUpLuminance"];
    // The array test matters because size alone could let an object with two members through.
    return list.isArray() && list.size() >= 2;
}

void resetMonitorCapabilityForTesting(Path const& pluginsFolder) {
    std::lock_guard guard(loadLock());
    pluginsFolderOverride() = pluginsFolder;
    monitorCapabilityCache() = pocketjson::Value();
    sensorCapabilityCache() = pocketjson::Value();
}

}  // namespace tw7::monitor
