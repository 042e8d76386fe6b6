// The stored document in the monitor's calibration-data slots and its
// enciphered local copies, checked against a decoder of the tests' own.
#include "netagent/device/caldata_blocks.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>

#include "libmmc_caldata.h"
#include "netagent/agent_records.h"
#include "netagent/detail_config.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"
#include "netagent/sha256.h"
#include "twsim/twsim.h"
#include "twtest/twtest.h"

namespace tw::netagent::device {
namespace {

// This pair has eleven slots in kWorld and is the default of the helpers below.
constexpr char S[] = "MD000001";
constexpr char P[] = "TW27MD8";        // stored per mode
constexpr char PS[] = "TW3240H";       // one record
constexpr uint32_t kSlotSize = 65536;

// calibrationDataSlots holds the slot size and the slot count. Both products occur with one slot
// and with several, so a form chosen by product name would fail. Only MD000001 starts with key
// lock state 1, which lets the tests see that the state is given back.
std::string const kWorld = R"({"monitors": [
 {"product": "TW27MD8", "serial": "MD000001", "supports": {"SelfCalibration": 1, "Mode": 1},
  "settings": {"calibrationDataSlots": [65536, 11], "keyLockState": 1}},
 {"product": "TW27MD8", "serial": "MD/00002", "supports": {"SelfCalibration": 1, "Mode": 1},
  "settings": {"calibrationDataSlots": [65536, 11], "keyLockState": 0}},
 {"product": "TW3240H", "serial": "SB000001", "supports": {"SelfCalibration": 1, "Mode": 1},
  "settings": {"calibrationDataSlots": [4096, 1], "keyLockState": 0}},
 {"product": "TW3240H", "serial": "FV000001", "supports": {"SelfCalibration": 1, "Mode": 1},
  "settings": {"calibrationDataSlots": [16384, 5], "keyLockState": 0}},
 {"product": "TW27MD8", "serial": "MD000003", "supports": {"SelfCalibration": 1, "Mode": 1},
  "settings": {"calibrationDataSlots": [4096, 1], "keyLockState": 0}}
]})";

// A document of `modes` colour modes, each with its result.
std::string document(int modes, std::string const& tag = "a") {
  // Tests compare whole texts, so this must be written just as the compact printer writes it,
  // without white space between elements. The tag goes into the names and results alone:
  // document(10) has CAL3a and a3 for index 3, and the text outside the modes is the same for
  // every tag.
  std::string settings, results;
  for (int k = 0; k < modes; ++k) {
    std::string const i = std::to_string(k);
    settings += "<ColorMode><Type>Calibration</Type><Index>" + i + "</Index><Name>CAL" + i + tag + "</Name></ColorMode>";
    results += "<ColorMode><Index>" + i + "</Index><Result>" + tag + i + "</Result></ColorMode>";
  }
  return "<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>0f2c</UUID><MonitorConfiguration Version=\"2\" "
         "MinorVersion=\"0\"><ColorModeSettings Version=\"2\" MinorVersion=\"1\">" +
         settings + "</ColorModeSettings><KeyLock>2</KeyLock></MonitorConfiguration><CalibrationModeResult>" + results +
         "</CalibrationModeResult></MonitorInfo>";
}

// ------------------------------------------------ the tests' own decoder

std::string inflateAll(std::string const& packed) {
  // The room of 4 MiB is fixed, so a larger text fails the check. zlib is called directly here, so
  // that an error in Inflate cannot hide itself.
  std::string out(1 << 22, '\0');
  uLongf size = uLongf(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<Bytef const*>(packed.data()),
                       uLong(packed.size())),
            Z_OK);
  out.resize(size);
  return out;
}

uint32_t number(std::string const& b, size_t at, int size, bool big) {
  uint32_t v = 0;
  for (int i = 0; i < size; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * (big ? size - 1 - i : i));
  return v;
}

// Expects pairs of hexadecimal digits and the 32-byte key that AES-256 takes. ECB uses no start
// vector, hence the last null.
std::string aesDecrypt(std::string const& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string const& key = AgentDataKey();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<unsigned char const*>(key.data()), nullptr);
  std::string out(bytes.size() + 32, '\0');
  int n = 0, m = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<unsigned char const*>(bytes.data()), int(bytes.size()));
  // Padding is on by default, so a result of 1 also shows that the last block ended in valid
  // padding. n and m together give the length of the text.
  EXPECT_EQ(EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m), 1);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(size_t(n + m));
  return out;
}

