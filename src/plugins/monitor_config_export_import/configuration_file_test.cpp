// The configuration file: export on monitors with and without sync-signal V2
// and the key-lock setting, the file's form (checked with openssl's own
// AES-128-ECB), its data checks, refused exports that keep the old file,
// import of both forms and of files that are not this model's, this key's or
// whole.
#include "configuration_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <tinyxml2.h>

#include "mcei_test.h"
#include "monitor/json_values.h"
#include "runtime/decrypt.h"
#include "twsim/twsim.h"
#include "twsim/twsim_correlation.h"
#include "runtime/encrypt.h"
#include "xml/monitor_configuration.h"
#include "xml/xml_world_test.h"

namespace {

using namespace mcei_test;
using tw7::bridge::MonitorConfigurationFile;

// Reads the bytes unchanged. A file that cannot be opened gives no bytes rather than an error.
std::vector<uint8_t> readBytes(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeBytes(std::string const& path, std::vector<uint8_t> const& bytes) {
    // Truncating matters where a test writes one path several times: no tail of a longer earlier
    // file may stay behind a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Keeps bytes after a NUL, unlike the stringToBytes under test. The older-form test with text
// after a NUL relies on that.
std::vector<uint8_t> bytesOf(std::string const& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string hex(std::vector<uint8_t> const& bytes, char const* format = "%02x") {
    std::string out;
    // Room for two digits and the closing NUL, so a format must not write more than two characters
    // for a byte.
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, format, b);
        out += pair;
    }
    return out;
}

// The file deciphered by openssl with the file key; empty when openssl fails.
std::string opensslPlainText(std::string const& path) {
    // openssl takes the key of its -K option as hexadecimal text.
    std::string const key = hex(tw7::decrypt_key("MonitorConfigurationFile").key);
    // openssl also checks and strips the padding, so a file with wrong padding fails here instead
    // of giving a text with stray bytes at its end.
    std::string const command = "openssl enc -d -aes-128-ecb -K " + key + " -in '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    // Reads the pipe to its end before it is closed. The count n is passed to append, so the text
    // is not cut at a NUL.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // openssl may write part of the text before it fails, so the exit status decides, and after a
    // failure the partial text is dropped.
    return pclose(pipe) == 0 ? out : std::string();
}

// Enciphers any text with the real file key, so the import tests can feed in documents that the
// export would not write itself.
std::vector<uint8_t> encipher(std::string const& text) {
    return mtk::aes::encrypt(bytesOf(text), tw7::decrypt_key("MonitorConfigurationFile"), "ecb");
}

// Gives each test a folder of its own and one file path in it, along with ways to send an export
// or import as a request and get its answer back.
class Files : public World {
protected:
    twtest::TempDir folder_;
    // Declared after folder_ because it is initialised from it; members are set up in the order of
    // their declaration.
    std::string const path_ = folder_ / "office.tw7conf";

    void SetUp() override {
        World::SetUp();
        // Marks the second mode as skipped, which is why "HDR PQ" is exported with enabled false
        // while the other three have true.
        monitor_test::setSetting(kSerial, kProduct, "modeSkip", {0, 1, 0, 0});
        // With these two numbers the monitor's priority is exported as "Brightness". The
        // older-form test gives another monitor 1 and 1 and gets "Uniformity".
        ASSERT_EQ(tws_set_evn_priority(kSerial.c_str(), kProduct.c_str(), 1, 2), 0);
        tws_clear_faults();
    }

    Value exportData(std::string const& path) const {
        // The modes mix a full one carrying the unknown member "other", the number 5, an empty
        // object and one with a target only. None of them fails the export, and "other" does not
        // reach the file. The text given as syncSignalV2Settings passes because this monitor does
        // not support V2.
        Value data = json(R"({"serial":")" + kSerial + R"(","product":")" + kProduct + R"(",
            "modes":[{"target":)" + standardTarget() + R"(,"emulation":)" + profileEmulation() + R"(,"other":1},
                     5, {}, {"target":)" + calibrationTarget() + R"(}],
            "managementPolicy":{"type":"TWCalibration","schedule":{"type":"Daily","hour":3}},
            "syncSignalV2Settings":"not looked at","templateName":"ignored"})");
        data["filePath"] = path;
        return data;
    }
    Answer exportFile(Value const& data) {
        // The data travels as text, so it goes through the request's JSON reading as a real
        // request would, and the caller's Value stays untouched.
        return request<MonitorConfigurationFile>(R"({"method":"PUT"})", "{}", "{}", text(data));
    }
    Answer importFile(std::string const& path, std::string const& serial = kSerial,
                      std::string const& product = kProduct) {
        // Starts as null and becomes an object with the first member set. Serial and product can
        // differ from the exporting monitor's, which is how imports for another monitor are made.
        Value query;
        query["filePath"] = path;
        query["serial"] = serial;
        query["product"] = product;
        return request<MonitorConfigurationFile>(R"({"method":"GET"})", "{}", text(query), "");
    }
};

// What the export above writes: members in byte order, doubles with 17
// significant digits, names and enabled states from the monitor, targets
// cleared, the emulation stripped.
std::string const kExported = std::string(R"({"colorModeSettings":[)") +
    R"({"emulation":{"name":"Paper","params":{"cmmID":"lcms","preserveRGB":true,"profileData":{},)"
    R"("renderingIntent":"Relative"},"type":"Profile"},"enabled":true,"name":"Standard",)"
    R"("target":{"name":"Office","profilePolicy":{"profileVersion":"4.2","reflectBlackLevels":false,)"
    R"("toneCurve":"LUT"},"profileUpdateRule":"Everytime","protection":false,"targetSetting":{)"
    R"("brightness":{"type":"Candela","value":120},"gamma":{"type":"Gamma","value":2.2000000000000002},)"
    R"("gamut":{"clipping":false,"type":"Standard","value":"sRGB"},"modeType":"Standard",)"
    R"("whitePoint":{"type":"Native"}}}},)"
    R"({"enabled":false,"name":"HDR PQ"},{"enabled":true,"name":"CAL1"},)"
    R"({"enabled":true,"name":"CAL2","target":{"name":"Print","profileData":{"concreteBinary":{)"
    R"("profileContent":"AAAA","profileDescription":"Print"}},"profilePolicy":{"profileVersion":"2.2",)"
    R"("reflectBlackLevels":true,"toneCurve":"GammaValue"},"profileUpdateRule":"Concrete","protection":true,)"
    R"("targetSetting":{"blackLevel":{"type":"Min"},"brightness":{"type":"Max"},"calibrationPolicy":"GrayBalance",)"
    R"("gamma":{"type":"Gamma","value":1.8},"gamut":{"clipping":false,"type":"Native"},"modeType":"Calibration",)"
    R"("whitePoint":{"type":"Temperature","value":5000}}}}],)"
    R"("evnPriority":"Brightness","keyLock":"Color",)"
    R"("managementPolicy":{"schedule":{"hour":3,"minute":0,"type":"Daily"},"type":"TWCalibration"},)"
    R"("product":"TW3240H","serial":"83240001"})";

// "1g" stops at the g and gives 01. "-1" reads as minus one, whose low byte is ff. Four blank
// characters are two pairs without a digit, so two zero bytes. "zz10" shows that a failed pair
// does not disturb the next.
TEST(HexText, PairsReadAsStreamsDo) {
    struct Case {
        char const* text;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"", {}},        {"a", {}},           {"0aFf", {0x0a, 0xff}}, {"0aF", {0x0a}},
        {"zz10", {0, 0x10}}, {" f", {0x0f}}, {"f ", {0x0f}},         {"1g", {0x01}},
        {"-1", {0xff}},  {"+f", {0x0f}},      {"  \t\n", {0, 0}},
    };
    for (auto const& c : cases) EXPECT_EQ(tw7::hexStringToBytes(c.text), c.bytes) << '"' << c.text << '"';
    // The length 5 has to be given: built from the literal alone, the string would already end at
    // the NUL and the cut would go untested.
    EXPECT_EQ(tw7::stringToBytes(std::string("ab\0cd", 5)), bytesOf("ab"));
    EXPECT_EQ(tw7::stringToBytes("{}"), bytesOf("{}"));
}

