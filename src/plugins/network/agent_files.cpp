#include "agent_files.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <tinyxml2.h>

#include "agent_paths.h"
#include "monitor/file_data.h"
#include "monitor/value_readers.h"
#include "runtime/decrypt.h"
#include "runtime/encrypt.h"
#include "xml/xml_util.h"

namespace tw7::network {
namespace {

constexpr size_t kRandomTail = 32;
constexpr char kDeclaration[] = R"(xml version="1.0" encoding="UTF-8" standalone="no")";

tinyxml2::XMLElement const* parseRoot(tinyxml2::XMLDocument& document, std::string const& text) {
    BridgeCheckXMLError(document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS,
                        "Failed to parse XML string.");
    tinyxml2::XMLElement const* root = document.FirstChildElement();
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    return root;
}

// A new document with the declaration and the root "<name version="1">".
tinyxml2::XMLElement* newRoot(tinyxml2::XMLDocument& document, char const* name) {
    document.InsertEndChild(document.NewDeclaration(kDeclaration));
    tinyxml2::XMLElement* root = document.NewElement(name);
    root->SetAttribute("version", "1");
    document.InsertEndChild(root);
    return root;
}

std::string print(tinyxml2::XMLDocument const& document) {
    xml::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr());
}

std::string text(pocketjson::Value const& object, char const* key) {
    return object.isObject() ? object[key].toString(std::string()) : std::string();
}

bool has(pocketjson::Value const& object, char const* key) { return object.isObject() && object.hasKey(key); }

// The element's text when it has a non-empty one.
void readOptionalText(tinyxml2::XMLElement const* root, char const* name, char const* key, pocketjson::Value& out) {
    char const* value = xml::elementText(root->FirstChildElement(name));
    if (value && *value) out[key] = std::string(value);
}

std::vector<uint8_t> randomTail() {
    // Eight 32-bit draws, each least significant byte first.
    std::vector<uint8_t> bytes;
    bytes.reserve(kRandomTail);
    for (size_t i = 0; i < kRandomTail / 4; ++i) {
        uint32_t draw = 0;
        ssize_t got = -1;
        do {
            got = ::getrandom(&draw, sizeof draw, 0);
        } while (got < 0 && errno == EINTR);
        if (got != static_cast<ssize_t>(sizeof draw))
            throw BridgeResultError(BridgeStatusInternalError, "InternalError", "No random bytes available.");
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(draw >> (8 * b)));
    }
    return bytes;
}

void wipe(std::vector<uint8_t>& bytes) {
    volatile uint8_t* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

void writeAgentFile(char const* name, std::string const& content) {
    writeOwnerOnlyFileData(agentFile(name), std::vector<uint8_t>(content.begin(), content.end()));
}

pocketjson::Value readAgentFile(Path const& path, pocketjson::Value (*convert)(std::string const&)) {
    // Only a missing file reads as none; a folder or a device is a file
    // that cannot be read, and says so.
    if (!fs::exists(path)) return pocketjson::Value();
    return convert(readTextFile(path));
}

}  // namespace

pocketjson::Value connectionFromXml(std::string const& text) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement const* root = parseRoot(document, text);
    pocketjson::Value out(pocketjson::Type::Object);
    out["url"] = xml::XmlUtil::getStringValue("URL", root);
    out["connectionCode"] = xml::XmlUtil::getStringValue("ConnectionCode", root);
    readOptionalText(root, "GroupID", "groupID", out);
    readOptionalText(root, "GroupName", "groupName", out);
    return out;
}

std::string connectionToXml(pocketjson::Value const& connection) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = newRoot(document, "Connection");
    xml::addTextElement(root, "URL", text(connection, "url"));
    xml::addTextElement(root, "ConnectionCode", text(connection, "connectionCode"));
    if (std::string const name = text(connection, "groupName"); !name.empty())
        xml::addTextElement(root, "GroupName", name);
    if (std::string const id = text(connection, "groupID"); !id.empty()) xml::addTextElement(root, "GroupID", id);
    return print(document);
}