std::string slotBytes(char const* serial, char const* product, uint32_t index, uint32_t size = kSlotSize) {
  std::string bytes(size, '\0');
  EXPECT_EQ(MmCtrlFSGetCalDataData(serial, product, index, reinterpret_cast<uint8_t*>(bytes.data()), size), 0);
  return bytes;
}

void writeSlot(char const* serial, char const* product, uint32_t index, std::string bytes,
               uint32_t size = kSlotSize) {
  // Fills the rest of the slot with 0xFF, which the tests use as the erased state. Longer input is
  // cut to the slot.
  bytes.resize(size, char(0xFF));
  ASSERT_EQ(MmCtrlFSSetCalDataData(serial, product, index, reinterpret_cast<uint8_t const*>(bytes.data()), size), 0);
}

std::string readAll(std::string const& path) { return twtest::read_file(path); }
void writeAll(std::string const& path, std::string const& bytes) {
  // The temporary stream closes at the end of the statement, so a read that follows sees all the
  // bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Text of a slot in the monitor: little-endian head, digest of the text.
std::string decodeSlot(std::string const& b) {
  EXPECT_EQ(uint8_t(b[0]), 1);
  // 41 is the sum of the head's parts: 1 + 2 + 4 + 1 + 32 + 1.
  EXPECT_EQ(number(b, 1, 2, false), 41u);
  uint32_t const length = number(b, 3, 4, false);
  std::string const text = inflateAll(b.substr(41, length));
  SHA256::Digest const d = SHA256::of(text);
  // The digest is taken over the plain text, not the packed bytes, so a writer that compresses
  // differently still gives the same digest.
  EXPECT_EQ(b.substr(8, 32), std::string(d.begin(), d.end()));
  return text;
}

// Text of a local copy: big-endian head, zlib of hexadecimal AES-256-ECB.
std::string decodeCopy(std::string const& b, std::string const& digest) {
  EXPECT_EQ(uint8_t(b[0]), 1);
  EXPECT_EQ(number(b, 1, 2, true), 41u);
  // A copy must end with its payload, unlike a slot, where padding may follow.
  EXPECT_EQ(number(b, 3, 4, true), b.size() - 41);
  EXPECT_EQ(b.substr(8, 32), digest);
  std::string const hex = inflateAll(b.substr(41));
  // The default of inflateAll would accept any text; this pins the lower-case form that
  // EncipherHex writes.
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  return aesDecrypt(hex);
}

// Gives each test a freshly loaded set of monitors and a folder of its own for the copies.
// MonitorInfoCache is a singleton that is not reset here, so a test should look at it only after a
// load of its own.
class StoredDocument : public ::testing::Test {
protected:
  void SetUp() override {
    char error[256] = {};
    ASSERT_EQ(tws_load_text(kWorld.c_str(), error, sizeof error), 0) << error;
    // The tests also rely on this call to start the call counts again from zero.
    tws_clear_faults();
    DetailConfig::instance().AdjustmentDataPath.set(dir.path());
  }
  // DetailConfig outlives the test, so the path must not stay pointed at this test's folder.
  void TearDown() override { DetailConfig::instance().AdjustmentDataPath = {}; }

  static MonitorControlPtr control(char const* serial = S, char const* product = P) {
    return CreateMonitorControl(serial, product);
  }
  // The name is spelled out rather than asked of GetAdjustmentDataFilePath, so a change of the
  // naming scheme shows up as a failure.
  std::string copyPath(uint32_t i) const { return dir / (std::string(P) + S + "Adjustmentdata" + std::to_string(i)); }
  // Checks the return code against expected and gives back the text. An erased monitor gives code
  // 0 and an empty text, so callers must look at both.
  static std::string load(char const* serial = S, char const* product = P, int32_t expected = 0) {
    std::string text;
    EXPECT_EQ(control(serial, product)->loadMonitorInfoModeData(text), expected);
    return text;
  }

  twtest::TempDir dir;
};

// Follows one document through a first save, a load from the copies, a save without changes and a
// save with one changed mode, counting the monitor calls at each stage.
TEST_F(StoredDocument, TenModesRoundTripThroughElevenSlotsAndTheirCopies) {
  std::string const doc = document(10);
  std::vector<std::string> const texts = BuildMonitorInfoModeDataTexts(doc);
  ASSERT_EQ(control()->saveMonitorInfoModeData(doc), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 11u);
  for (uint32_t i = 0; i < kModeDataSlots; ++i) {
    std::string const text = decodeSlot(slotBytes(S, P, i));
    EXPECT_EQ(text, texts[i]) << i;
    SHA256::Digest const d = SHA256::of(text);
    // The digest of the slot's text must also stand in the copy, since a load compares the two to
    // decide whether the copy will do.
    EXPECT_EQ(decodeCopy(readAll(copyPath(i)), std::string(d.begin(), d.end())), text) << i;
  }
  // The minor version 1 comes from ColorModeSettings; the document's root has 2 and
  // MonitorConfiguration 0, so a version taken from the wrong element would show.
  EXPECT_NE(texts[3].find("<MonitorInfoModeData Version=\"2\" MinorVersion=\"1\"><ColorMode><Type>"),
            std::string::npos);
  // Slot 0 is the base, so slot 3 holds the third mode, with index 2 and the result a2.
  EXPECT_NE(texts[3].find("<Result>a2</Result>"), std::string::npos);
  // The closing bracket matters: without it the search would also hit ColorModeSettings, which the
  // base text keeps.
  EXPECT_EQ(texts[0].find("<ColorMode>"), std::string::npos);

  // The key lock is held while writing and then given back.
  EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 2u);
  int32_t state = 0;
  ASSERT_EQ(MmCtrlGetKeyLockState(S, P, &state), 0);
  // The monitor started with 1, so this shows the old state restored and not just some fixed
  // value.
  EXPECT_EQ(state, 1);

  tws_clear_faults();
  EXPECT_EQ(load(), doc);
  // Matching copies: only the heads are read from the monitor.
  EXPECT_EQ(tws_call_count("MmCtrlFSGetCalDataData"), 11u);
  char args[256] = {};
  ASSERT_EQ(tws_last_args("MmCtrlFSGetCalDataData", args, sizeof args), 0);
  // The recorded arguments end with the size, so the last read asked for 512 bytes and not for the
  // whole slot of 65536.
  EXPECT_NE(std::string(args).find(",512]"), std::string::npos) << args;
  MonitorInfo cached;
  ASSERT_TRUE(MonitorInfoCache::instance().find(S, P, cached));
  EXPECT_EQ(cached.monitorConfiguration.value.colorModeSettings.value.entries.size(), 10u);

  // The same document again: every copy is rewritten, no slot.
  tws_clear_faults();
  // With one copy gone, its return after the save shows that copies are written even when the
  // monitor's slot needs nothing.
  std::filesystem::remove(copyPath(4));
  ASSERT_EQ(control()->saveMonitorInfoModeData(doc), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  EXPECT_TRUE(std::filesystem::exists(copyPath(4)));
  // One mode changed: one slot written.
  std::string changed = doc;
  // The name occurs in the mode with index 5 alone, so only slot 6 changes. The base text has no
  // modes and keeps its digest.
  changed.replace(changed.find("CAL5a"), 5, "CAL5b");
  tws_clear_faults();
  ASSERT_EQ(control()->saveMonitorInfoModeData(changed), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 1u);
  EXPECT_EQ(load(), changed);
}

// The form follows the monitor's slots, not a list of models: what any
// writer of either form stored is read back.
TEST_F(StoredDocument, SlotCountChoosesTheForm) {
  struct Case {
    char const* serial;
    char const* product;
    uint32_t slots, size;
  } const cases[] = {{"FV000001", PS, 5, 16384}, {"MD000003", P, 1, 4096}, {S, P, 11, kSlotSize}};
  for (auto const& c : cases) {
    // One slot holds the whole document, so the number of modes is free there and three will do.
    // With more slots it must be one less than the slots: 4 for 5, and 10 for 11.
    std::string const doc = document(int(c.slots < 2 ? 3 : c.slots - 1), c.serial);
    tws_clear_faults();
    ASSERT_EQ(control(c.serial, c.product)->saveMonitorInfoModeData(doc), 0) << c.serial;
    EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), c.slots) << c.serial;
    if (c.slots < 2) {
      std::string const b = slotBytes(c.serial, c.product, 0, c.size);
      // The single record starts with a little-endian length of two bytes that counts itself, so
      // the packed text is 2 shorter.
      EXPECT_EQ(inflateAll(b.substr(2, number(b, 0, 2, false) - 2)), doc) << c.serial;
    } else {
      std::vector<std::string> const texts = BuildMonitorInfoModeDataTexts(doc, c.slots);
      for (uint32_t i = 0; i < c.slots; ++i)
        EXPECT_EQ(decodeSlot(slotBytes(c.serial, c.product, i, c.size)), texts[i]) << c.serial << " " << i;
    }
    EXPECT_EQ(load(c.serial, c.product), doc) << c.serial;
  }

  // Records as the sync plug-in writes them: zero bytes after the payload,
  // and no local copies to lean on.
  std::string const doc = document(4, "p");
  std::vector<std::string> const texts = BuildMonitorInfoModeDataTexts(doc, 5);
  for (uint32_t i = 0; i < 5; ++i) {
    SHA256::Digest const d = SHA256::of(texts[i]);
    std::string record = PackSlotBytes(Bytes(d.begin(), d.end()), Deflate(texts[i]), false);
    // The load must take the payload's end from the head, as the zeros here are not part of the
    // zlib stream.
    record.resize(16384, '\0');
    writeSlot("FV000001", PS, i, record, 16384);
    // The save in the loop above left copies for this serial. They go, so that the text can come
    // from the monitor alone.
    std::filesystem::remove(dir / (std::string(PS) + "FV000001Adjustmentdata" + std::to_string(i)));
  }
  EXPECT_EQ(load("FV000001", PS), doc);
  // One slot leaves no room for a mode beside the base text, so the split refuses it.
  EXPECT_THROW(BuildMonitorInfoModeDataTexts(doc, 1), Poco::InvalidArgumentException);
}