// Ties down the complete text of a file, its size and the source of the key lock. The request
// sends no key lock, so the "Color" in the file can only come from the monitor.
TEST_F(Files, ExportWritesTheDocumentEnciphered) {
    Answer const answer = exportFile(exportData(path_));
    ASSERT_EQ(answer.summary(), "200");
    EXPECT_TRUE(answer.value().isNull());
    // Deciphering with openssl keeps the check apart from the program's own cipher, where a
    // matching mistake in both directions would cancel out.
    EXPECT_EQ(opensslPlainText(path_), kExported);
    // The text padded to the next multiple of 16: 1 to 16 bytes more.
    EXPECT_EQ(readBytes(path_).size(), (kExported.size() / 16 + 1) * 16);
    // The monitor's key lock is read, not the document's.
    EXPECT_EQ(tws_call_count("MmCtrlGetKeyLockState"), 1u);
}

// A text whose length is a multiple of 16 gains a whole block of padding.
TEST_F(Files, WholeBlocksGainAPaddingBlock) {
    Value data = exportData(path_);
    // One mode without target or emulation keeps the expected text short enough to write out, with
    // its length depending on the mode name alone.
    data["modes"] = json("[{}]");
    data["managementPolicy"] = json(R"({"type":"None"})");
    // The first mode's name grows until the text fills whole blocks.
    std::string name = "S";
    // Captures name by reference, so each call gives the text for the name as it is then. The
    // policy sent without a schedule appears with the one that normalisation adds.
    auto textFor = [&] {
        return R"({"colorModeSettings":[{"enabled":true,"name":")" + name +
               R"("}],"evnPriority":"Brightness","keyLock":"Color",)"
               R"("managementPolicy":{"schedule":{"minute":0,"type":null},"type":"None"},)"
               R"("product":"TW3240H","serial":"83240001"})";
    };
    while (textFor().size() % 16 != 0) name += "s";
    // The export takes mode names from the monitor, so the name found above has to be set there
    // and not in the request.
    ASSERT_EQ(MmCtrlSetModeName(kSerial.c_str(), kProduct.c_str(), 0, name.c_str()), 0);
    ASSERT_EQ(exportFile(data).summary(), "200");
    std::string const plain = textFor();
    EXPECT_EQ(opensslPlainText(path_), plain);
    std::vector<uint8_t> const file = readBytes(path_);
    // Because the text already fills whole blocks, the padding is one full block, neither nothing
    // nor a part of one.
    ASSERT_EQ(file.size(), plain.size() + 16);
    // Deciphers the last block alone and keeps its padding, which the other decipher function
    // strips.
    auto const last =
        mtk::aes::decrypt_ecb_blocks(file.data() + plain.size(), 16, tw7::decrypt_key("MonitorConfigurationFile").key);
    ASSERT_TRUE(last.ok());
    // Each padding byte holds the number of bytes added, here 16, which is 0x10.
    EXPECT_EQ(last.value(), std::vector<uint8_t>(16, 0x10));
}

