#include "measurement/page_data.h"

#include <pocketjson/parser.h>

#include "monitor/file_data.h"
#include "runtime/path.h"

namespace tw7 {

pocketjson::Value readHtmlDataJson(std::string const& relative) {
    Path const path = Path::pluginsDirectory().appendingPathComponent("html/data").appendingPathComponent(relative);
    std::string const text = readTextFile(path);
    pocketjson::Value value;
    if (!pocketjson::parse(value, text, pocketjson::ParseOption(0))) return pocketjson::Value();
    return value;
}

std::vector<std::string> splitByAny(std::string const& text, std::string const& characters) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (characters.find(c) != std::string::npos) {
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
