#include "netagent/agent_records.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <Poco/Crypto/Cipher.h>
#include <Poco/Crypto/CipherFactory.h>
#include <Poco/Crypto/CipherKey.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>
#include <openssl/rand.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bridge/path.h"
#include "netagent/agent_files.h"
#include "netagent/log.h"

#ifndef TW_NETAGENT_DATA_KEY
#define TW_NETAGENT_DATA_KEY "5c81f0e94b27d6a3e0c95f718b4d2e60"
#endif

namespace tw::netagent {

namespace {

// A failure with the code that picks its log level (1: warning).
struct FileFailure : Poco::Exception {
  FileFailure(std::string const& message, int code) : Poco::Exception(message, code) {}
};

struct MissingFile : Poco::Exception {
  explicit MissingFile(std::string const& path) : Poco::Exception(path) {}
};

std::string readWhole(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) throw MissingFile(path);
    throw Poco::FileException(path);
  }
  std::ostringstream text;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.write(buffer, in.gcount());
  return text.str();
}

// The folder of the path exists (a missing file there is "no config").
bool folderExists(std::string const& path) {
  std::string::size_type const slash = path.rfind('/');
  std::string const folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return fs::is_directory(folder);
}

// The file's first element, its "Version" read into the record.
tw::XMLElement readRoot(std::string const& path, tw::XMLDocument const& document, tw::Optional<uint32_t>& version) {
  std::string const text = readWhole(path);
  if (!document.parse(text) || !document.rootElement()) throw FileFailure("Cannot parse xml string.", 0);
  tw::XMLElement const root = document.rootElement();
  uint32_t value = 0;
  if (root.getAttribute("Version", value)) version.set(value);
  return root;
}

// A number element that counts only with a non-empty text.
void readNumber(tw::XMLElement const& root, char const* name, tw::Optional<uint32_t>& field) {
  std::string text;
  if (root.getChildText(name, text) && !text.empty()) field.set(tw::ToUInt(text));
}

std::string notFound(char const* name) { return Poco::format("%s tag is not found.", std::string(name)); }

bool readText(tw::XMLElement const& root, char const* name, tw::Optional<std::string>& field) {
  tw::XMLElement e = root.firstChildElement(name);
  if (!e) return false;
  std::string text;
  e.getText(text);
  field.set(text);
  return true;
}

void writeDocument(std::string const& path, tw::XMLDocument const& document) {
  if (!fs::replace_file_contents(path, document.toString(true))) throw Poco::FileException(path);
  GrantEveryoneAccess(path);
}

std::string nodeName() {
  struct utsname u {};
  return ::uname(&u) == 0 ? std::string(u.nodename) : std::string();
}

}  // namespace

std::string MaskConnectionCode(std::string const& code) {
  if (code.empty()) return code;
  return code.size() > 8 ? code.substr(0, 4) + "****" : std::string("****");
}

// ---------------------------------------------------------------- Connection

ConnectionConfig& ConnectionConfig::instance() {
  static ConnectionConfig config;
  return config;
}

void ConnectionConfig::reset() {
  loaded.set(false);
  Version = {1, false};
  URL = {};
  ConnectionCode = {};
  GroupName = {};
  GroupID = {0, false};
}

bool ConnectionConfig::load(std::string const& path) {
  reset();
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = readRoot(path, document, Version);
    if (!readText(root, "URL", URL) || URL.value.empty()) throw FileFailure(notFound("URL"), 0);
    if (!readText(root, "ConnectionCode", ConnectionCode) || ConnectionCode.value.empty())
      throw FileFailure(notFound("ConnectionCode"), 0);
    readText(root, "GroupName", GroupName);
    readNumber(root, "GroupID", GroupID);
    loaded.set(true);
    return true;
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<Connection> " << e.message() << std::endl;
  }
  return false;
}

bool ConnectionConfig::save(std::string const& path) const {
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = document.addChildElement("Connection");
    root.setAttribute("Version", tw::ToString(Version.value));
    root.addChildElement("URL", URL);
    root.addChildElement("ConnectionCode", ConnectionCode);
    root.addChildElement("GroupName", GroupName);
    root.addChildElement("GroupID", GroupID);
    writeDocument(path, document);
    return true;
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<Connection> " << e.message() << std::endl;
  }
  return false;
}

bool WriteConnectionFile(char const* path, char const* url, char const* connectionCode, char const* groupName,
                         uint32_t groupId) {
  if (!path || !url || !connectionCode || !groupName) return false;
  ConnectionConfig record;
  record.loaded.set(false);
  record.Version.set(1);
  record.URL.set(url);
  record.ConnectionCode.set(connectionCode);
  record.GroupName.set(groupName);
  record.GroupID.set(groupId);
  return record.save(path);
}

// ---------------------------------------------------------------- PC config

PCConfig& PCConfig::instance() {
  static PCConfig config;
  return config;
}

void PCConfig::reset() {
  Version = {1, false};
  PCCode = {};
  ConnectionCode = {};
}

bool PCConfig::load(std::string const& path) {
  reset();
  auto& log = GetLogStream();
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = readRoot(path, document, Version);
    log.information() << "<Config> PC: " << nodeName() << std::endl;
    if (!readText(root, "PCCode", PCCode)) throw FileFailure(notFound("PCCode"), 1);
    log.information() << "<Config> PCCode: " << PCCode.value << std::endl;
    if (!readText(root, "ConnectionCode", ConnectionCode)) throw FileFailure(notFound("ConnectionCode"), 1);
    log.information() << "<Config> ConnectionCode: " << MaskConnectionCode(ConnectionCode.value) << std::endl;
    if (ConnectionCode.value != ConnectionConfig::instance().ConnectionCode.value) {
      if (fs::is_file(path)) fs::remove_file(path);
      throw FileFailure("Connection code is different from Connection file.", 1);
    }
    log.information() << "<Config> Load: " << path << std::endl;
    return true;
  } catch (MissingFile const& e) {
    if (folderExists(path))
      log.information() << "<Config> No config: " << e.message() << std::endl;
    else
      log.error() << "<Config> " << e.message() << std::endl;
  } catch (Poco::Exception const& e) {
    if (e.code() == 1)
      log.warning() << "<Config> " << e.message() << std::endl;
    else
      log.error() << "<Config> " << e.message() << std::endl;
  }
  return false;
}