TEST_F(Files, SyncSignalV2MonitorsExportTheirMapping) {
    // Put looks at syncSignalV2Settings only when the monitor says it supports them; without this
    // the refusals below would be exports that succeed.
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "SyncSignalV2", 1), 0);
    // Kinds 6 and 9 both are "OtherOther": the later record wins.
    monitor_test::setSetting(kSerial, kProduct, "syncSignalV2", {0, 2, 6, 0, 2, 3, 9, 1});
    Value data = exportData(path_);
    // No modes are needed here, and an empty list is a valid one.
    data["modes"] = json("[]");
    struct Case {
        char const* settings;
        char const* outcome;
    } const refusals[] = {
        {nullptr, "400 BadRequestError: syncSignalV2Settings is not object."},
        {R"("on")", "400 BadRequestError: syncSignalV2Settings is not object."},
        {R"({"colorModeMapping":{}})", "400 BadRequestError: syncSignalV2Settings.enabled is not boolean."},
        {R"({"enabled":"true"})", "400 BadRequestError: syncSignalV2Settings.enabled is not boolean."},
    };
    for (auto const& c : refusals) {
        // Erasing from a plain copy would remove the member from data too, since the two share
        // their containers.
        Value d = tw7::json::deepCopy(data);
        // A null pointer stands for a request without the member, which is refused with the same
        // text as one of the wrong type.
        if (c.settings)
            d["syncSignalV2Settings"] = json(c.settings);
        else
            d.erase("syncSignalV2Settings");
        EXPECT_EQ(exportFile(d).summary(), c.outcome) << (c.settings ? c.settings : "none");
    }
    // The request checks come before anything is written, so none of the refusals may have left a
    // file.
    EXPECT_FALSE(std::filesystem::exists(path_));

    // The mapping sent here has to lose against the monitor's: SdrBt709 comes out as 2, not 7. The
    // additional member "note" is carried over unchanged.
    data["syncSignalV2Settings"] = json(R"({"enabled":true,"colorModeMapping":{"SdrBt709":7},"note":"kept"})");
    ASSERT_EQ(exportFile(data).summary(), "200");
    Value const exported = json(opensslPlainText(path_));
    // The setting is a flat list of kind and mode pairs: 0 with 2, 6 with 0, 2 with 3 and 9 with
    // 1. The first becomes SdrBt709, the third PqBt2020, and the last takes OtherOther from the
    // second.
    EXPECT_EQ(text(exported["syncSignalV2Settings"]),
              R"({"colorModeMapping":{"OtherOther":1,"PqBt2020":3,"SdrBt709":2},"enabled":true,"note":"kept"})");

    // Without records the mapping is null, which no document may hold.
    std::filesystem::remove(path_);
    monitor_test::setSetting(kSerial, kProduct, "syncSignalV2", {});
    EXPECT_EQ(exportFile(data).summary(), "500 InternalError: Invalid syncSignalV2Settings.colorModeMapping format.");
    EXPECT_FALSE(std::filesystem::exists(path_));
}

// Not only 0, 1 and 2 are turned into text: 10 counts as "Child" like 2, and 3 falls back to
// "Off".
TEST_F(Files, KeyLockStates) {
    Value data = exportData(path_);
    data["modes"] = json("[]");
    struct Case {
        double state;
        char const* text;
    } const cases[] = {{0, "Off"}, {1, "Color"}, {2, "Child"}, {10, "Child"}, {3, "Off"}};
    for (auto const& c : cases) {
        // Each pass exports over the file of the one before, so the text read back belongs to the
        // state just set.
        monitor_test::setSetting(kSerial, kProduct, "keyLockState", {c.state});
        ASSERT_EQ(exportFile(data).summary(), "200");
        EXPECT_EQ(json(opensslPlainText(path_))["keyLock"].toString(""), c.text) << c.state;
    }
    // The key-lock setting's support answer is not asked on export.
    EXPECT_EQ(tws_call_count("MmCtrlSupportedKeyLockSetting"), 0u);
    // A monitor that cannot tell its key lock gives no file.
    std::filesystem::remove(path_);
    // Makes the library call itself fail. The export must then stop, not write the 0 that the
    // state variable starts with, which would read as "Off".
    tws_inject("MmCtrlGetKeyLockState", static_cast<int32_t>(0x80000007u), 1);
    Answer const refused = exportFile(data);
    EXPECT_EQ(refused.summary(), "500 MonitorMmError: Unsupported.");
    // The message tells what the library answered, and the reason names the step that failed,
    // which comes from the text given with the check.
    EXPECT_EQ(refused.body["error"]["reason"].toString(""), "Get key lock state.");
    EXPECT_FALSE(std::filesystem::exists(path_));
}

