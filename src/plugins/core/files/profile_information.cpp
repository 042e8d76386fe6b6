/*
 * Turns an ICC profile file into the small JSON object that lists show. getIccProfileInformation
 * creates an IccWrap summary, reads class and colour space from its header, scans the tag list for
 * two table signatures, then asks getIccProfileDescription for a text and falls back on the file
 * name. A summary that cannot be created, or an exception on the way, ends as a null value. The
 * summary belongs to a unique_ptr from its creation on, so an early exit releases it too.
 */
#include "files/profile_information.h"

#include <memory>
#include <vector>

namespace tw7 {

namespace {

constexpr uint16_t kEnglish = 0x656E;  // "en"
constexpr uint16_t kUnitedStates = 0x5553;  // "US"
constexpr uint32_t kA2B0 = 0x41324230;
// The 'dscm' and version 4 'desc' readers share this signature, so one search serves both.
constexpr uint32_t kB2A0 = 0x42324130;

using RecordReader = IccProfError (*)(IccProfSummary const*, uint32_t, uint16_t*, uint16_t*, char*, uint32_t*);

// The first index whose record is en/US, or nothing.
bool englishRecord(IccProfSummary const* summary, uint32_t count, RecordReader read, std::string& text) {
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t language = 0, country = 0;
        uint32_t length = 0;
        // With a null buffer the call just reports the length; the second call fills a buffer of
        // that size. Length starts at 0, so a call that writes nothing makes the record be
        // skipped.
        read(summary, i, &language, &country, nullptr, &length);
        if (length == 0) continue;
        std::vector<char> buffer(length, '\0');
        if (read(summary, i, &language, &country, buffer.data(), &length) != IccProfSuccess) continue;
        if (language != kEnglish || country != kUnitedStates) continue;
        text.assign(buffer.data());  // up to its NUL
        return true;
    }
    return false;
}

// The file name after the last separator, less its last extension unless
// that dot leads the name.
std::string fileNameWithoutExtension(std::string const& path) {
    std::size_t const slash = path.find_last_of("/\\");
    std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t const dot = name.rfind('.');
    // "a.b.icc" gives "a.b", while ".icc" and "README" stay whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

struct SummaryRelease {
    void operator()(IccProfSummary* summary) const { IccProfSummaryRelease(summary); }
};

}  // namespace

std::string signatureText(uint32_t signature) {
    std::string text(4, ' ');
    // The shift runs 24, 16, 8, 0, so 0x6D6E7472 gives "mntr".
    for (int i = 0; i < 4; ++i) text[std::size_t(i)] = char((signature >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::string getIccProfileDescription(IccProfSummary const* summary) {
    std::string text;
    // A matching record ends the search even when its text is empty; the caller then uses the file
    // name, not the next kind of description.
    if (englishRecord(summary, IccProfSummaryGetDscmNum(summary), IccProfSummaryGetDscmByIndexUTF8, text)) return text;
    if (englishRecord(summary, IccProfSummaryGetV4DescNum(summary), IccProfSummaryGetV4DescByIndexUTF8, text))
        return text;
    if (char const* v2 = IccProfSummaryGetV2Desc(summary)) return AnsiToUtf8(v2);
    return std::string();
}

pocketjson::Value getIccProfileInformation(Path const& path) {
    try {
        IccProfSummary* created = nullptr;
        if (IccProfSummaryCreateUTF8(path.c_str(), &created) != IccProfSuccess || !created) return pocketjson::Value();
        std::unique_ptr<IccProfSummary, SummaryRelease> const summary(created);

        IccProfSummaryHeader const header = IccProfSummaryGetHeader(summary.get());
        pocketjson::Value info(pocketjson::Type::Object);
        info["class"] = signatureText(header.deviceClass);
        std::string space = signatureText(header.colorSpace);
        // Signatures are padded with spaces: "RGB " becomes "RGB". "CMYK" has none, so find gives
        // npos and substr keeps all four characters.
        space = space.substr(0, space.find(' '));
        info["colorSpace"] = space;

        bool a2b0 = false, b2a0 = false;
        uint32_t count = 0;
        // The first call asks for the count, the second fills the array. If either fails, both
        // flags stay false and the other members are still answered.
        if (IccProfSummaryGetTagInfo(summary.get(), nullptr, &count) == IccProfSuccess && count > 0) {
            std::vector<IccProfSummaryTagInfo> tags(count);
            if (IccProfSummaryGetTagInfo(summary.get(), tags.data(), &count) == IccProfSuccess) {
                for (IccProfSummaryTagInfo const& tag : tags) {
                    a2b0 = a2b0 || tag.signature == kA2B0;
                    b2a0 = b2a0 || tag.signature == kB2A0;
                }
            }
        }
        info["hasAToB0"] = a2b0;
        info["hasBToA0"] = b2a0;

        std::string description = getIccProfileDescription(summary.get());
        if (description.empty()) description = fileNameWithoutExtension(path.string());
        info["description"] = description;
        return info;
    } catch (...) {
        // The reader tells its callers nothing but "no information".
        return pocketjson::Value();
    }
}

}  // namespace tw7
