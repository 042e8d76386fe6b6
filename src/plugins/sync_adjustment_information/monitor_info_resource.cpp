/*
 * Answers GET and PUT for the monitor information document, converting between its JSON form and
 * the XML texts kept in the slots. A GET reads the texts, merges them, makes sure they name the
 * monitor, parses them and fills in a derived syncID when none is stored. A PUT converts the
 * document to texts and runs them through the same parsing before it writes, so that a document
 * the reader refuses never reaches a slot. Both hold the monitor's request lock until they return.
 */
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor_info_cache.h"
#include "monitor_info_records.h"
#include "monitor_request_lock.h"
#include "resources.h"
#include "xml/monitor_info.h"

namespace tw7::sync_adjust_info {

// Returns false only for a text too short to be a document. One of the two tags is enough to count
// as named; after an empty Model tag has been filled in, nothing more is inserted, even if there
// is no serial.
bool nameMonitorInText(std::string& text, std::string const& serial, std::string const& product) {
    std::string const model = "<Model>" + product + "</Model>";
    if (text.size() >= 8) {
        std::size_t const empty = text.find("<Model/>");
        if (empty != std::string::npos) text.replace(empty, 8, model);
    }
    if ((text.size() > 6 && text.find("<Model>") != std::string::npos) ||
        (text.size() > 7 && text.find("<Serial>") != std::string::npos))
        return true;
    // A text this short holds no document to name.
    if (text.size() < 7) return false;
    std::size_t const name = text.find("</Name>");
    // The closing tag has 7 characters and the eighth skipped is the line break after it. In
    // "<X></Name>" the tag starts at 3, giving 11, which is cut to the text's length of 10.
    // Without a name, the insertion goes after the first 7 characters.
    std::size_t at = name == std::string::npos ? 7 : name + 8;
    at = std::min(at, text.size());
    text.insert(at, model + "<Serial>" + serial + "</Serial>");
    return true;
}

// The hash covers the serialized document, including whatever syncID holds, so callers must empty
// the id first to get comparable results.
std::string deriveSyncId(pocketjson::Value const& document) {
    return crypto::sha1Hex(document.serialize(pocketjson::SerializeOption()).c_str());
}

pocketjson::Value readStoredTexts(std::vector<std::string> const& texts, std::string const& serial,
                                  std::string const& product) {
    std::string text = texts.size() == 1 ? texts[0] : xml::mergeMonitorInfoRecords(texts);
    if (!nameMonitorInText(text, serial, product))
        throw BridgeResultError(BridgeStatusInternalError, "XMLError", "Failed to parse XML string.");
    return xml::monitorInfoFromXml(text);
}

pocketjson::Value documentOfTexts(std::vector<std::string> const& texts, std::string const& serial,
                                  std::string const& product) {
    pocketjson::Value document = readStoredTexts(texts, serial, product);
    if (document["syncID"].toString().empty()) document["syncID"] = deriveSyncId(document);
    return document;
}

pocketjson::Value readBackTexts(std::vector<std::string> const& texts, std::string const& serial,
                                std::string const& product) {
    try {
        return readStoredTexts(texts, serial, product);
    } catch (BridgeResultError const& e) {
        // Any other failure is one the GET would answer with no document.
        if (e.error.name == "MonitorMmError") throw;
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", e.error.message);
    }
}

std::vector<std::string> textsToStore(std::string const& serial, std::string const& product,
                                      pocketjson::Value const& document) {
    std::vector<std::string> texts = xml::monitorInfoToXml(serial.c_str(), product.c_str(), document);
    pocketjson::Value const read = readBackTexts(texts, serial, product);
    std::string const id = document["syncID"].toString();
    if (id.empty()) return texts;
    // An id that a GET derived is stored as no id, so the texts stay what they
    // were; any other id (one carried from another monitor included) is kept.
    // Without the id only the frame's SyncID text differs, which the reader
    // takes for "syncID" alone: what a GET of those texts derives is the id
    // of what was just read, its id emptied.
    pocketjson::Value withoutId = read;
    withoutId["syncID"] = "";
    // If a GET derived X from a document, putting that document back unchanged hashes to X again
    // and the id is dropped. After a change to templateName the hash differs, and X is stored as a
    // real id.
    if (deriveSyncId(withoutId) != id) return texts;
    withoutId = document;
    withoutId["syncID"] = "";
    return xml::monitorInfoToXml(serial.c_str(), product.c_str(), withoutId);
}

}  // namespace tw7::sync_adjust_info

namespace tw7::bridge {

using namespace tw7::monitorinfoxml;

BridgeResult Monitor_MonitorInfoXML::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/MonitorInfoXML";
    // The lock takes the product first, while Monitor and the other calls here take the serial
    // first.
    sync_adjust_info::MonitorRequestLock const hold(product, serial);
    // Declared outside the try block because the handler needs it; it stays 0 if the monitor's
    // layout was never read.
    uint32_t slots = 0;
    try {
        Monitor const monitor(serial, product);
        slots = monitor.slotCount;
        std::vector<std::string> texts;
        ReadMonitorInfoXMLAction(monitor).execute(texts);
        return BridgeResultOK(sync_adjust_info::documentOfTexts(texts, serial, product));
    } catch (CryptoFailure const&) {
        // Handled ahead of the general case, so a failed decipher is neither answered with a null
        // document nor followed by deleting the cache files.
        throw;
    } catch (BridgeResultError const& e) {
        if (e.error.name == "MonitorMmError") throw;
        // A cache file that made load() throw would fail every later GET too. With the files gone,
        // the next one reads the slots themselves.
        if (slots >= 2) deleteCacheFiles(serial, product, slots);
        sync_adjust_info::Logger::Instance().log(kLogInfo, "XMLError.");
        return BridgeResultOK(pocketjson::Value());
    }
}

BridgeResult Monitor_MonitorInfoXML::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/MonitorInfoXML";
    sync_adjust_info::MonitorRequestLock const hold(product, serial);
    // Conversion and read-back come before the write action exists, so an error thrown here leaves
    // slots and cache files as they were.
    std::vector<std::string> const texts = sync_adjust_info::textsToStore(serial, product, request.data);
    Monitor const monitor(serial, product);
    WriteMonitorInfoXMLAction write(monitor);
    if (monitor.slotCount < 2) {
        write.writeSingle(texts.at(0));
    } else {
        write.writeSlots(texts);
    }
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
