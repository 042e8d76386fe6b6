// The monitor configuration file. Current form: the document's compact JSON
// text (members in byte order, UTF-8, nothing else), PKCS#7-padded and
// enciphered with AES-128-ECB under the "MonitorConfigurationFile" key; no
// header. Older form, read only: the hexadecimal text (two digits a byte) of
// such a ciphertext of a monitor configuration XML document. Nothing marks
// the form: a file that does not decipher and parse as JSON is tried as the
// older one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// The text's bytes up to its first NUL.
std::vector<uint8_t> stringToBytes(std::string const& text);
// Pairs of characters from the start, each read as a base-16 number the way
// a formatted stream read does (leading blanks skipped, reading stops at the
// first non-digit, no digit is 0), its low 8 bits one byte. An odd last
// character is ignored; a text under two characters gives no bytes.
std::vector<uint8_t> hexStringToBytes(std::string const& text);

namespace monitorConfigExportImport {

// The document of a file's bytes for the monitor (serial, product), from
// either form, before it is completed and checked; 500 "XMLError" when
// neither form reads, 500 "MonitorConfigurationError" for an older-form
// file of another model.
pocketjson::Value readConfigurationFile(std::string const& path, std::string const& serial,
                                        std::string const& product);
// The current form's bytes of a document: 500 "InternalError" when it holds
// a number that JSON cannot carry.
std::vector<uint8_t> configurationFileBytes(pocketjson::Value const& document);

// The monitor's sync-signal V2 mapping {kind name: mode}; null without records.
pocketjson::Value syncSignalMapping(std::string const& serial, std::string const& product);

}  // namespace monitorConfigExportImport
}  // namespace tw7
