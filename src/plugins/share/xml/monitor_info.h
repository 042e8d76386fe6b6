// The monitor information document as a whole: the page's JSON to the stored
// texts (one, or one per colour mode beside the frame on monitors with
// several records), the stored text back to JSON, and the joining of records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7::xml {

// 400 "BadRequestError" for a request of the wrong shape; nothing is made.
// A mode count the monitor fails to report fails the write ("MonitorMmError").
std::vector<std::string> monitorInfoToXml(char const* serial, char const* product, pocketjson::Value const& request);
// The same for a known record count.
std::vector<std::string> monitorInfoToXmlFor(uint32_t recordCount, char const* serial, char const* product,
                                             pocketjson::Value const& request);
pocketjson::Value monitorInfoFromXml(std::string const& text);
std::string mergeMonitorInfoRecords(std::vector<std::string> const& records);

}  // namespace tw7::xml

namespace crypto {

// The SHA-1 digest of the text's bytes (up to a NUL), its first 19 bytes in
// lower-case hexadecimal without leading zeros: the sync id form stored
// documents carry. 500 "InternalError" when the digest cannot be made.
std::string sha1Hex(char const* text);

}  // namespace crypto