// A fresh install has no folder for the local copies yet: storing makes it.
TEST_F(StoredDocument, LocalCopiesMakeTheirFolder) {
  // Two missing levels, so making just the last folder would not be enough.
  std::string const folder = dir / "cache/deeper";
  DetailConfig::instance().AdjustmentDataPath.set(folder);
  ASSERT_EQ(control()->saveMonitorInfoModeData(document(10)), 0);
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + P + S + "Adjustmentdata0"));
  EXPECT_EQ(load(), document(10));
}

TEST_F(StoredDocument, ModesAfterTheTenthAreDroppedAndShortDocumentsWriteNothing) {
  // Twelve modes have the indexes 0 to 11. Ten slots are left beside the base, so CAL9a is the
  // last one stored.
  ASSERT_EQ(control()->saveMonitorInfoModeData(document(12)), 0);
  std::string const loaded = load();
  EXPECT_NE(loaded.find("CAL9a"), std::string::npos);
  EXPECT_EQ(loaded.find("CAL10a"), std::string::npos);

  tws_clear_faults();
  // In order: one mode too few for ten slots, no mode lists, text that does not parse, and a
  // document type before an otherwise good document. Each must be refused before the first slot is
  // written, so the earlier document still loads below.
  for (std::string const& bad : {document(9), std::string("<MonitorInfo/>"), std::string("not xml <"),
                                 std::string("<!DOCTYPE a [<!ENTITY x \"y\">]>") + document(10)}) {
    EXPECT_EQ(control()->saveMonitorInfoModeData(bad), kMmFailed) << bad;
  }
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  EXPECT_EQ(load(), loaded);
}