// Each refused export answers its text and leaves the existing file whole.
TEST_F(Files, RefusedExportsKeepTheExistingFile) {
    // The content need not be a configuration, as the export does not read the file it replaces.
    // It only has to be recognisable afterwards.
    std::vector<uint8_t> const old = bytesOf("an earlier configuration");
    writeBytes(path_, old);
    Value const good = exportData(path_);
    // Deep copies: erase changes the containers that copies share.
    auto changed = [&](char const* member, char const* value) {
        Value d = tw7::json::deepCopy(good);
        // A null pointer removes the member, while a text replaces it with the JSON value it
        // holds. So "7" is a number and a string needs its own quotes.
        if (value)
            d[member] = json(value);
        else
            d.erase(member);
        return d;
    };
    Value tooManyModes = tw7::json::deepCopy(good);
    // The export data has four modes, so this makes seven. The monitor has no mode at index 4, and
    // the export ends there.
    for (int i = 0; i < 3; ++i) tooManyModes["modes"].push_back(json("{}"));
    // The request text's 1e400 reads as infinity, which no JSON text can hold.
    std::string infinite = text(good);
    // Changed in the text and not in a Value, because the request itself has to carry the number
    // as 1e400. The search relies on the compact text, without blanks around the colon.
    size_t const at = infinite.find(R"("profileData":{})");
    ASSERT_NE(at, std::string::npos);
    // 16 is the length of the text found: 13 characters for the quoted name, the colon and the two
    // braces.
    infinite.replace(at, 16, R"("profileData":{"white":1e400})");
    Value badTarget = tw7::json::deepCopy(good);
    // A number where the validation wants a boolean. It sits in the last mode, so the modes before
    // it have been found good by then.
    badTarget["modes"][3ul]["target"]["protection"] = json("1");
    // "Daily" is a type of schedule and not of policy. The request check asks only for an object,
    // so the refusal comes from the document's validation.
    Value badPolicy = changed("managementPolicy", R"({"type":"Daily"})");
    // Only the product changes. The error comes from the monitor library, which is asked for the
    // pair before the finished document is validated.
    Value otherModel = changed("product", R"("TW2740X")");
    struct Case {
        // Kept as text and not as a Value, since the infinite case exists only in that form.
        std::string data;
        char const* outcome;
    } const cases[] = {
        {text(changed("filePath", nullptr)), "400 BadRequestError: filePath is not string."},
        {text(changed("filePath", "7")), "400 BadRequestError: filePath is not string."},
        {text(changed("serial", "83240001")), "400 BadRequestError: serial is not string."},
        {text(changed("product", nullptr)), "400 BadRequestError: product is not string."},
        {text(changed("modes", "{}")), "400 BadRequestError: modes is not array."},
        {text(changed("managementPolicy", "[]")), "400 BadRequestError: managementPolicy is not object."},
        {text(changed("managementPolicy", nullptr)), "400 BadRequestError: managementPolicy is not object."},
        {text(badTarget), "500 InternalError: Invalid protection format."},
        {text(badPolicy), "500 InternalError: Invalid type value."},
        // The monitor has four modes.
        {text(tooManyModes), "500 MonitorMmError: Out of range."},
        {text(otherModel), "500 MonitorMmError: Failed."},
        {infinite, "500 InternalError: The monitor configuration holds a number that cannot be written."},
    };
    for (auto const& c : cases) {
        Answer const answer = request<MonitorConfigurationFile>(R"({"method":"PUT"})", "{}", "{}", c.data);
        EXPECT_EQ(answer.summary(), c.outcome) << c.data.substr(0, 200);
        // Compared after each case and not just at the end, so a failure points at the request
        // that touched the file.
        EXPECT_EQ(readBytes(path_), old);
    }
    // A data text that is no object fails the first check.
    EXPECT_EQ(request<MonitorConfigurationFile>(R"({"method":"PUT"})", "{}", "{}", "[1]").summary(),
              "400 BadRequestError: filePath is not string.");
    EXPECT_EQ(readBytes(path_), old);
    // Counts the entries of the folder. One means that only the old file is there and that no
    // refused export left a second file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << "no temporary file stays";
}

// The document is good in both cases, so the errors come from the writing alone. A missing folder
// is not created, and a path that is already a folder fails later, with a different text.
TEST_F(Files, WriteFailures) {
    Answer const missingFolder = exportFile(exportData(folder_ / "missing/office.tw7conf"));
    EXPECT_EQ(missingFolder.summary(), "500 FileIOError: Failed to open file.");
    // A folder in the file's place is not replaced.
    std::filesystem::create_directories(folder_ / "taken/inner");
    Answer const taken = exportFile(exportData(folder_ / "taken"));
    EXPECT_EQ(taken.summary(), "500 FileIOError: Failed to write file data.");
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "taken/inner"));
}

