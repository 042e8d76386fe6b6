// Slot texts of the stored document, their local copies and the cache.
#include "netagent/device/caldata_blocks.h"

#include <Poco/Crypto/Cipher.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Path.h>
#include <tinyxml2.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "netagent/agent_files.h"
#include "netagent/agent_records.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"

namespace tw::netagent::device {

// ------------------------------------------------------------------ zlib

std::string Deflate(std::string const& plain) {
  // compressBound gives the most room the packed text can need. compress2 takes size as the room
  // in out and sets it to the bytes used.
  uLongf size = compressBound(uLong(plain.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<Bytef const*>(plain.data()),
                uLong(plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw Poco::DataFormatException("The text could not be compressed.");
  // Cuts off the unused room; left in, it would count towards the payload length that
  // PackSlotBytes writes.
  out.resize(size);
  return out;
}

// Stops at the end of the zlib stream, so padding after it in packed is ignored. The limit is
// tested before a chunk is appended: with a limit of 20000, a first full chunk of 16384 passes,
// and a second would make 32768 and throws.
std::string Inflate(std::string const& packed, size_t limit) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw Poco::DataFormatException("No inflater.");
  // Set up after inflateInit has succeeded, so that inflateEnd frees the zlib state on the return
  // and on each throw below.
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&zs, inflateEnd);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zs.avail_in = uInt(packed.size());
  std::string out;
  char chunk[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    // This also covers Z_BUF_ERROR, which inflate returns when it can make no progress, so input
    // that ends early cannot keep the loop running.
    if (rc != Z_OK && rc != Z_STREAM_END) throw Poco::DataFormatException("Damaged compressed data.");
    size_t const got = sizeof chunk - zs.avail_out;
    if (out.size() + got > limit) throw Poco::DataFormatException("Compressed data inflates too far.");
    out.append(chunk, got);
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) throw Poco::DataFormatException("Truncated compressed data.");
  }
  return out;
}

// ------------------------------------------------------------ slot bytes

namespace {

// Appends the low size bytes of value. For 41 in two bytes, big-endian shifts by 8 and then 0 and
// gives 00 29; little-endian gives 29 00.
void put(std::string& out, uint64_t value, int size, bool bigEndian) {
  for (int i = 0; i < size; ++i) {
    int const shift = 8 * (bigEndian ? size - 1 - i : i);
    out.push_back(char((value >> shift) & 0xFF));
  }
}

// The caller must make sure that at + size lies within bytes, and size may be at most 4 for the
// 32-bit result.
uint32_t get(std::string_view bytes, size_t at, int size, bool bigEndian) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    int const shift = 8 * (bigEndian ? size - 1 - i : i);
    // Without the uint8_t step a byte such as 0xFF could be sign-extended and set all the higher
    // bits of value.
    value |= uint32_t(uint8_t(bytes[at + i])) << shift;
  }
  return value;
}

}  // namespace

// Layout: a 1 at offset 0, the head size at 1, the payload length at 3, a zero at 7, the digest at
// 8 to 39, a zero at 40 and the payload from 41. The monitor's slots use the little-endian form,
// the local copies the big-endian one.
std::string PackSlotBytes(Bytes const& digest, std::string const& payload, bool bigEndian) {
  std::string out;
  out.push_back(1);
  put(out, kSlotHeadSize, 2, bigEndian);
  put(out, payload.size(), 4, bigEndian);
  out.push_back(0);
  Bytes d = digest;
  // A shorter digest is filled with zeros and a longer one cut, so the payload's offset does not
  // depend on the caller.
  d.resize(32, 0);
  out.append(d.begin(), d.end());
  out.push_back(0);
  return out + payload;
}

// Gives the head size and payload length as stored, without comparing them with the real size;
// callers must do that before cutting. Fewer than 7 bytes cannot hold both fields and give zeros,
// which DecipherCalData refuses as a head below 7.
std::pair<uint32_t, uint32_t> SlotLengths(std::string_view bytes, bool bigEndian) {
  if (bytes.size() < 7) return {0, 0};
  return {get(bytes, 1, 2, bigEndian), get(bytes, 3, 4, bigEndian)};
}