TEST_F(StoredDocument, LoadFallsBackToTheMonitorAsTheCopiesAllow) {
  std::string const doc = document(10);
  ASSERT_EQ(control()->saveMonitorInfoModeData(doc), 0);
  // The cases start from this sound copy. It is put back before each one, so that one case's
  // damage does not reach the next.
  std::string const good1 = readAll(copyPath(1));

  struct Case {
    char const* name;
    std::function<void()> spoil;
  };
  std::vector<Case> const cases = {
      {"no copy", [&] { std::filesystem::remove(copyPath(1)); }},
      {"foreign digest", [&] {
         std::string b = good1;
         // Offset 8 is the first digest byte. One changed bit makes the copy differ from the
         // monitor's slot, although its payload is still good.
         b[8] ^= 1;
         writeAll(copyPath(1), b);
       }},
      {"damaged payload", [&] {
         std::string b = good1;
         // The payload starts at 41, so offset 50 lies inside the packed data. The digest still
         // matches, and the damage shows only when the copy is decoded.
         b[50] ^= 0x55;
         writeAll(copyPath(1), b);
       }},
      {"short file", [&] { writeAll(copyPath(1), good1.substr(0, 30)); }},
      // A sound copy of another text that carries the monitor's digest.
      {"another text", [&] {
         std::string const other = BuildMonitorInfoModeDataTexts(document(10, "z"))[1];
         std::string b = readAll(copyPath(1));
         // Head, digest and cipher all look right here. Only a digest taken over the deciphered
         // text can tell that this is not the text in the monitor.
         ASSERT_EQ(PackCalDataBlock(S, P, 1, Bytes(b.begin() + 8, b.begin() + 40), other), 0);
       }},
  };
  for (Case const& c : cases) {
    writeAll(copyPath(1), good1);
    c.spoil();
    tws_clear_faults();
    EXPECT_EQ(load(), doc) << c.name;
    // The heads, and slot 1 whole from the monitor.
    EXPECT_EQ(tws_call_count("MmCtrlFSGetCalDataData"), 13u) << c.name;
  }
}

