/*
 * Answers a GET for a 3D-LUT file. Get takes the path from the query, narrows it by extension,
 * lets the emulation library check the file and only then reads it and returns its type and Base64
 * content. Each stage that refuses throws a BridgeResultError, so a later stage can rely on the
 * earlier ones having passed.
 */
#include "lut_file.h"

#include <cctype>

#include "libmimic_filmlut.h"
#include "monitor/file_data.h"
#include "monitor/value_readers.h"
#include "runtime/path.h"

namespace tw7 {

std::string lutExtension(std::string const& path) {
    std::string const last = Path(path).lastPathComponent();
    // Only the last dot counts: "a.b.CUBE" gives "cube". A name ending in a dot gives an empty
    // extension, just like a name with no dot.
    std::size_t const dot = last.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string extension = last.substr(dot + 1);
    // The cast to unsigned char matters for UTF-8 names: where char is signed, their bytes are
    // negative, and std::tolower is undefined for such values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

void throwCubeCheckError(std::int32_t code) {
    // Codes that share a case differ for the library but not for the caller. A code without a
    // case, negative ones included, ends in the default as FileIOError.
    switch (code) {
        case 0:
            return;
        case 1:
        case 9:
            throw BridgeResultError(BridgeStatusInternalError, "UnsupportedCubeFormatError", "LUT data format is invalid.");
        case 2:
            throw BridgeResultError(BridgeStatusInternalError, "UnsupportedKeywordCubeFormatError",
                                    "LUT format is unsupported.");
        case 3:
        case 4:
        case 5:
            throw BridgeResultError(BridgeStatusInternalError, "InvalidLUTSizeCubeFormatError", "LUT size is invalid.");
        case 6:
            throw BridgeResultError(BridgeStatusInternalError, "DuplicatedKeywordCubeFormatError",
                                    "LUT size key is duplicated.");
        case 7:
        case 8:
            throw BridgeResultError(BridgeStatusInternalError, "InvalidLUTDomainCubeFormatError", "LUT domain is invalid.");
        default:
            throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to read cube file as film lut data.");
    }
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult ThreeDLUTFile::Get(BridgeData const& request) {
    // A query that is not an object becomes null here and fails the string test below, so it gets
    // the same 400 as a missing key.
    pocketjson::Value const& filePath = request.query.isObject() ? request.query["filePath"] : pocketjson::Value::s_null();
    if (!filePath.isString())
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "filePath must be string.");
    // The extension is judged first, on the path as given; only a path whose
    // extension is one of ours is checked before a file is opened.
    std::string const extension = lutExtension(Path(filePath.toString()).string());
    if (extension != "cube" && extension != "3dl" && extension != "cub")
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "File extension must be 3dl, cub or cube.");
    // The path keeps "/" here; the normalised form only drops a trailing separator.
    Path const path = requestPath(filePath.toString(), "filePath is invalid.");
    std::string type;
    // The two checks report in opposite senses: the .cube check returns 0 for success and a code
    // otherwise, the general check returns 0 for failure.
    if (extension == "cube") {
        type = "CUBE";
        throwCubeCheckError(LIBMIMIC_FilmEmu_Check3DLUTFile_Cube(path.c_str()));
    } else {
        type = extension == "3dl" ? "3DL" : "CUB";
        if (LIBMIMIC_FilmEmu_Check3DLUTFile(path.c_str()) == 0)
            throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to read the file as film lut data.");
    }
    std::vector<std::uint8_t> const bytes = readFileData(path);
    pocketjson::Value value(pocketjson::Type::Object);
    value["verEvidLUTSrcFileData"] = base64Encode(bytes);
    value["verEvidLUTType"] = type;
    return BridgeResultOK(value);
}

}  // namespace tw7::bridge