TEST_F(Files, ImportReturnsTheDocumentForTheImportingMonitor) {
    ASSERT_EQ(exportFile(exportData(path_)).summary(), "200");
    Answer const same = importFile(path_);
    ASSERT_EQ(same.summary(), "200");
    // Export and import by the same monitor must give the same text. Reading may therefore neither
    // lose a member nor add one to a file that is already complete.
    EXPECT_EQ(text(same.value()), kExported);

    // Another monitor of the model: its own serial, nothing else changes.
    std::string const other = "83240002";
    addVariant(kProduct, other);
    Answer const second = importFile(path_, other);
    ASSERT_EQ(second.summary(), "200");
    Value expected = json(kExported);
    // Set on the expected text's own document, so the comparison allows for the new serial and
    // nothing else.
    expected["serial"] = other;
    EXPECT_EQ(text(second.value()), text(expected));

    // Another model.
    addVariant("TW3250X", "83250001");
    // Reading the current form does not compare models. The refusal comes from the validation,
    // where the file's product meets that of the request.
    EXPECT_EQ(importFile(path_, "83250001", "TW3250X").summary(),
              "500 MonitorConfigurationError: Different monitor's monitor configuration file.");
}

// The library takes C strings, which end at the first NUL, so a serial with something behind a NUL
// would name the monitor in front of it. Both requests must refuse it before any library call.
TEST_F(Files, AMonitorIdentityWithANulReachesNoDevice) {
    ASSERT_EQ(exportFile(exportData(path_)).summary(), "200");
    // Kept to show that a refused export also leaves the file alone.
    std::vector<uint8_t> const exported = readBytes(path_);
    Value const good = exportData(path_);
    struct Case {
        char const* member;
        std::string value;
        char const* outcome;
    } const cases[] = {
        {"serial", std::string(kSerial) + std::string("\0x", 2), "400 BadRequestError: serial is not string."},
        {"serial", std::string(kSerial) + std::string("\0", 1), "400 BadRequestError: serial is not string."},
        {"product", std::string(kProduct) + std::string("\0x", 2), "400 BadRequestError: product is not string."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.member);
        Value data = tw7::json::deepCopy(good);
        data[c.member] = c.value;
        // Also empties the record of calls, which the successful export at the start has filled,
        // so the sequence read below covers just these two requests.
        tws_clear_faults();
        EXPECT_EQ(exportFile(data).summary(), c.outcome);
        // The import takes the identity as separate arguments, so the member under test gets the
        // bad value and the other one keeps the good one.
        std::string const serial = std::string(c.member) == "serial" ? c.value : std::string(kSerial);
        std::string const product = std::string(c.member) == "product" ? c.value : std::string(kProduct);
        EXPECT_EQ(importFile(path_, serial, product).summary(), c.outcome);
        char sequence[256] = {};
        tws_call_sequence(sequence, sizeof sequence);
        // "[]" is the empty list of calls: neither request has reached the library, not even to
        // ask for something harmless.
        EXPECT_STREQ(sequence, "[]");
        EXPECT_EQ(readBytes(path_), exported);
    }
}

// The checks run in the order filePath, serial, product, and a query that is an array fails the
// first of them. The last case passes them all with an identity that no monitor has, and still
// fails on the file, since that is read before the monitor is asked.
TEST_F(Files, ImportQueryChecks) {
    struct Case {
        char const* query;
        char const* outcome;
    } const cases[] = {
        {R"({"serial":"1","product":"P"})", "400 BadRequestError: filePath must be string."},
        {R"({"filePath":1,"serial":"1","product":"P"})", "400 BadRequestError: filePath must be string."},
        {R"([1])", "400 BadRequestError: filePath must be string."},
        {R"({"filePath":"f","serial":1,"product":"P"})", "400 BadRequestError: serial is not string."},
        {R"({"filePath":"f","serial":"1"})", "400 BadRequestError: product is not string."},
        {R"({"filePath":"/nowhere/office.tw7conf","serial":"1","product":"P"})", "500 FileIOError: Failed to open file."},
    };
    for (auto const& c : cases)
        EXPECT_EQ(request<MonitorConfigurationFile>(R"({"method":"GET"})", "{}", c.query, "").summary(), c.outcome)
            << c.query;
}