TEST_F(StoredDocument, ErasedPartialAndForeignStorage) {
  // An erased monitor is not an error: the code is 0 and the text empty. The cache still gets an
  // entry, one without a monitorConfiguration.
  EXPECT_EQ(load(), "");  // erased everywhere
  MonitorInfo cached;
  ASSERT_TRUE(MonitorInfoCache::instance().find(S, P, cached));
  EXPECT_FALSE(cached.monitorConfiguration.present);

  ASSERT_EQ(control()->saveMonitorInfoModeData(document(10)), 0);
  // The save has left a sound local copy of slot 7, but a copy must not stand in for a slot that
  // the monitor has lost.
  writeSlot(S, P, 7, std::string(kSlotSize, char(0xFF)));
  EXPECT_EQ(load(), "") << "ten slots and an erased one give no partial document";

  // Another PC wrote the monitor: its slots win over our copies, and the
  // next save rewrites the copies.
  ASSERT_EQ(control()->saveMonitorInfoModeData(document(10)), 0);
  // The tag occurs only within modes, so slots 1 to 10 differ from the stored ones while the base
  // text in slot 0 is the same.
  std::string const foreign = document(10, "f");
  std::vector<std::string> const texts = BuildMonitorInfoModeDataTexts(foreign);
  for (uint32_t i = 0; i < kModeDataSlots; ++i) {
    SHA256::Digest const d = SHA256::of(texts[i]);
    // Packed by zlib directly rather than by Deflate, as another writer would do it. 65536 bytes
    // are ample for these short texts.
    std::string packed(1 << 16, '\0');
    uLongf size = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<Bytef const*>(texts[i].data()),
              uLong(texts[i].size()), Z_DEFAULT_COMPRESSION);
    packed.resize(size);
    writeSlot(S, P, i, PackSlotBytes(Bytes(d.begin(), d.end()), packed, false));
  }
  EXPECT_EQ(load(), foreign);
  tws_clear_faults();
  ASSERT_EQ(control()->saveMonitorInfoModeData(foreign), 0);
  // The digests already in the monitor match the document, so there is nothing to write to the
  // slots.
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  SHA256::Digest const d0 = SHA256::of(texts[0]);
  EXPECT_EQ(decodeCopy(readAll(copyPath(0)), std::string(d0.begin(), d0.end())), texts[0]);
}

TEST_F(StoredDocument, NamesThatAreNoFileNameKeepNoCopyButTheMonitorIsUsed) {
  // The slash would make part of the serial a folder name, so GetAdjustmentDataFilePath gives an
  // empty path and PackCalDataBlock returns its error code. The save must still succeed, since the
  // monitor holds the document itself.
  char const* const serial = "MD/00002";
  ASSERT_EQ(control(serial)->saveMonitorInfoModeData(document(10)), 0);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 11u);
  size_t files = 0;
  // Looks through subfolders too, where a path with the slash left in would have put a file.
  for (auto const& e : std::filesystem::recursive_directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
  EXPECT_EQ(load(serial), document(10));
}

