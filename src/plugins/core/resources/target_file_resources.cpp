/*
 * Reads and writes one target as a text file at the path the request names. A read tries the text
 * as JSON and, when that parse fails, as a target XML document; either way the result is trimmed
 * and then validated. A write trims and validates in the same order before it opens the file, so a
 * refused target leaves the old file alone.
 */
#include "resources/target_file_resources.h"

#include "files/target_xml.h"
#include "model/target_validation.h"
#include "monitor/file_data.h"
#include "profile/profile_files.h"

namespace tw7::bridge {

BridgeResult TargetFile::Get(BridgeData const& request) {
    uri += "/TargetFile";
    pocketjson::Value const& filePath = request.query["filePath"];
    BridgeCheckRequestCondition(filePath.isString(), "filePath must be string.");
    Path const path = requestPath(filePath.toString(std::string()), "filePath is invalid.");
    std::string const text = readTextFile(path);
    pocketjson::Value document;
    pocketjson::Value target;
    // A JSON document without "target" stays on this branch and is refused by the name check
    // below; it is not handed to the XML reader.
    if (pocketjson::parse(document, text, pocketjson::ParseOption(3))) {
        target = std::as_const(document)["target"];
    } else {
        // The XML reader is given the name from outside: Studio.xml yields Studio, while a bare
        // .xml stays .xml.
        std::string const name = path.lastPathComponentWithoutExtension();
        BridgeCheckError(!name.empty(), "Cannot extract target name from file path.");
        target = xml::targetFromXmlString(text, name);
    }
    json::trimTargetForFile(target);
    // True lets a target without profilePolicy through; Put passes false and demands one.
    json::validateTarget(target, true);
    return BridgeResultOK(target);
}

BridgeResult TargetFile::Put(BridgeData const& request) {
    uri += "/TargetFile";
    pocketjson::Value const& filePath = request.data["filePath"];
    BridgeCheckRequestCondition(filePath.isString(), "filePath is not string.");
    BridgeCheckRequestCondition(request.data["target"].isObject(), "target is not object.");
    pocketjson::Value target = request.data["target"];
    json::trimTargetForFile(target);
    json::validateTarget(target, false);
    pocketjson::Value document(pocketjson::Type::Object);
    document["target"] = target;
    writeTextFile(requestPath(filePath.toString(std::string()), "filePath is invalid."), document.serialize(pocketjson::SerializeOption(0x80)));
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