// Files that neither form reads: another key, a cut file, plain garbage.
TEST_F(Files, UnreadableFiles) {
    ASSERT_EQ(exportFile(exportData(path_)).summary(), "200");
    std::vector<uint8_t> const whole = readBytes(path_);
    tw7::DecryptKey otherKey = tw7::decrypt_key("MonitorConfigurationFile");
    // One changed byte is enough to make a different key, while the key keeps its length and the
    // encryption still succeeds.
    otherKey.key[0] ^= 0x5a;
    // The length is no longer a multiple of 16, so the ciphertext does not end on a whole block.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 5);
    // The length is still a multiple of 16, so only the missing padding at the end can give this
    // file away.
    std::vector<uint8_t> blockShort(whole.begin(), whole.end() - 16);
    // All but the empty file end in the XML error: whatever fails as JSON is tried as the older
    // form, and that attempt gives the answer. The empty file is refused by the file reading
    // before either form is tried.
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
        char const* outcome;
    } const cases[] = {
        {"another key", mtk::aes::encrypt(bytesOf(kExported), otherKey, "ecb"),
         "500 XMLError: Failed to parse XML string."},
        {"cut inside a block", cut, "500 XMLError: Failed to parse XML string."},
        {"a block short", blockShort, "500 XMLError: Failed to parse XML string."},
        {"garbage", bytesOf("not a configuration at all"), "500 XMLError: Failed to parse XML string."},
        {"hexadecimal garbage", bytesOf("00112233445566778899aabbccddeeff"), "500 XMLError: Failed to parse XML string."},
        {"odd hexadecimal text", bytesOf("0011223"), "500 XMLError: Failed to parse XML string."},
        {"empty", {}, "500 InternalError: File size is invalid."},
    };
    for (auto const& c : cases) {
        writeBytes(path_, c.bytes);
        EXPECT_EQ(importFile(path_).summary(), c.outcome) << c.what;
    }
}

TEST_F(Files, CurrentFormIsReadLeniently) {
    // A byte-order mark, commas before closing brackets, text after the value;
    // no serial, EVN priority or minute of its own.
    std::string const plain = "\xEF\xBB\xBF" R"({"product":"TW3240H","colorModeSettings":[{"name":"A","enabled":true},],)"
                              R"("managementPolicy":{"type":"SelfCorrection","schedule":{"type":"Weekly",)"
                              R"("weekday":"Monday","hour":4,},},"keyLock":"Off",} and then some)";
    // Written directly, since the export would produce neither the stray commas nor the missing
    // members.
    writeBytes(path_, encipher(plain));
    Answer const answer = importFile(path_);
    ASSERT_EQ(answer.summary(), "200");
    // Serial, EVN priority and minute have been filled in from the request, the monitor and the
    // default. The trailing words and the byte-order mark have left no trace.
    EXPECT_EQ(text(answer.value()),
              R"({"colorModeSettings":[{"enabled":true,"name":"A"}],"evnPriority":"Brightness","keyLock":"Off",)"
              R"("managementPolicy":{"schedule":{"hour":4,"minute":0,"type":"Weekly","weekday":"Monday"},)"
              R"("type":"SelfCorrection"},"product":"TW3240H","serial":"83240001"})");

    // The file's own EVN priority stays.
    writeBytes(path_, encipher(R"({"product":"TW3240H","colorModeSettings":[],"managementPolicy":{"type":"None"},)"
                               R"("keyLock":"Child","evnPriority":"Uniformity","serial":"elsewhere"})"));
    EXPECT_EQ(importFile(path_).value()["evnPriority"].toString(""), "Uniformity");
    // The serial "elsewhere" in the file gives way to the importing monitor's, in contrast to the
    // EVN priority, which is filled in only when missing.
    EXPECT_EQ(importFile(path_).value()["serial"].toString(""), kSerial);

    // A text that is no object becomes one holding the serial.
    writeBytes(path_, encipher("[1,2]"));
    // [1,2] is readable JSON, so the older form is not tried and no XML error appears. After the
    // serial is set, the product is the first thing the validation misses.
    EXPECT_EQ(importFile(path_).summary(), "500 InternalError: Invalid product format.");
}

// Makes older-form files by writing the XML document with the program's own XML writer,
// enciphering it and turning the result into hexadecimal text. A case can swap single elements in
// between.
class OlderFiles : public Files {
protected:
    // The XML writer reads the capability data and standard values.
    twtest::TempDir plugins_;
    void SetUp() override {
        // The base comes first, as it sets up the monitor from which the older documents are made.
        Files::SetUp();
        monitor_test::writeCapability(plugins_.path(), "{}");
        twtest::write_file(plugins_.path() + "/html/data/ColorStandardValue.json", xml_test::kStandardValues);
        twtest::write_file(plugins_.path() + "/html/data/StandardValueTargetSetting.json", "{}");
        // Points the standard values at the folder filled just above. The setting is static and
        // outlives the fixture, so TearDown has to undo it.
        tw7::StandardValues::setFolderForTesting(tw7::Path(plugins_.path()));
    }
    void TearDown() override {
        // Both overrides are reset while plugins_ still exists. Left in place, they would send
        // later tests to a folder that has been deleted.
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        Files::TearDown();
    }