TEST_F(StoredDocument, KeyLockFailuresAndSlotBounds) {
  tws_inject("MmCtrlGetKeyLockState", int32_t(0x80000003u), 1);
  // Without the old state there is nothing to give back, so the save must stop before it sets the
  // lock or writes a slot.
  EXPECT_EQ(control()->saveMonitorInfoModeData(document(10)), kMmFailed);
  EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 0u) << "an unread state is not written back";
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);

  tws_clear_faults();
  tws_inject("MmCtrlFSSetCalDataData", int32_t(0x80000003u), 1);
  EXPECT_EQ(control()->saveMonitorInfoModeData(document(10)), kMmFailed);
  // A failed slot write comes after the lock was set, so the second call is the one that gives the
  // old state back.
  EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 2u);
  int32_t state = 0;
  ASSERT_EQ(MmCtrlGetKeyLockState(S, P, &state), 0);
  EXPECT_EQ(state, 1);

  Bytes digest;
  std::string text;
  // The monitor has slots 0 to 10, so 11 is the first index out of range, and all three block
  // methods must refuse it.
  EXPECT_EQ(control()->readCalDataBlock(11, digest), kMmInvalidArgument);
  EXPECT_EQ(control()->readCalDataText(11, text), kMmInvalidArgument);
  EXPECT_EQ(control()->writeCalDataBlock(11, Bytes(32), "x"), kMmInvalidArgument);
}

// A mode too large for its slot (a profile the server gave, say) keeps the
// whole stored document: no slot and no local copy of the new one.
TEST_F(StoredDocument, AModeLargerThanItsSlotWritesNothing) {
  // This monitor has five slots of 16384 bytes, so a document needs four modes.
  char const* const serial = "FV000001";
  auto copyOf = [&](uint32_t i) { return dir / (std::string(PS) + serial + "Adjustmentdata" + std::to_string(i)); };
  std::string const doc = document(4);
  ASSERT_EQ(control(serial, PS)->saveMonitorInfoModeData(doc), 0);
  std::vector<std::string> copies;
  for (uint32_t i = 0; i < 5; ++i) copies.push_back(readAll(copyOf(i)));

  // Random letters carry about 4.7 bits each, so 40000 of them pack to some 23500 bytes at best,
  // well over the slot's 16384. The fixed seed makes each run the same.
  std::string noise;
  std::mt19937 random(11);
  while (noise.size() < 40000) noise += char('a' + random() % 26);
  std::string big = document(4, "b");
  // The mode with index 2 goes to slot 3. Slots 0 to 2 would fit, so the check below for no writes
  // shows that all sizes are tested before the first slot is written.
  big.replace(big.find("CAL2b"), 5, "CAL2b" + noise);
  tws_clear_faults();
  EXPECT_EQ(control(serial, PS)->saveMonitorInfoModeData(big), kMmFailed);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  // The lock is taken and given back even though no slot is written.
  EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 2u);
  // The copies must stay as they were too; new ones would carry digests that the monitor's slots
  // do not have.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(readAll(copyOf(i)), copies[i]) << i;
  EXPECT_EQ(load(serial, PS), doc);

  // The same change within the slot's size is stored.
  big.replace(big.find(noise), noise.size(), "");
  ASSERT_EQ(control(serial, PS)->saveMonitorInfoModeData(big), 0);
  EXPECT_EQ(load(serial, PS), big);
}