// ------------------------------------------------------------ local copy

std::string GetAdjustmentDataFilePath(std::string const& serial, std::string const& product, uint32_t index) {
  // An empty result means that no local copy can be kept, and the callers test for it. Product
  // TW27MD8, serial MD000001 and index 0 give the name TW27MD8MD000001Adjustmentdata0 in the
  // folder.
  std::string const& folder = DetailConfig::instance().AdjustmentDataPath.value;
  if (folder.empty() || serial.empty() || product.empty()) return {};
  // A separator in either name would lead the path out of the folder or into another one. The
  // unsigned type keeps bytes from 0x80 up, as in UTF-8 names, from counting as below 0x20.
  for (std::string const* part : {&serial, &product})
    for (unsigned char c : *part)
      if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return {};
  return folder + "/" + product + serial + "Adjustmentdata" + std::to_string(index);
}

namespace {

// The whole file, or false when it cannot be opened.
bool readFile(std::string const& path, std::string& bytes) {
  // An empty file opens and gives true with no bytes, so callers must still check the size.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return true;
}

}  // namespace

std::string EncipherHex(std::string const& plain) {
  std::unique_ptr<Poco::Crypto::Cipher> cipher(AgentDataCipher());
  // ENC_NONE gives the raw cipher bytes; the hexadecimal form is made below, in lower case.
  std::string const bytes = cipher->encryptString(plain, Poco::Crypto::Cipher::ENC_NONE);
  static char const digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// Reverses EncipherHex and takes upper case too. Odd lengths and other characters throw before the
// cipher is used.
std::string DecipherHex(std::string const& hex) {
  if (hex.size() % 2) throw Poco::DataFormatException("Odd hexadecimal text.");
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw Poco::DataFormatException("Not a hexadecimal text.");
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // For "3f" the first digit gives 3 << 4 = 48 and the second adds 15, which makes 63.
  for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(char(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  std::unique_ptr<Poco::Crypto::Cipher> cipher(AgentDataCipher());
  return cipher->decryptString(bytes, Poco::Crypto::Cipher::ENC_NONE);
}

// Reads just the digest of a local copy, so that a caller can compare it without deciphering. True
// means that the file could be read; the head and payload are not checked here.
bool CheckCalDataBlock(std::string const& serial, std::string const& product, uint32_t index, Bytes& digest) {
  std::string const path = GetAdjustmentDataFilePath(serial, product, index);
  std::string bytes;
  if (path.empty() || !readFile(path, bytes)) return false;
  Bytes out(32, 0);
  // A file that ends inside the digest leaves zeros for the rest: 30 bytes give 22 digest bytes
  // and 10 zeros.
  for (size_t i = 0; i < 32 && 8 + i < bytes.size(); ++i) out[i] = uint8_t(bytes[8 + i]);
  digest = std::move(out);
  return true;
}

// Undoes PackCalDataBlock and sets text only on success. The digest in the head is not compared
// with the text here, so true says that the copy decoded, not that it matches the monitor.
bool DecipherCalData(std::string const& serial, std::string const& product, uint32_t index, std::string& text) {
  std::string const path = GetAdjustmentDataFilePath(serial, product, index);
  std::string bytes;
  if (path.empty() || !readFile(path, bytes)) return false;
  auto const [head, length] = SlotLengths(bytes, true);
  // The head and payload must be what the file holds.
  if (bytes.empty() || uint8_t(bytes[0]) != 1 || head < 7 || head > bytes.size() || bytes.size() - head != length)
    return false;
  // Damaged zlib data, bad digits and cipher errors arrive as Poco exceptions and become a plain
  // false, so the caller can turn to another source.
  try {
    // A hexadecimal cipher text twice the plain text's size and some padding.
    std::string plain = DecipherHex(Inflate(bytes.substr(head), 2 * kMaxSlotText + 64));
    if (plain.empty()) return false;
    text = std::move(plain);
    return true;
  } catch (Poco::Exception const&) {
    return false;
  }
}

int32_t PackCalDataBlock(std::string const& serial, std::string const& product, uint32_t index, Bytes const& digest,
                         std::string const& plain) {
  std::string const path = GetAdjustmentDataFilePath(serial, product, index);
  if (path.empty()) return int32_t(0x80000001u);
  // Cipher bytes hardly compress, but their hexadecimal form does, so Deflate wins back much of
  // the doubling. DecipherCalData must undo the steps in the reverse order.
  std::string const bytes = PackSlotBytes(digest, Deflate(EncipherHex(plain)), true);
  // The folder is the agent's own; nothing else makes it on a fresh install.
  Poco::File(Poco::Path(path).parent()).createDirectories();
  // Written under another name first, so that a failed write leaves the old copy whole. The
  // process id keeps two processes from sharing the temporary file.
  std::string const temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw Poco::CreateFileException("Cannot create the local copy.", temporary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.flush();
    // The flush pushes buffered bytes out, so a full disk shows here and not unnoticed in the
    // destructor.
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      throw Poco::WriteFileException("Cannot write the local copy.", temporary);
    }
  }
  // The inner block has closed the stream by now. Both names are in one folder, so the rename
  // swaps the file in one step and a reader sees the old copy or the new one.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Poco::WriteFileException("Cannot replace the local copy.", path);
  }
  GrantEveryoneAccess(path);
  return 0;
}

// ------------------------------------------------------------ slot texts

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// Parses a slot or document text; a DOCTYPE is refused (slot texts never
// have one, and it is the way in for entity tricks).
void parse(XMLDocument& doc, std::string const& text) {
  if (text.find("<!DOCTYPE") != std::string::npos || text.find("<!doctype") != std::string::npos)
    throw Poco::DataFormatException("A stored text with a document type is refused.");
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
    throw Poco::SyntaxException("The stored text does not parse.", doc.ErrorStr() ? doc.ErrorStr() : "");
}

XMLElement* path(XMLDocument& doc, std::initializer_list<char const*> names) {
  // Needs at least one name. A missing element makes at null, which ends the walk and is returned.
  XMLElement* at = doc.FirstChildElement(*names.begin());
  for (auto it = names.begin() + 1; at && it != names.end(); ++it) at = at->FirstChildElement(*it);
  return at;
}

std::string print(XMLDocument& doc) {
  // Compact output adds no white space, so an unchanged mode prints to the same text and keeps its
  // digest.
  tinyxml2::XMLPrinter printer(nullptr, true);
  doc.Print(&printer);
  return printer.CStr();
}

std::vector<XMLElement*> children(XMLElement* parent, char const* name) {
  std::vector<XMLElement*> out;
  for (XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name))
    out.push_back(e);
  return out;
}

}  // namespace