    // The monitor configuration XML document the older form enciphered.
    std::string xmlDocument(std::string const& serial, std::string const& product) {
        tinyxml2::XMLDocument doc;
        // The writer adds its element below a parent it is given, so one is made up here. Only the
        // child is printed at the end, and "Holder" does not appear in the text.
        tinyxml2::XMLElement* holder = doc.NewElement("Holder");
        doc.InsertEndChild(holder);
        // Every mode with a target, as the older program wrote them.
        std::string const sync = R"({"name":"HDR","profileUpdateRule":"Everytime","protection":false,
            "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":false},
            "targetSetting":{"modeType":"SyncSignal","brightness":{"type":"SyncSignal"},"whitePoint":{"type":"Native"},
                "gamma":{"type":"SyncSignal"},"gamut":{"type":"SyncSignal","clipping":true}}})";
        // Four targets for the four modes of the monitor: one standard, one sync-signal and two
        // calibration ones.
        Value const request = json(R"({"modes":[{"target":)" + standardTarget() + R"(},{"target":)" + sync +
                                   R"(},{"target":)" + calibrationTarget() + R"(},{"target":)" +
                                   calibrationTarget() + "}]}");
        auto const failed = monitor_test::failure([&] { tw7::xml::writeMonitorConfiguration(serial, product, request, holder); });
        EXPECT_FALSE(failed) << failed->message;
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // string. So the failure is recorded first and an empty text is returned.
        if (failed) return {};
        tinyxml2::XMLPrinter printer;
        holder->FirstChildElement("MonitorConfiguration")->Accept(&printer);
        return printer.CStr();
    }
    // The older document with the element at `path` under its first mode of
    // type `modeType` replaced by the elements of `by` (none: removed).
    static std::string replaced(std::string const& xml, char const* modeType, std::vector<char const*> const& path,
                                std::string const& by) {
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        // Starts at the first mode element; the loop below moves on until the Type attribute
        // matches or no element is left.
        tinyxml2::XMLElement* element = doc.RootElement()->FirstChildElement("ColorModeSettings")->FirstChildElement();
        while (element && element->Attribute("Type", modeType) == nullptr) element = element->NextSiblingElement();
        // Once a name is not found, element stays null for the rest of the path, so the check
        // after the loop covers a missing mode as well as a missing child.
        for (char const* name : path) element = element ? element->FirstChildElement(name) : nullptr;
        EXPECT_NE(element, nullptr) << modeType << " " << path.back();
        // Gives the document back unchanged after the recorded failure, because the code below
        // needs an element to work on.
        if (!element) return xml;
        tinyxml2::XMLDocument elements;
        // The result is not looked at, because an empty text is a valid wish here: it gives no
        // nodes, the loop does nothing and the element is only removed.
        elements.Parse(by.c_str());
        tinyxml2::XMLNode* at = element;
        // at moves on to each inserted node, so several elements keep their order. A node belongs
        // to the document that made it, hence the deep clone into doc.
        for (tinyxml2::XMLNode const* node = elements.FirstChild(); node; node = node->NextSibling())
            at = element->Parent()->InsertAfterChild(at, node->DeepClone(&doc));
        // Deleted only after the insertions, since until then it marks the place and leads to the
        // parent.
        element->Parent()->DeleteChild(element);
        tinyxml2::XMLPrinter printer;
        doc.Print(&printer);
        return printer.CStr();
    }
    void writeOlder(std::string const& xml, char const* format = "%02x", std::string const& tail = "") {
        // The tail goes behind the finished hexadecimal text, not into the ciphertext, so it tests
        // how the text is read and leaves the enciphered document whole.
        std::string const text = hex(encipher(xml), format) + tail;
        writeBytes(path_, bytesOf(text));
    }
};

TEST_F(OlderFiles, ReadWithTheMonitorsEvnPriority) {
    std::string const xml = xmlDocument(kSerial, kProduct);
    // Makes sure the document really names the monitor's model, so that a later success does not
    // rest on a missing or different name.
    ASSERT_NE(xml.find("<Model>TW3240H</Model>"), std::string::npos) << xml;

    // Four ways to write the same ciphertext, which must all give the same document. A tail that
    // were read as digits would add a byte and break the multiple of 16 that deciphering needs, so
    // the NUL case shows that the text ends there.
    struct Case {
        char const* what;
        char const* format;
        std::string tail;
    } const forms[] = {{"lower case", "%02x", ""}, {"upper case", "%02X", ""}, {"odd last digit", "%02x", "7"},
                       {"text after a NUL", "%02x", std::string("\0ff", 3)}};
    for (auto const& f : forms) {
        writeOlder(xml, f.format, f.tail);
        Answer const answer = importFile(path_);
        ASSERT_EQ(answer.summary(), "200") << f.what;
        Value const& document = answer.value();
        EXPECT_EQ(document["product"].toString(""), kProduct) << f.what;
        EXPECT_EQ(document["serial"].toString(""), kSerial);
        EXPECT_EQ(document["keyLock"].toString(""), "Color");
        // The test's older document carries no EVN priority, so this is the importing monitor's
        // own value from SetUp.
        EXPECT_EQ(document["evnPriority"].toString(""), "Brightness");
        EXPECT_EQ(document["colorModeSettings"].size(), 4u);
        // The older document was written from a request without a policy. The reading gives
        // "None", and normalisation adds the schedule with its minute.
        EXPECT_EQ(text(document["managementPolicy"]), R"({"schedule":{"minute":0,"type":null},"type":"None"})");
    }
    // For another monitor of the model: that monitor's serial and EVN priority.
    addVariant(kProduct, "83240002");
    // Chosen to differ from the first monitor, so the answer shows which of the two was asked.
    ASSERT_EQ(tws_set_evn_priority("83240002", kProduct.c_str(), 1, 1), 0);
    writeOlder(xml);
    Answer const other = importFile(path_, "83240002");
    ASSERT_EQ(other.summary(), "200");
    EXPECT_EQ(other.value()["serial"].toString(""), "83240002");
    EXPECT_EQ(other.value()["evnPriority"].toString(""), "Uniformity");
}

