// The agent's small process-wide records filled from its own files:
// "Connection.xml" (server address, connection code, group), "config.xml"
// (the PC code the server gave this PC) and "Proxy.xml" (proxy and its
// credentials, the password enciphered). Readers start from the defaults;
// writers replace a file only once its new content is whole.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/xml.h"
#include "netagent/export.h"

namespace Poco::Crypto {
class Cipher;
}

namespace tw::netagent {

class ConnectionConfig {
public:
  static ConnectionConfig& instance();
  ConnectionConfig() { reset(); }

  void reset();
  // True when the file was read completely (URL and ConnectionCode given).
  bool load(std::string const& path);
  bool save(std::string const& path) const;

  tw::Optional<bool> loaded;
  tw::Optional<uint32_t> Version;
  tw::Optional<std::string> URL;
  tw::Optional<std::string> ConnectionCode;
  tw::Optional<std::string> GroupName;
  tw::Optional<uint32_t> GroupID;
};

class PCConfig {
public:
  static PCConfig& instance();
  PCConfig() { reset(); }

  void reset();
  // True when read and its connection code equals the connection record's;
  // a file with another code is deleted so that the PC registers again.
  bool load(std::string const& path);
  bool save(std::string const& path) const;

  tw::Optional<uint32_t> Version;
  tw::Optional<std::string> PCCode;
  tw::Optional<std::string> ConnectionCode;
};

class ProxyConfig {
public:
  static ProxyConfig& instance();
  ProxyConfig() { reset(); }

  void reset();
  // True when the file was read; a missing or malformed file leaves no proxy.
  bool load(std::string const& path);

  bool proxyConfigured() const { return !Host.value.empty() && Port.value != 0; }
  bool credentialsConfigured() const { return !Username.value.empty() && !Password.value.empty(); }

  tw::Optional<uint32_t> Version;
  tw::Optional<std::string> Host;
  tw::Optional<uint32_t> Port;
  tw::Optional<std::string> Username;
  tw::Optional<std::string> Password;  // deciphered
};

// The key text of the password cipher and the stored-data copies: 32
// characters whose bytes are the key. A build setting; never logged.
std::string const& AgentDataKey();
// A new AES-256-ECB cipher under that key; the caller owns it.
Poco::Crypto::Cipher* AgentDataCipher();

// Base64 of AES-256-ECB over the password followed by 32 random bytes.
std::string EncryptProxyPassword(std::string const& password);
// The password of an "EncryptedPassword" text; false (logged) when the text
// cannot be deciphered, `out` then unchanged.
bool DecryptProxyPassword(std::string const& text, std::string& out);

// Host files for a host that sets the agent up; the process-wide records are
// not touched. True only when the file was written.
TW_NETAGENT_API bool WriteConnectionFile(char const* path, char const* url, char const* connectionCode,
                                         char const* groupName, uint32_t groupId);
TW_NETAGENT_API bool WriteProxyFile(char const* path, char const* host, uint32_t port, char const* username,
                                    char const* password);

// Masks a connection code for the log: its first four characters, then "*".
std::string MaskConnectionCode(std::string const& code);

}  // namespace tw::netagent
