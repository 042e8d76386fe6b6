// The capability documents: enciphered JSON files in the plug-ins folder
// ("<app id>.capability/MonitorCapability", per product, and
// ".../SensorCapability", per sensor), each deciphered and parsed once per
// process on first use and kept; a failed load leaves nothing behind, so the
// next use tries again. Loads are serialised by one lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "runtime/path.h"

namespace tw7::monitor {

// The name of the folder that holds the capability file.
inline constexpr char kCapabilityFolder[] = "com.tintwise.tw7.capability";

// The process-wide document: null until a load succeeds.
pocketjson::Value& monitorCapabilityCache();
// Loads the cache when it is null and returns it. The file read's errors,
// 500 "InternalError" "Decrypt key is not found.", "Failed to decrypt
// capability data." and "Failed to parse capability file." pass through.
pocketjson::Value const& loadMonitorCapability(pocketjson::Value& cache);
// The same for the sensor capability document.
pocketjson::Value& sensorCapabilityCache();
pocketjson::Value const& loadSensorCapability(pocketjson::Value& cache);
// Deciphers (AES-CBC with the data-file key of the name) and parses the
// file's bytes; the result is always an object.
pocketjson::Value decryptCapabilityFile(std::vector<uint8_t> const& bytes, std::string const& keyName);

// A copy of the product's entry (exact name), or null.
pocketjson::Value getProductCapability(std::string const& product);
// "chromaUpLuminance" is an array of two or more elements.
bool hasChromaUpLuminance(pocketjson::Value const& entry);

// Tests: read the files from this plug-ins folder instead (empty: the
// default), and drop what was loaded.
void resetMonitorCapabilityForTesting(Path const& pluginsFolder);

}  // namespace tw7::monitor