std::vector<std::string> BuildMonitorInfoModeDataTexts(std::string const& document, uint32_t slots) {
  // Slot 0 takes the document without its modes and the others one mode each, so at least two are
  // needed. This check also keeps slots - 1 from wrapping.
  if (slots < 2) throw Poco::InvalidArgumentException("The document is kept per mode only in two slots or more.");
  XMLDocument doc;
  parse(doc, document);
  XMLElement* settings = path(doc, {"MonitorInfo", "MonitorConfiguration", "ColorModeSettings"});
  XMLElement* results = path(doc, {"MonitorInfo", "CalibrationModeResult"});
  if (!settings || !results) throw Poco::DataFormatException("The document has no colour-mode lists to store.");
  std::vector<XMLElement*> const modes = children(settings, "ColorMode");
  // Eleven slots need ten modes: nine throw here, while twelve pass and the last two are dropped
  // with a warning.
  if (modes.size() < slots - 1)
    throw Poco::DataFormatException(Poco::format("The document holds %z colour modes; %u are stored.", modes.size(),
                                                 slots - 1));
  if (modes.size() > slots - 1)
    GetLogStream().warning() << "Colour modes past the monitor's " << slots - 1 << " slots are not stored in it."
                             << std::endl;
  std::vector<XMLElement*> const resultModes = children(results, "ColorMode");

  std::vector<std::string> texts(slots);
  for (uint32_t k = 1; k < slots; ++k) {
    // A tinyxml2 node belongs to its document, so modes and results are cloned into this one
    // rather than moved.
    XMLDocument slot;
    XMLElement* root = slot.NewElement("MonitorInfoModeData");
    root->SetAttribute("Version", settings->Attribute("Version") ? settings->Attribute("Version") : "");
    root->SetAttribute("MinorVersion", settings->Attribute("MinorVersion") ? settings->Attribute("MinorVersion") : "");
    slot.InsertEndChild(root);
    XMLElement* mode = modes[k - 1];
    root->InsertEndChild(mode->DeepClone(&slot));
    char const* index = mode->FirstChildElement("Index") ? mode->FirstChildElement("Index")->GetText() : nullptr;
    // Results are matched by the text of Index, not by position, and the first match is taken. A
    // mode without an index or a match is stored without a result.
    for (XMLElement* result : resultModes) {
      XMLElement const* ri = result->FirstChildElement("Index");
      if (index && ri && ri->GetText() && std::string(ri->GetText()) == index) {
        root->InsertEndChild(result->DeepClone(&slot));
        break;
      }
    }
    texts[k] = print(slot);
  }
  // Must come after the loop, since modes and resultModes point at these children. The attributes
  // of both lists stay in the base text for JoinModeDataTexts.
  settings->DeleteChildren();
  results->DeleteChildren();
  texts[0] = print(doc);
  return texts;
}

