/*
 * Answers two kinds of GET request from files on disk. For a gamma table, the file named in the
 * query is cut at its first NUL, split into fields, checked and rescaled into a JSON array. For
 * the parameters, a fixed file below the plug-ins folder is decrypted and its plain text parsed as
 * a JSON object. Each check ends the request when it fails, so the steps after it rely on what it
 * has established.
 */
#include "resources/file_resources.h"

#include <algorithm>

#include "monitor/file_data.h"
#include "runtime/decrypt.h"
#include "runtime/path.h"

namespace tw7 {

std::vector<std::string> splitAtAny(std::string const& text, std::string const& separators) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t const end = text.find_first_of(separators, start);
        size_t const stop = end == std::string::npos ? text.size() : end;
        // An empty stretch is dropped, so "a,,b" gives a and b.
        if (stop > start) fields.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

std::vector<double> normalizedGammaTable(std::string const& text) {
    std::vector<double> table;
    double maximum = 0.0;
    double minimum = 1e10;
    for (std::string const& field : splitAtAny(text, std::string("\t\r\n, "))) {
        pocketjson::Value parsed;
        bool const ok = pocketjson::parse(parsed, field, pocketjson::ParseOption());
        BridgeCheckError(ok && parsed.isNumber(), "Data string is not number.");
        // Negative values become 0 before the order check, so -1 followed by -3 passes as 0, 0.
        double const value = std::max(0.0, parsed.toDouble(0.0));
        BridgeCheckError(table.empty() || value >= table.back(), "Lut data is not monotonic increase.");
        table.push_back(value);
        maximum = std::max(maximum, value);
        minimum = std::min(minimum, value);
    }
    BridgeCheckError(table.size() == 256 || table.size() == 1024, "Only support 8bit or 10bit lut.");
    BridgeCheckError(maximum > 0.0, "Max lut value is 0.");
    // Equal ends would make the divisor below zero.
    BridgeCheckError(maximum != minimum, "Min and Max value is the same value.");
    for (double& value : table) value = (value - minimum) / (maximum - minimum);
    return table;
}

pocketjson::Value decryptParamsFile(std::vector<uint8_t> const& bytes) {
    DecryptKey const key = decrypt_key("GA4Params");
    BridgeCheckError(!key.key.empty(), "Decrypt key is not found.");
    auto const plain = mtk::aes::decrypt_cbc(bytes.data(), bytes.size(), key.key, key.iv);
    BridgeCheckError(plain && !plain.value().empty(), "Failed to decrypt params data.");
    std::vector<uint8_t> const& data = plain.value();
    // Bytes from the first NUL on never reach the parser, which takes the whole text as one JSON
    // value.
    std::string const text(data.begin(), std::find(data.begin(), data.end(), uint8_t(0)));
    pocketjson::Value parsed;
    bool const ok = pocketjson::parse(parsed, text, pocketjson::ParseOption());
    BridgeCheckError(ok && parsed.isObject(), "Failed to parse params file.");
    return parsed;
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult GammaFile::Get(BridgeData const& request) {
    uri += "/GammaFile";
    pocketjson::Value const& filePath = request.query["filePath"];
    BridgeCheckRequestCondition(filePath.isString(), "filePath must be string.");
    std::vector<uint8_t> const bytes = readFileDataLimited(requestPath(filePath.toString(std::string()), "filePath is invalid."));
    std::string const text(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t(0)));
    pocketjson::Value answer(pocketjson::Type::Array);
    for (double const value : normalizedGammaTable(text)) answer.push_back(value);
    return BridgeResultOK(answer);
}

BridgeResult GA4Params::Get(BridgeData const&) {
    Path const file = Path::pluginsDirectory().appendingPathComponent(kCoreDataFolder).appendingPathComponent("GA4Params");
    return BridgeResultOK(decryptParamsFile(readFileData(file)));
}

}  // namespace tw7::bridge
