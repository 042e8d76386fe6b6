/*
 * Turns files into measurement data: JSON below the page data folder is read whole and parsed,
 * while a file named in a request becomes a target object whose patches come from the caller's
 * reader. The functions share no state.
 */
#include "measurement/page_data.h"

#include <pocketjson/parser.h>

#include "monitor/file_data.h"
#include "runtime/path.h"

namespace tw7 {

pocketjson::Value readHtmlDataJson(std::string const& relative) {
    Path const path = Path::pluginsDirectory().appendingPathComponent("html/data").appendingPathComponent(relative);
    std::string const text = readTextFile(path);
    pocketjson::Value value;
    // Returning a fresh value keeps anything parsed before the error from reaching the caller.
    if (!pocketjson::parse(value, text, pocketjson::ParseOption(0))) return pocketjson::Value();
    return value;
}

pocketjson::Value targetFromFile(BridgeData const& request, std::string const& colorType,
                                 std::function<pocketjson::Value(std::string const&)> const& read) {
    pocketjson::Value const& filePath = request.query["filePath"];
    if (!filePath.isString())
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "filePath must be string.");
    // The path is checked before `read` runs, so the reader gets only what requestPath returned.
    Path const path = requestPath(filePath.toString(std::string()), "filePath is invalid.");
    pocketjson::Value target;
    target["name"] = path.lastPathComponentWithoutExtension();
    target["colorType"] = colorType;
    target["patches"] = read(path.string());
    target["protection"] = false;
    return target;
}

std::vector<std::string> splitByAny(std::string const& text, std::string const& characters) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (characters.find(c) != std::string::npos) {
            // An empty piece is not pushed, so "a,,b" split by "," gives "a" and "b".
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

}  // namespace tw7