std::string encryptProxyPassword(std::string const& password) {
    std::vector<uint8_t> plain(password.begin(), std::find(password.begin(), password.end(), '\0'));
    std::vector<uint8_t> const tail = randomTail();
    plain.insert(plain.end(), tail.begin(), tail.end());
    std::vector<uint8_t> cipher = mtk::aes::encrypt(plain, decrypt_key("ProxyFile"), "ecb");
    wipe(plain);
    return base64Encode(cipher);
}

bool decryptProxyPassword(std::string const& text, std::string& password) {
    std::vector<uint8_t> const cipher = base64Decode(text);
    DecryptKey const key = decrypt_key("ProxyFile");
    auto plain = mtk::aes::decrypt_ecb(cipher.data(), cipher.size(), key.key);
    if (!plain.ok()) return false;
    std::vector<uint8_t> bytes = std::move(plain).value();
    bool const enough = bytes.size() > kRandomTail;
    if (enough) password.assign(bytes.begin(), bytes.end() - kRandomTail);
    wipe(bytes);
    return enough;
}

pocketjson::Value proxyFromXml(std::string const& text) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement const* root = parseRoot(document, text);
    pocketjson::Value out(pocketjson::Type::Object);
    out["host"] = xml::XmlUtil::getStringValue("Host", root);
    out["port"] = xml::XmlUtil::getStringValue("Port", root);
    // An element without text (a failed enciphering leaves one) gives no key.
    if (char const* user = xml::elementText(root->FirstChildElement("Username"))) out["userName"] = std::string(user);
    if (char const* encrypted = xml::elementText(root->FirstChildElement("EncryptedPassword"))) {
        std::string password;
        if (decryptProxyPassword(encrypted, password)) out["password"] = password;
    }
    return out;
}

std::string proxyToXml(pocketjson::Value const& proxy) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = newRoot(document, "Proxy");
    xml::addTextElement(root, "Host", text(proxy, "host"));
    xml::addTextElement(root, "Port", text(proxy, "port"));
    if (has(proxy, "userName") && has(proxy, "password")) {
        if (std::string const user = text(proxy, "userName"); !user.empty()) xml::addTextElement(root, "Username", user);
        if (std::string const password = text(proxy, "password"); !password.empty())
            xml::addTextElement(root, "EncryptedPassword", encryptProxyPassword(password));
    }
    return print(document);
}

}  // namespace tw7::network

namespace tw7::bridge {

using namespace tw7::network;

BridgeResult TWNetwork_ConnectionFile::Get(BridgeData const& request) {
    Path path = agentFile(kConnectionFileName);
    if (request.query.isObject() && request.query.hasKey("filePath")) {
        pocketjson::Value const& file = request.query["filePath"];
        if (!file.isString())
            throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "filePath must be string.");
        path = requestPath(file.toString(), "filePath is invalid.");
    }
    return BridgeResultOK(readAgentFile(path, connectionFromXml));
}

BridgeResult TWNetwork_ConnectionFile::Put(BridgeData const& request) {
    writeAgentFile(kConnectionFileName, connectionToXml(request.data));
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult TWNetwork_ConnectionFile::Delete(BridgeData const&) {
    if (!remove_file(agentFile(kConnectionFileName)))
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to delete connection xml file.");
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult TWNetwork_ProxyFile::Get(BridgeData const&) {
    return BridgeResultOK(readAgentFile(agentFile(kProxyFileName), proxyFromXml));
}

BridgeResult TWNetwork_ProxyFile::Put(BridgeData const& request) {
    writeAgentFile(kProxyFileName, proxyToXml(request.data));
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult TWNetwork_ProxyFile::Delete(BridgeData const&) {
    if (!remove_file(agentFile(kProxyFileName)))
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to delete proxy xml file.");
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
