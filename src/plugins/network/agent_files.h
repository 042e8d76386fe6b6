// The agent's connection file ("Connection.xml") and proxy file
// ("Proxy.xml") as the page sees them, and the two resources that read,
// write and delete them. Both files are replaced through a temporary file
// and are readable by their owner only: they hold the connection code and
// the proxy credentials.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "network_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::network {

// File text to the page's object; 500 "XMLError" for a document without a
// root or without the required elements.
pocketjson::Value connectionFromXml(std::string const& text);
// The page's object to the file text (declaration first, two-blank indent).
std::string connectionToXml(pocketjson::Value const& connection);

pocketjson::Value proxyFromXml(std::string const& text);
// The password is enciphered with a fresh random tail on every call.
std::string proxyToXml(pocketjson::Value const& proxy);

// "EncryptedPassword" in both directions (Base64 of AES-256 ECB over the
// password and 32 random bytes); false when the text does not decipher to
// more than the random tail.
std::string encryptProxyPassword(std::string const& password);
bool decryptProxyPassword(std::string const& text, std::string& password);

}  // namespace tw7::network

namespace tw7::bridge {

class TWNetwork_ConnectionFile final : public LoggableBridgeTemplate<TWNetworkLogger> {
public:
    TWNetwork_ConnectionFile() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/TWNetwork/ConnectionFile") {}
    BridgeResult Get(BridgeData const& request) override;
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

class TWNetwork_ProxyFile final : public LoggableBridgeTemplate<TWNetworkLogger> {
public:
    TWNetwork_ProxyFile() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/TWNetwork/ProxyFile") {}
    BridgeResult Get(BridgeData const& request) override;
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace tw7::bridge
