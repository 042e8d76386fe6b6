/*
 * Carries a monitor's configuration to an enciphered file and back, as the PUT and GET of one
 * bridge resource. Put joins the request's modes and policy with what the monitor itself reports,
 * completes and checks the document, and only then enciphers and writes it. Get deciphers the file
 * as JSON or, failing that, as hexadecimal text of XML, puts in the importing monitor's serial,
 * fills in a missing EVN priority and runs the same checks. Listed models get a gamut check on
 * top, on import only. Both directions depend on the same key name and on filling in the
 * schedule's minute before the document is validated.
 */
#include "configuration_file.h"

#include "bridge/request_text.h"

#include <sstream>

#include <pocketjson/parser.h>
#include <pocketjson/serializer.h>
#include <tinyxml2.h>

#include "bridge/bridge_result.h"
#include "model/target_export.h"
#include "monitor/colour_modes.h"
#include "monitor/file_data.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/mode_availability.h"
#include "monitor/monitor_queries.h"
#include "configuration_document.h"
#include "libmmc_queries.h"
#include "resources.h"
#include "runtime/decrypt.h"
#include "runtime/encrypt.h"
#include "runtime/mm_error.h"
#include "xml/monitor_configuration.h"
#include "xml/xml_util.h"

namespace tw7 {

std::vector<uint8_t> stringToBytes(std::string const& text) {
    std::string::size_type const end = text.find('\0');
    // npos is no distance that may be added to begin(), so a text without a NUL needs its own
    // branch.
    return std::vector<uint8_t>(text.begin(), end == std::string::npos ? text.end() : text.begin() + end);
}

std::vector<uint8_t> hexStringToBytes(std::string const& text) {
    std::vector<uint8_t> bytes;
    if (text.size() < 2) return bytes;
    bytes.reserve(text.size() / 2);
    for (std::string::size_type i = 0; i + 1 < text.size(); i += 2) {
        // Each pair gets a stream of its own. On a shared one the error state of a failed read
        // would stay and spoil the pairs after it; this way "zz10" gives 00 and then 10.
        std::istringstream pair(text.substr(i, 2));
        int value = 0;
        pair >> std::hex >> value;  // a failed read leaves 0
        // A sign is part of what the stream reads, so "-1" arrives as -1 and its low 8 bits give
        // ff.
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    }
    return bytes;
}

namespace monitorConfigExportImport {
namespace {

// Reading and writing both ask for the key by this name. Under another name, files already
// exported could no longer be deciphered.
constexpr char kKeyName[] = "MonitorConfigurationFile";
constexpr char kFileUri[] = "/MonitorConfigurationFile";

// Deciphered and unpadded; no bytes when that fails.
std::vector<uint8_t> decipher(std::vector<uint8_t> const& bytes) {
    DecryptKey const key = decrypt_key(kKeyName);
    auto result = mtk::aes::decrypt_ecb(bytes.data(), bytes.size(), key.key);
    // A failure is not raised here, because a file that does not decipher may still be of the
    // older form. The empty result fails the JSON parse, and in parseOlderForm it ends as an XML
    // error.
    return result.ok() ? std::move(result).value() : std::vector<uint8_t>();
}

// Any JSON value counts as read, even an array such as [1,2]; its shape is left to the later
// checks. On failure the document is left as it was, so the caller can try the other form.
bool parseCurrentForm(std::vector<uint8_t> const& plain, pocketjson::Value& document) {
    // A comma before a closing bracket is accepted, text after the value ignored.
    pocketjson::ParseOption const relaxed(0x01 | 0x02);
    pocketjson::Value parsed;
    if (!pocketjson::parse(parsed, std::string(plain.begin(), plain.end()), relaxed)) return false;
    document = parsed;
    return true;
}

pocketjson::Value parseOlderForm(std::string const& path, std::string const& serial, std::string const& product) {
    // The file is read again, this time as text: its characters are hexadecimal digits, which must
    // become bytes before they can be deciphered.
    std::vector<uint8_t> const plain = decipher(hexStringToBytes(readTextFile(Path(path))));
    std::string const xml = std::string(plain.begin(), plain.end()).c_str();  // up to the first NUL
    tinyxml2::XMLDocument doc;
    // The empty text stands for a failed decipher, so it is turned away before the parser sees it
    // and answers the same error as broken XML.
    BridgeCheckXMLError(!xml.empty() && doc.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS,
                             "Failed to parse XML string.");
    tinyxml2::XMLElement const* root = doc.FirstChildElement();
    // A text holding only a declaration and a comment parses without error yet has no element.
    BridgeCheckXMLError(root != nullptr, "Root element is not existed.");
    pocketjson::Value document;
    xml::readMonitorConfiguration(document, serial, product, root, xml::TargetReading::Imported);
    return document;
}

// A copy of a mode's emulation without what belongs to this monitor only.
pocketjson::Value exportedEmulation(pocketjson::Value const& source) {
    pocketjson::Value emulation = json::deepCopy(source);  // erase changes shared containers
    emulation.erase("id");
    emulation.erase("lutIndex");
    emulation.erase("lutData");
    return emulation;
}

// Name and enabled state come from the monitor by index, target and emulation from the request, so
// the index must be the mode's position in the request's list. A mode that is no object, such as
// 5, gives just name and enabled state.
pocketjson::Value colorModeSetting(std::string const& serial, std::string const& product, int32_t index,
                                   pocketjson::Value const& mode) {
    pocketjson::Value setting(pocketjson::Type::Object);
    setting["name"] = monitor::getModeName(serial, product, index);
    setting["enabled"] = monitor::isModeEnabled(serial, product, index);
    if (mode.hasKey("target")) {
        // The target is cleared on a copy of its own, since the plain one would share its
        // containers with the request.
        pocketjson::Value target = json::deepCopy(mode["target"]);
        json::clearTargetForExport(target);
        setting["target"] = target;
    }
    if (mode.hasKey("emulation")) setting["emulation"] = exportedEmulation(mode["emulation"]);
    return setting;
}

std::string keyLockState(std::string const& serial, std::string const& product) {
    int32_t state = 0;
    // A failed call ends the export here, so the starting value 0 is not mistaken for a state the
    // monitor reported.
    checkMmError(MmCtrlGetKeyLockState(serial.c_str(), product.c_str(), &state), "Get key lock state.");
    return xml::keyLockText(state);
}

// The file resource's checks of the document it reads or writes.
void normalizeAndValidate(pocketjson::Value& document, std::string const& serial, std::string const& product) {
    // Indexing adds what is missing: a policy of {"type":"None"} gains the schedule
    // {"minute":0,"type":null}. The change stays in the document, so Get returns it and Put writes
    // it.
    json::normalizeScheduleMinute(document["managementPolicy"]["schedule"]);
    json::validateMonitorConfiguration(document, serial, product);
}

}  // namespace

pocketjson::Value readConfigurationFile(std::string const& path, std::string const& serial,
                                        std::string const& product) {
    pocketjson::Value document;
    // JSON is tried first and its failure is silent, so a file that neither form reads answers
    // with the older form's XML error.
    if (parseCurrentForm(decipher(readFileData(Path(path))), document)) return document;
    return parseOlderForm(path, serial, product);
}

std::vector<uint8_t> configurationFileBytes(pocketjson::Value const& document) {
    std::string text;
    std::string error;
    // The writer stops at a NaN or an infinity; such a text is no document.
    BridgeCheckError(pocketjson::Serializer::serialize(std::back_inserter(text), document,
                                                       pocketjson::SerializeOption(), &error),
                     "The monitor configuration holds a number that cannot be written.");
    std::vector<uint8_t> const bytes = mtk::aes::encrypt(stringToBytes(text), decrypt_key(kKeyName), "ecb");
    // Padding gives even the shortest text one block of 16 bytes, so an empty result can only mean
    // failure.
    BridgeCheckError(!bytes.empty(), "Failed to encrypt the monitor configuration.");
    return bytes;
}

pocketjson::Value syncSignalMapping(std::string const& serial, std::string const& product) {
    pocketjson::Value mapping;
    auto const& names = monitor::syncSignalKindNames();
    for (SyncSignalV2Setting const& record : monitor::getSyncSignalV2Settings(serial, product)) {
        auto const name = names.find(record.kind);
        // Kinds missing from the table share one name, and a later record under a name replaces
        // the earlier one.
        mapping[name == names.end() ? std::string("OtherOther") : name->second] =
            static_cast<long long>(static_cast<uint32_t>(record.mode));
    }
    return mapping;
}

}  // namespace monitorConfigExportImport

namespace bridge {

using namespace monitorConfigExportImport;

namespace {

// The identity reaches the monitor library as C strings: one with a NUL
// would name another monitor.
void checkIdentity(std::string const& serial, std::string const& product) {
    brioche::BridgeCheckCText(serial, "serial is not string.");
    brioche::BridgeCheckCText(product, "product is not string.");
}

}  // namespace

BridgeResult MonitorConfigurationFile::Get(BridgeData const& request) {
    uri += kFileUri;
    pocketjson::Value const& query = request.query;
    BridgeCheckRequestCondition(query["filePath"].isString(), "filePath must be string.");
    BridgeCheckRequestCondition(query["serial"].isString(), "serial is not string.");
    BridgeCheckRequestCondition(query["product"].isString(), "product is not string.");
    std::string const path = requestPath(query["filePath"].toString(std::string()), "filePath is invalid.").string();
    std::string const serial = query["serial"].toString(std::string());
    std::string const product = query["product"].toString(std::string());
    checkIdentity(serial, product);

    pocketjson::Value document = readConfigurationFile(path, serial, product);
    document["serial"] = serial;  // the file's own serial is another monitor's
    // The monitor is asked only when the file has no value. This must come before validation,
    // which refuses a document without evnPriority.
    if (!document.hasKey("evnPriority")) document["evnPriority"] = monitor::getEvnPriority(serial, product);
    normalizeAndValidate(document, serial, product);
    if (json::checksSupportedGamuts(product)) json::checkSupportedGamuts(document, serial, product);
    return BridgeResultOK(document);
}

BridgeResult MonitorConfigurationFile::Put(BridgeData const& request) {
    uri += kFileUri;
    pocketjson::Value const& data = request.data;
    BridgeCheckRequestCondition(data["filePath"].isString(), "filePath is not string.");
    BridgeCheckRequestCondition(data["serial"].isString(), "serial is not string.");
    BridgeCheckRequestCondition(data["product"].isString(), "product is not string.");
    BridgeCheckRequestCondition(data["modes"].isArray(), "modes is not array.");
    BridgeCheckRequestCondition(data["managementPolicy"].isObject(), "managementPolicy is not object.");
    std::string const path = requestPath(data["filePath"].toString(std::string()), "filePath is invalid.").string();
    std::string const serial = data["serial"].toString(std::string());
    std::string const product = data["product"].toString(std::string());
    checkIdentity(serial, product);

    pocketjson::Value const& modes = data["modes"];
    pocketjson::Value colorModeSettings(pocketjson::Type::Array);
    for (size_t i = 0; i < modes.size(); ++i)
        colorModeSettings.push_back(
            colorModeSetting(serial, product, static_cast<int32_t>(i), modes[static_cast<unsigned long>(i)]));

    pocketjson::Value document(pocketjson::Type::Object);
    document["serial"] = serial;
    document["product"] = product;
    document["colorModeSettings"] = colorModeSettings;
    document["managementPolicy"] = data["managementPolicy"];
    document["keyLock"] = keyLockState(serial, product);
    document["evnPriority"] = monitor::getEvnPriority(serial, product);
    // On a monitor without sync-signal V2 the request's member is not even looked at, so whatever
    // it holds neither fails the export nor reaches the file.
    if (MmCtrlSupportedSyncSignalV2(serial.c_str(), product.c_str()) != 0) {
        pocketjson::Value sync = data["syncSignalV2Settings"];
        BridgeCheckRequestCondition(sync.isObject(), "syncSignalV2Settings is not object.");
        BridgeCheckRequestCondition(sync["enabled"].isBool(), "syncSignalV2Settings.enabled is not boolean.");
        // Replaces any mapping the request sent, while its other members stay. Without records the
        // mapping is null, which the validation below refuses.
        sync["colorModeMapping"] = syncSignalMapping(serial, product);
        document["syncSignalV2Settings"] = sync;
    }
    normalizeAndValidate(document, serial, product);

    // Written beside the file and renamed over it, so a failed write keeps the
    // old file; in place only where the folder takes no new file.
    writeFileData(Path(path), configurationFileBytes(document));
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace bridge
}  // namespace tw7