std::string BuildMonitorInfoModeDataXml(std::string const& document, uint32_t index, uint32_t slots) {
  if (index >= slots) throw Poco::InvalidArgumentException("No such slot.");
  // Splits the whole document to return one text, so a caller that needs several should use
  // BuildMonitorInfoModeDataTexts once.
  return BuildMonitorInfoModeDataTexts(document, slots).at(index);
}

// Reverses BuildMonitorInfoModeDataTexts: the modes go back into the emptied lists of texts[0] in
// slot order.
std::string JoinModeDataTexts(std::vector<std::string> const& texts) {
  if (texts.empty()) throw Poco::InvalidArgumentException("No slot texts.");
  XMLDocument base;
  parse(base, texts[0]);
  XMLElement* settings = path(base, {"MonitorInfo", "MonitorConfiguration", "ColorModeSettings"});
  XMLElement* results = path(base, {"MonitorInfo", "CalibrationModeResult"});
  if (!settings || !results) throw Poco::DataFormatException("The base text has no colour-mode lists.");
  for (size_t k = 1; k < texts.size(); ++k) {
    XMLDocument slot;
    parse(slot, texts[k]);
    XMLElement* root = slot.RootElement();
    std::vector<XMLElement*> const modes = children(root, "ColorMode");
    if (modes.empty()) throw Poco::DataFormatException("A slot text holds no colour mode.");
    settings->InsertEndChild(modes[0]->DeepClone(&base));
    // Both elements are named ColorMode and are told apart by order alone: settings first, then
    // the result, if there is one.
    if (modes.size() > 1) results->InsertEndChild(modes[1]->DeepClone(&base));
  }
  return print(base);
}

// ----------------------------------------------------------------- cache

MonitorInfoCache& MonitorInfoCache::instance() {
  static MonitorInfoCache cache;
  return cache;
}

void MonitorInfoCache::store(std::string const& serial, std::string const& product, tw::MonitorInfo const& info) {
  std::lock_guard lock(mutex_);
  entries_[{serial, product}] = info;
}

bool MonitorInfoCache::find(std::string const& serial, std::string const& product, tw::MonitorInfo& out) const {
  // The entry is copied out under the lock, so a later store cannot change what the caller holds.
  // out stays as it was when nothing is found.
  std::lock_guard lock(mutex_);
  auto const it = entries_.find({serial, product});
  if (it == entries_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace tw::netagent::device