bool PCConfig::save(std::string const& path) const {
  auto& log = GetLogStream();
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = document.addChildElement("Config");
    root.setAttribute("Version", tw::ToString(Version.value));
    root.addChildElement("PCCode", PCCode);
    root.addChildElement("ConnectionCode", ConnectionCode);
    log.information() << "<Config> PCCode: " << PCCode.value << std::endl;
    log.information() << "<Config> ConnectionCode: " << MaskConnectionCode(ConnectionCode.value) << std::endl;
    writeDocument(path, document);
    log.information() << "<Config> Create: " << path << std::endl;
    return true;
  } catch (Poco::Exception const& e) {
    log.error() << "<Config> " << e.message() << std::endl;
  }
  return false;
}

// ---------------------------------------------------------------- Proxy

std::string const& AgentDataKey() {
  // Never destroyed: the agent's thread may read a proxy file while the
  // process ends.
  static std::string const* const key = new std::string(TW_NETAGENT_DATA_KEY);
  assert(key->size() == 32);
  return *key;
}

Poco::Crypto::Cipher* AgentDataCipher() {
  std::string const& text = AgentDataKey();
  Poco::Crypto::CipherKey::ByteVec const key(text.begin(), text.end());
  Poco::Crypto::CipherKey cipherKey("aes-256-ecb", key, Poco::Crypto::CipherKey::ByteVec());
  return Poco::Crypto::CipherFactory::defaultFactory().createCipher(cipherKey);
}

namespace {

constexpr size_t kPasswordTail = 32;

Poco::Crypto::Cipher* proxyCipher() { return AgentDataCipher(); }

}  // namespace

std::string EncryptProxyPassword(std::string const& password) {
  std::string plain = password;
  unsigned char tail[kPasswordTail];
  if (RAND_bytes(tail, sizeof tail) != 1) throw Poco::IOException("No random bytes for the password.");
  plain.append(reinterpret_cast<char const*>(tail), sizeof tail);
  std::unique_ptr<Poco::Crypto::Cipher> cipher(proxyCipher());
  std::string text = cipher->encryptString(plain, Poco::Crypto::Cipher::ENC_BASE64_NO_LF);
  std::fill(plain.begin(), plain.end(), '\0');
  return text;
}

bool DecryptProxyPassword(std::string const& text, std::string& out) {
  try {
    std::unique_ptr<Poco::Crypto::Cipher> cipher(proxyCipher());
    std::string plain = cipher->decryptString(text, Poco::Crypto::Cipher::ENC_BASE64_NO_LF);
    if (plain.size() > kPasswordTail) out = plain.substr(0, plain.size() - kPasswordTail);
    std::fill(plain.begin(), plain.end(), '\0');
    return true;
  } catch (Poco::Exception const& e) {
    GetLogStream().information() << "<Proxy> " << e.message() << std::endl;
  } catch (std::exception const& e) {
    GetLogStream().information() << "<Proxy> " << e.what() << std::endl;
  }
  return false;
}

ProxyConfig& ProxyConfig::instance() {
  static ProxyConfig config;
  return config;
}

void ProxyConfig::reset() {
  Version = {1, false};
  Host = {};
  Port = {0, false};
  Username = {};
  Password = {};
}

bool ProxyConfig::load(std::string const& path) {
  reset();
  auto& log = GetLogStream();
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = readRoot(path, document, Version);
    readText(root, "Host", Host);
    readNumber(root, "Port", Port);
    readText(root, "Username", Username);
    std::string encrypted;
    root.getChildText("EncryptedPassword", encrypted);
    if (!Username.value.empty() && !encrypted.empty()) {
      std::string plain;
      if (DecryptProxyPassword(encrypted, plain)) Password.set(plain);
    }
  } catch (Poco::Exception const&) {
    log.information() << "<Proxy> No proxy setting." << std::endl;
    return false;
  }
  if (proxyConfigured()) {
    log.information() << "<Proxy> http://" << Host.value << ":" << Port.value << std::endl;
    log.information() << "<Proxy> " << (credentialsConfigured() ? "Credentials have been set." : "No proxy credentials setting.")
                      << std::endl;
  } else {
    log.information() << "<Proxy> No proxy setting." << std::endl;
  }
  return true;
}

bool WriteProxyFile(char const* path, char const* host, uint32_t port, char const* username, char const* password) {
  if (!path) return false;
  try {
    tw::XMLDocument document;
    tw::XMLElement const root = document.addChildElement("Proxy");
    root.setAttribute("Version", "1");
    if (host) root.addChildElement("Host", std::string(host));
    if (port != 0) root.addChildElement("Port", port);
    if (username) root.addChildElement("Username", std::string(username));
    if (password && username && *username) root.addChildElement("EncryptedPassword", EncryptProxyPassword(password));
    writeDocument(path, document);
    return true;
  } catch (Poco::Exception const& e) {
    GetLogStream().error() << "<Proxy> " << e.message() << std::endl;
  }
  return false;
}

}  // namespace tw::netagent