// Each document is enciphered properly, so the error comes from its XML content or model. In the
// PQ_ case the GammaV7 element is taken out as well as Gamma being replaced, so that the changed
// Gamma is the one read.
TEST_F(OlderFiles, Refusals) {
    // Gives the import for another model a monitor that exists, so the refusal is about the file
    // and not about an unknown monitor.
    addVariant("TW3250X", "83250001");
    std::string const older = xmlDocument(kSerial, kProduct);
    struct Case {
        char const* what;
        std::string xml;
        char const* product;
        char const* outcome;
    } const cases[] = {
        {"another model", older, "TW3250X",
         "500 MonitorConfigurationError: Different monitor's monitor configuration file."},
        {"no element", "<?xml version=\"1.0\"?><!-- nothing -->", "TW3240H",
         "500 XMLError: Root element is not existed."},
        {"no XML", "{\"product\":", "TW3240H", "500 XMLError: Failed to parse XML string."},
        {"no model", "<MonitorConfiguration/>", "TW3240H", "500 XMLError: Model node is not existed."},
        // Its targets are read as imported ones: no empty black level or clipping, no HLG gamma without
        // its system gamma.
        {"calibration target PQ_",
         replaced(replaced(older, "Calibration", {"Target", "TargetSetting", "Gamma"},
                           R"(<Gamma><Red Type="PQ"/><PQHLGClipping>PQ_</PQHLGClipping></Gamma>)"),
                  "Calibration", {"Target", "TargetSetting", "GammaV7"}, ""),
         "TW3240H", "500 XMLError: Gamma.PQHLGClipping attribute is invalid."},
        {"standard mode HLG with an empty clipping",
         replaced(older, "Standard", {"ParameterSetting", "Gamma"},
                  R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><PQHLGClipping/></Gamma>)"),
         "TW3240H", "500 XMLError: Gamma.PQHLGClipping attribute is invalid."},
        {"standard mode HLG without a system gamma",
         replaced(older, "Standard", {"ParameterSetting", "Gamma"},
                  R"(<Gamma Type="Fixed"><Fixed>HLG</Fixed><PQHLGClipping>HLG_On</PQHLGClipping></Gamma>)"),
         "TW3240H", "500 XMLError: HLGSystemGamma node is not existed."},
        {"calibration target with an empty black level",
         replaced(older, "Calibration", {"Target", "TargetSetting", "BlackLevel"}, R"(<BlackLevel Type=""/>)"),
         "TW3240H", "500 XMLError: BlackLevel.Type attribute is invalid."},
    };
    for (auto const& c : cases) {
        writeOlder(c.xml);
        // The serial has to go with the product, so the case for the other model uses the variant
        // added above and the rest use the fixture's monitor.
        EXPECT_EQ(importFile(path_, c.product == std::string("TW3250X") ? "83250001" : kSerial, c.product).summary(),
                  c.outcome)
            << c.what;
    }
}

// The two listed models check the gamuts a file asks for against the monitor.
TEST_F(Files, ListedModelsImportOfferedGamutsOnly) {
    std::string const serial = "82760001", product = "TW2760U";
    addVariant(product, serial);
    // Put asks this monitor for its key lock state, so the new variant is given one.
    monitor_test::setSetting(serial, product, "keyLockState", {0});
    // Exports one mode with the given gamut for the listed monitor. Each call writes the same
    // file, which the import after it reads.
    auto exportWith = [&](char const* gamut) {
        Value data = exportData(path_);
        data["serial"] = serial;
        data["product"] = product;
        data["modes"] = json(std::string("[{\"target\":") + standardTarget(gamut) + "}]");
        return exportFile(data).summary();
    };
    // The export succeeds although the monitor does not offer DCI: only the import compares gamuts
    // with the monitor.
    ASSERT_EQ(exportWith(R"({"type":"Standard","value":"DCI","clipping":false})"), "200");
    EXPECT_EQ(importFile(path_, serial, product).summary(),
              "500 MonitorConfigurationFileUnsupportedGamutError: Gamut in the configuration file is not supported "
              "by the current monitor.");
    ASSERT_EQ(exportWith(R"({"type":"Standard","value":"Adobe RGB","clipping":false})"), "200");
    EXPECT_EQ(importFile(path_, serial, product).summary(), "200");
    // Other models are not checked.
    Value data = exportData(path_);
    // The same DCI target as the one refused above, now on the fixture's own model, so the model
    // is what makes the difference.
    data["modes"] = json(std::string("[{\"target\":") +
                         standardTarget(R"({"type":"Standard","value":"DCI","clipping":false})") + "}]");
    ASSERT_EQ(exportFile(data).summary(), "200");
    EXPECT_EQ(importFile(path_).summary(), "200");
}

}  // namespace