TEST_F(StoredDocument, SingleRecordForm) {
  char const* const serial = "SB000001";
  std::string const doc = document(3);
  ASSERT_EQ(control(serial, PS)->saveMonitorInfoModeData(doc), 0);
  std::string const block = slotBytes(serial, PS, 0, 4096);
  uint32_t const length = number(block, 0, 2, false);
  EXPECT_EQ(inflateAll(block.substr(2, length - 2)), doc);
  // The rest of the slot is zero, so nothing of an older, longer record is left behind.
  EXPECT_EQ(block.find_first_not_of('\0', length), std::string::npos);
  EXPECT_EQ(load(serial, PS), doc);

  // Lengths that hold no record: the text stays as passed.
  for (uint32_t bad : {0u, 1u, 2u, 4096u, 0xFFFFu}) {
    std::string b = block;
    b[0] = char(bad & 0xFF);
    b[1] = char(bad >> 8);
    writeSlot(serial, PS, 0, b, 4096);
    std::string text = "kept";
    EXPECT_EQ(control(serial, PS)->loadMonitorInfoModeData(text), 0) << bad;
    EXPECT_EQ(text, "kept") << bad;
  }
  // A record that does not inflate.
  writeSlot(serial, PS, 0, std::string("\x10\x00garbagegarbage", 16), 4096);
  EXPECT_EQ(load(serial, PS, kMmFailed), "");

  // Too big for the slot: nothing written, key lock given back.
  std::string big;
  std::mt19937 random(7);
  while (big.size() < 8000) big += char('a' + random() % 26);
  tws_clear_faults();
  EXPECT_EQ(control(serial, PS)->saveMonitorInfoModeData("<MonitorInfo>" + big + "</MonitorInfo>"), kMmFailed);
  EXPECT_EQ(tws_call_count("MmCtrlFSSetCalDataData"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlSetKeyLockState"), 2u);
}

// Works on slot 2 and its copy. The first part uses inputs built to hit certain checks, the second
// random damage, where the outcome may vary but must stay within the two known codes.
TEST_F(StoredDocument, CraftedSlotsAndCopiesFailWithoutACrash) {
  ASSERT_EQ(control()->saveMonitorInfoModeData(document(10)), 0);
  std::string const slot2 = slotBytes(S, P, 2);
  std::string const copy2 = readAll(copyPath(2));
  auto restore = [&] {
    writeSlot(S, P, 2, slot2);
    writeAll(copyPath(2), copy2);
  };

  // Lying lengths and a bomb, with no copy to fall back on.
  std::string zeros(32u << 20, '\0');
  std::string bomb(1 << 16, '\0');
  uLongf size = uLongf(bomb.size());
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(bomb.data()), &size, reinterpret_cast<Bytef const*>(zeros.data()),
                      uLong(zeros.size()), 9),
            Z_OK);
  bomb.resize(size);
  std::vector<std::string> slots;
  {
    std::string b = slot2;
    b[3] = b[4] = b[5] = b[6] = char(0xFF);  // payload length far past the slot
    slots.push_back(b);
    b = slot2;
    // Little-endian 3 lies within the length fields, so a reader that trusted it would take head
    // bytes as payload.
    b[1] = 3;  // head length inside the head
    b[2] = 0;
    slots.push_back(b);
    slots.push_back(PackSlotBytes(Bytes(32, 1), bomb, false));
  }
  for (std::string const& b : slots) {
    restore();
    // Without its copy the slot has to be read and decoded whole, which is where these lengths and
    // the oversized text come into play.
    std::filesystem::remove(copyPath(2));
    writeSlot(S, P, 2, b);
    EXPECT_EQ(load(S, P, kMmFailed), "");
  }
  // A copy that carries the slot's digest but inflates to a bomb.
  restore();
  // Bytes 8 to 39 are the monitor's own digest, so the copy passes the digest comparison and the
  // payload really is decoded.
  std::string crafted = PackSlotBytes(Bytes(slot2.begin() + 8, slot2.begin() + 40), bomb, true);
  writeAll(copyPath(2), crafted);
  std::string out = "kept";
  EXPECT_FALSE(DecipherCalData(S, P, 2, out));
  // A failed decode must leave the caller's text alone, so that it cannot be taken for a result.
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(load(), document(10)) << "the monitor's slot still serves";

  // Random damage to a slot and a copy: a load answers and never crashes.
  std::mt19937 random(51);
  for (int round = 0; round < 200; ++round) {
    // Cut to the head and payload, so that the damage falls on bytes that count and not on the
    // padding.
    std::string s = slot2.substr(0, 41 + number(slot2, 3, 4, false));
    std::string c = copy2;
    // Changes one to six bytes, each at random in the slot or in the copy, so a round can damage
    // both.
    for (int k = 0, n = 1 + int(random() % 6); k < n; ++k) {
      std::string& target = random() % 2 ? s : c;
      target[random() % target.size()] = char(random());
    }
    // In about a quarter of the rounds the slot is also cut short, possibly to nothing; writeSlot
    // then fills it with 0xFF like an erased one.
    if (random() % 4 == 0) s.resize(random() % s.size());
    writeSlot(S, P, 2, s);
    writeAll(copyPath(2), c);
    std::string text;
    // Calls the control directly, since load expects one fixed code and both are allowed here.
    int32_t const rc = control()->loadMonitorInfoModeData(text);
    EXPECT_TRUE(rc == 0 || rc == kMmFailed) << round;
    // A failure must not hand out part of a document.
    if (rc == kMmFailed) EXPECT_EQ(text, "");
  }
}

}  // namespace
}  // namespace tw::netagent::device
