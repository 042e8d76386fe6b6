// Monitor_MonitorInfoXML on single-slot and multi-slot monitors of the
// world: what lands in the slots (decoded here, not by the plug-in's code),
// what a GET gives back, which monitor calls each request makes, and the
// answer of every broken slot and cache file.
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "sync_test.h"

namespace {

using namespace sync_test;
using tw7::bridge::Monitor_MonitorInfoXML;

std::string const kMulti = monitor_test::kSerial, kMultiProduct = monitor_test::kProduct;
constexpr uint32_t kSlotSize = 16384;
constexpr uint32_t kSlots = 5;  // the frame and four colour modes

Bytes sha256(std::string const& text) {
    Bytes digest(32);
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return digest;
}

class MonitorInfoXml : public SyncWorld {
protected:
    Answer get(std::string const& serial = kMulti, std::string const& product = kMultiProduct) {
        return call<Monitor_MonitorInfoXML>("GET", monitorParams(serial, product));
    }
    Answer put(Value const& doc, std::string const& serial = kMulti, std::string const& product = kMultiProduct) {
        return call<Monitor_MonitorInfoXML>("PUT", monitorParams(serial, product), compact(doc));
    }
    void multiSlot() { setSlots(kMulti, kMultiProduct, kSlotSize, kSlots); }
    static int calls(char const* function) { return static_cast<int>(callsOf({function}).size()); }
    static std::vector<std::string> cacheFiles() {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto const& e : std::filesystem::directory_iterator(cacheFolder(), ec)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The text a multi-slot record holds, checked field by field.
    static std::string slotText(uint32_t index) {
        Bytes const b = slotBytes(kMulti, kMultiProduct, index, kSlotSize);
        EXPECT_EQ(b[0], 1) << index;
        EXPECT_EQ(le16(b, 1), 41u) << index;
        uint32_t const payload = le32(b, 3);
        EXPECT_EQ(b[7], 0) << index;
        EXPECT_EQ(b[40], 0) << index;
        std::string const text = inflateText(b.data() + 41, payload);
        EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 40), sha256(text)) << index;
        EXPECT_TRUE(std::all_of(b.begin() + 41 + payload, b.end(), [](uint8_t v) { return v == 0; })) << index;
        return text;
    }
};

TEST_F(MonitorInfoXml, MultiSlotPutThenGet) {
    multiSlot();
    Answer const written = put(document());
    ASSERT_EQ(written.status, 200) << compact(written.body);
    EXPECT_TRUE(written.value().isNull());
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), int(kSlots));

    EXPECT_EQ(slotText(0).rfind("<MonitorInfo Version=\"3\" MinorVersion=\"1\">", 0), 0u);
    for (uint32_t i = 1; i < kSlots; ++i)
        EXPECT_EQ(slotText(i).rfind("<MonitorInfoModeData Version=\"3\" MinorVersion=\"0\">", 0), 0u) << i;
    // The cache folder was made, one file per slot.
    EXPECT_EQ(cacheFiles(), (std::vector<std::string>{"TW3240H83240001MonitorInfoXML0", "TW3240H83240001MonitorInfoXML1",
                                                      "TW3240H83240001MonitorInfoXML2", "TW3240H83240001MonitorInfoXML3",
                                                      "TW3240H83240001MonitorInfoXML4"}));

    // The next GET takes every text from the cache files: digests only.
    tws_clear_faults();
    Answer const read = get();
    ASSERT_EQ(read.status, 200) << compact(read.body);
    EXPECT_EQ(calls("MmCtrlFSGetCalDataData"), 0);
    EXPECT_EQ(calls("MmCtrlFSGetCalDataDataWithOffset"), int(kSlots));
    EXPECT_EQ(lastArgs("MmCtrlFSGetCalDataDataWithOffset"), R"(["83240001","TW3240H",4,"ptr",32,8])");
    Value const& info = read.value()["monitorInformation"];
    EXPECT_EQ(info["product"].toString(), kMultiProduct);
    EXPECT_EQ(info["serial"].toString(), kMulti);
    EXPECT_EQ(read.value()["modes"].size(), 4u);
    EXPECT_EQ(read.value()["modes"][1]["target"]["name"].toString(), "Sync");
    EXPECT_GE(read.value()["syncID"].toString().size(), 19u);

    // Without the cache files every slot comes from the monitor, to the same document.
    std::filesystem::remove_all(cacheFolder());
    tws_clear_faults();
    Answer const again = get();
    EXPECT_EQ(calls("MmCtrlFSGetCalDataData"), int(kSlots));
    EXPECT_EQ(again.value(), read.value());
    // A GET never writes cache files.
    EXPECT_TRUE(cacheFiles().empty());

    // What a GET gave is stored as it stands without a slot write, its
    // derived sync id included, and the next GET answers the same text.
    std::string const before = slotText(0);
    for (int round = 0; round < 2; ++round) {
        tws_clear_faults();
        Answer const stored = put(read.value());
        ASSERT_EQ(stored.status, 200) << compact(stored.body);
        EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0) << round;
        EXPECT_EQ(calls("MmCtrlFSGetCalDataDataWithOffset"), int(kSlots)) << round;
        EXPECT_EQ(compact(get().value()), compact(read.value())) << round;
    }
    EXPECT_EQ(slotText(0), before);
}

TEST_F(MonitorInfoXml, SingleSlotPutThenGet) {
    // The first variant keeps one slot of 65536 bytes.
    ASSERT_EQ(put(document()).status, 200);
    Bytes const b = slotBytes(kMulti, kMultiProduct, 0, 65536);
    uint32_t const total = le16(b, 0);
    std::string const text = inflateText(b.data() + 2, total - 2);
    EXPECT_EQ(text.rfind("<MonitorInfo Version=\"3\" MinorVersion=\"1\">", 0), 0u);
    EXPECT_NE(text.find("<Model>TW3240H</Model>"), std::string::npos);
    EXPECT_TRUE(std::all_of(b.begin() + total, b.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(cacheFiles().empty());

    Answer const read = get();
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.value()["monitorInformation"]["serial"].toString(), kMulti);
    EXPECT_EQ(read.value()["modes"].size(), 4u);
    // The single-slot form is written on every request, the same bytes when
    // the document is what a GET gave.
    tws_clear_faults();
    ASSERT_EQ(put(read.value()).status, 200);
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 1);
    EXPECT_EQ(slotBytes(kMulti, kMultiProduct, 0, 65536), b);
    EXPECT_EQ(compact(get().value()), compact(read.value()));
}

TEST_F(MonitorInfoXml, SyncIdsKeptOrDerived) {
    struct Case {
        char const* what;
        char const* syncId;
        bool derived;
    } const cases[] = {{"empty", "", true}, {"kept", "abc", false}};
    for (auto const& c : cases) {
        Value doc = document();
        doc["syncID"] = c.syncId;
        ASSERT_EQ(put(doc).status, 200) << c.what;
        Answer const read = get();
        std::string const id = read.value()["syncID"].toString();
        if (!c.derived) {
            EXPECT_EQ(id, "abc");
            continue;
        }
        // Derived from the document as read, its empty id included.
        Value without = read.value();
        without["syncID"] = "";
        EXPECT_EQ(id, crypto::sha1Hex(compact(without).c_str())) << c.what;
        EXPECT_GE(id.size(), 19u);
        EXPECT_LE(id.size(), 38u);
    }

    // A derived id that no longer matches its document (carried to another
    // monitor, or the document changed) is stored and kept from then on.
    ASSERT_EQ(put(document()).status, 200);
    Value read = get().value();
    std::string const id = read["syncID"].toString();
    Answer const other = put(read, kClaritoneSerial, kClaritoneProduct);
    ASSERT_EQ(other.status, 200) << compact(other.body);
    EXPECT_EQ(get(kClaritoneSerial, kClaritoneProduct).value()["syncID"].toString(), id);
    read["templateName"] = "Changed";
    ASSERT_EQ(put(read).status, 200);
    Value const changed = get().value();
    EXPECT_EQ(changed["templateName"].toString(), "Changed");
    EXPECT_EQ(changed["syncID"].toString(), id);
}

// A calibration result's monitor parameters with the tables the reader needs.
Value soundMonitorParameter() {
    Value mp = parse(R"({"brightness": 904, "contrast": 100, "emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0, 1]})");
    for (char const* c : {"red", "green", "blue"})
        for (int i = 0; i < 256; ++i) mp["lut"][c].push_back(Value(i / 255.0));
    return mp;
}

// What a PUT accepts, its GET gives back: a document whose texts the GET
// cannot read is refused before any slot or cache file is written, and one
// that reads back is stored as before, only its changed slot written.
TEST_F(MonitorInfoXml, PutStoresOnlyWhatItsGetReads) {
    tws_set_supported(kMulti.c_str(), kMultiProduct.c_str(), "SystemChromaticity", 1);
    setSetting(kMulti, kMultiProduct, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    Value earlier = document();
    earlier["modes"] = pageModes();
    // The document with one mode changed, calibration mode 2 unless told.
    auto withMode = [&](auto change, int mode = 2) {
        Value doc = earlier;
        change(doc["modes"][mode]);
        return doc;
    };
    // A PQ gamma in the calibration mode 2 or the standard mode 0: each has a
    // writer of its own (a target, the parameters of the mode interface).
    auto withPQ = [&](int mode, char const* gamma) {
        return withMode([&](Value& m) { m["target"]["targetSetting"]["gamma"] = parse(gamma); }, mode);
    };
    // Mode 2's result with tables of `size` entries, one of them replaced.
    auto withLut = [&](char const* colour, Value const& table, int size) {
        return withMode([&](Value& m) {
            Value mp = soundMonitorParameter();
            for (char const* c : {"red", "green", "blue"}) {
                Value ramp(pocketjson::Type::Array);
                for (int i = 0; i < size; ++i) ramp.push_back(Value(i / (size - 1.0)));
                mp["lut"][c] = c == std::string(colour) ? table : ramp;
            }
            m["calibrationResult"]["monitorParameter"] = mp;
        });
    };
    auto lutObject = [](int members) {
        Value object(pocketjson::Type::Object);
        for (int i = 0; i < members; ++i) object[std::to_string(i)] = Value(i / (members - 1.0));
        return object;
    };
    struct Case {
        char const* what;
        Value doc;
        char const* refused;  // the reader's message, or null when stored
        int mode = 2;         // the mode changed
    } const cases[] = {
        {"monitorParameter without LUT tables",
         withMode([](Value& m) { m["calibrationResult"] = parse(R"({"monitorParameter": {"brightness": 904}})"); }),
         "Invalid format red LUT data."},
        {"black level of an unknown type",
         withMode([](Value& m) { m["target"]["targetSetting"]["blackLevel"] = parse(R"({"type": "Foo"})"); }),
         "BlackLevel.Type attribute is invalid."},
        {"target without a black level", withMode([](Value& m) {
             // A setting of its own: erase changes the container the copies share.
             Value setting = calibrationSetting(120);
             setting.erase("blackLevel");
             m["target"]["targetSetting"] = setting;
         }),
         nullptr},
        {"Coordinate gamut without primaries",
         withMode([](Value& m) { m["target"]["targetSetting"]["gamut"] = parse(R"({"type": "Coordinate"})"); }), nullptr},
        {"monitorParameter with its tables",
         withMode([](Value& m) { m["calibrationResult"]["monitorParameter"] = soundMonitorParameter(); }), nullptr},
        // Each length alone reads; together they would read back as no LUT.
        {"LUT tables of 256 and 1024 entries", withMode([](Value& m) {
             Value mp = soundMonitorParameter();
             Value table(pocketjson::Type::Array);
             for (int i = 0; i < 1024; ++i) table.push_back(Value(i / 1023.0));
             mp["lut"]["green"] = table;
             mp["lut"]["blue"] = table;
             m["calibrationResult"]["monitorParameter"] = mp;
         }),
         "monitorParameter.lut tables differ in length."},
        {"calibration target PQ without a clipping", withPQ(2, R"({"type": "Standard", "value": "PQ"})"), nullptr},
        {"calibration target PQ_1000", withPQ(2, R"({"type": "Standard", "value": "PQ", "pqClipping": 1000})"), nullptr},
        {"standard mode PQ without a clipping", withPQ(0, R"({"type": "Standard", "value": "PQ"})"), nullptr, 0},
        {"standard mode PQ_1000", withPQ(0, R"({"type": "Standard", "value": "PQ", "pqClipping": 1000})"), nullptr, 0},
        // A clipping sent as an object or an array names none: stored as none it would be lost.
        {"calibration target pqClipping an object", withPQ(2, R"({"type": "Standard", "value": "PQ", "pqClipping": {}})"),
         "Gamma.PQHLGClipping attribute is invalid."},
        {"standard mode pqClipping an array", withPQ(0, R"({"type": "Standard", "value": "PQ", "pqClipping": []})"),
         "Gamma.PQHLGClipping attribute is invalid.", 0},
        // A table that is no array would be stored, and applied, as zeros; it
        // is refused before the tables' lengths are compared.
        {"LUT red a text of 256 characters", withLut("red", Value(std::string(256, '1')), 256),
         "Invalid format red LUT data."},
        {"LUT green a text beside tables of 1024", withLut("green", Value(std::string(256, '1')), 1024),
         "Invalid format green LUT data."},
        {"LUT blue an object of 256 members", withLut("blue", lutObject(256), 256), "Invalid format blue LUT data."},
    };
    for (uint32_t const slots : {kSlots, 1u}) {
        uint32_t const size = slots == 1 ? 65536 : kSlotSize;
        setSlots(kMulti, kMultiProduct, size, slots);
        for (auto const& c : cases) {
            std::string const what = std::string(c.what) + (slots == 1 ? ", one slot" : ", one slot a mode");
            ASSERT_EQ(put(earlier).status, 200) << what;
            Value const before = get().value();
            ASSERT_TRUE(before.isObject()) << what;
            std::vector<Bytes> stored;
            for (uint32_t i = 0; i < slots; ++i) stored.push_back(slotBytes(kMulti, kMultiProduct, i, size));
            std::vector<std::string> files;
            for (std::string const& name : cacheFiles()) files.push_back(twtest::read_file(cacheFolder() + "/" + name));
            tws_clear_faults();

            Answer const answer = put(c.doc);
            if (c.refused) {
                EXPECT_EQ(answer.status, 400) << what;
                EXPECT_EQ(answer.name(), "BadRequestError") << what;
                EXPECT_EQ(answer.message(), c.refused) << what;
                EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0) << what;
                std::vector<std::string> after;
                for (std::string const& name : cacheFiles())
                    after.push_back(twtest::read_file(cacheFolder() + "/" + name));
                EXPECT_TRUE(after == files) << what;
                EXPECT_EQ(compact(get().value()), compact(before)) << what;
            } else {
                EXPECT_EQ(answer.status, 200) << what << " " << compact(answer.body);
                // Only the slot of the changed mode changed; the one-slot form is written every time.
                EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 1) << what;
                std::string const slot = "[\"83240001\",\"TW3240H\"," + std::to_string(c.mode + 1) + ",";
                if (slots > 1) EXPECT_EQ(lastArgs("MmCtrlFSSetCalDataData").rfind(slot, 0), 0u) << what;
                Value const read = get().value();
                ASSERT_TRUE(read.isObject()) << what;
                EXPECT_EQ(read["modes"].size(), 4u) << what;
                Value const& target = read["modes"][c.mode]["target"];
                EXPECT_EQ(target["name"].toString(), earlier["modes"][c.mode]["target"]["name"].toString()) << what;
                EXPECT_EQ(compact(target["targetSetting"]["gamma"]),
                          compact(c.doc["modes"][c.mode]["target"]["targetSetting"]["gamma"]))
                    << what;
                // What the GET gave is stored as it stands.
                Answer const again = put(read);
                EXPECT_EQ(again.status, 200) << what << " " << compact(again.body);
                EXPECT_EQ(compact(get().value()), compact(read)) << what;
            }
            for (uint32_t i = 1; i < slots; ++i)
                if (c.refused || i != uint32_t(c.mode + 1)) EXPECT_TRUE(slotBytes(kMulti, kMultiProduct, i, size) == stored[i]) << what << " " << i;
            if (c.refused) EXPECT_TRUE(slotBytes(kMulti, kMultiProduct, 0, size) == stored[0]) << what;
        }
    }
}

// A monitor call that fails while the texts are read back is the monitor's
// failure, not a refused document: a 32-bit front LUT is scaled by the
// monitor's largest raw value.
TEST_F(MonitorInfoXml, ReadBackKeepsMonitorFailures) {
    multiSlot();
    tws_set_supported(kMulti.c_str(), kMultiProduct.c_str(), "SystemChromaticity", 1);
    setSetting(kMulti, kMultiProduct, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    setSetting(kMulti, kMultiProduct, "frontLutPrecision", {32});
    Value doc = document();
    doc["modes"] = pageModes();
    doc["modes"][2]["calibrationResult"]["monitorParameter"] = soundMonitorParameter();
    std::vector<std::string> const texts = tw7::xml::monitorInfoToXml(kMulti.c_str(), kMultiProduct.c_str(), doc);
    using tw7::sync_adjust_info::readBackTexts;
    EXPECT_EQ(readBackTexts(texts, kMulti, kMultiProduct)["modes"][2]["calibrationResult"]["monitorParameter"]["lut"]
                  ["red"].size(), 256u);

    tws_inject("MmCtrlGetFrontLUTMaxRawValue", monitor_test::kFailed, -1);
    try {
        readBackTexts(texts, kMulti, kMultiProduct);
        ADD_FAILURE() << "read back";
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.statusCode, BridgeStatusInternalError);
        EXPECT_EQ(e.error.name, "MonitorMmError");
    }
    tws_clear_faults();
    doc["modes"][2]["calibrationResult"]["monitorParameter"]["lut"]["red"] = Value(pocketjson::Type::Array);
    try {
        readBackTexts(tw7::xml::monitorInfoToXml(kMulti.c_str(), kMultiProduct.c_str(), doc), kMulti, kMultiProduct);
        ADD_FAILURE() << "read back";
    } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.statusCode, BridgeStatusBadRequest);
        EXPECT_EQ(e.error.name, "BadRequestError");
        EXPECT_EQ(e.error.message, "Invalid format red LUT data.");
    }
}

TEST_F(MonitorInfoXml, BrokenSlotsAnswerTheNullDocument) {
    multiSlot();
    ASSERT_EQ(put(document()).status, 200);
    Bytes const good = slotBytes(kMulti, kMultiProduct, 1, kSlotSize);
    std::string const text = slotText(1);
    Bytes const payload = deflateText(text);

    // A record of slot 1 with another header length (the payload behind it).
    auto withHeader = [&](uint32_t header) {
        Bytes b(kSlotSize, 0);
        b[0] = 1;
        b[1] = uint8_t(header);
        b[2] = uint8_t(header >> 8);
        for (int i = 0; i < 4; ++i) b[3 + i] = uint8_t(payload.size() >> (8 * i));
        Bytes const digest = sha256(text);
        std::copy(digest.begin(), digest.end(), b.begin() + 8);
        std::copy(payload.begin(), payload.end(), b.begin() + header);
        return b;
    };
    auto changed = [&](std::size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        char const* what;
        Bytes slot;
        bool document;
    } const cases[] = {
        {"as written", good, true},
        {"flag 2", changed(0, 2), true},
        {"header length 48", withHeader(48), true},
        {"erased", Bytes(kSlotSize, 0xFF), false},
        {"flag 0", changed(0, 0), false},
        {"header length 513", withHeader(513), false},
        {"header length 0", withHeader(0), false},
        {"payload past the slot", [&] { Bytes b = good; b[6] = 0x7F; return b; }(), false},
        {"reserved byte set", changed(7, 1), false},
        {"header end set", changed(40, 1), false},
        {"digest differs", changed(20, uint8_t(good[20] ^ 1)), false},
        {"payload damaged", changed(45, uint8_t(good[45] ^ 0x55)), false},
        {"slot shorter than the slot size", Bytes(good.begin(), good.begin() + 30), false},
    };
    for (auto const& c : cases) {
        // Each case from a fresh PUT, whose cache files then go: the slot is read from the monitor.
        ASSERT_EQ(put(document()).status, 200);
        std::filesystem::remove_all(cacheFolder());
        ASSERT_EQ(put(Value(document())).status, 200);
        setSlotBytes(kMulti, kMultiProduct, 1, c.slot);
        std::filesystem::remove_all(cacheFolder());
        Answer const read = get();
        EXPECT_EQ(read.status, 200) << c.what;
        EXPECT_EQ(read.value().isObject(), c.document) << c.what << " " << compact(read.body).substr(0, 200);
        if (!c.document) EXPECT_TRUE(cacheFiles().empty()) << c.what;
        setSlotBytes(kMulti, kMultiProduct, 1, good);
    }
}

TEST_F(MonitorInfoXml, BrokenCacheFiles) {
    multiSlot();
    ASSERT_EQ(put(document()).status, 200);
    std::string const file1 = cacheFolder() + "/TW3240H83240001MonitorInfoXML1";
    std::string const file = cacheFolder() + "/TW3240H83240001MonitorInfoXML2";
    std::string const good1 = twtest::read_file(file1);
    std::string const good = twtest::read_file(file);
    std::filesystem::remove_all(cacheFolder());
    Value const whole = get().value();
    ASSERT_TRUE(whole.isObject());
    // Erased slots: the next PUT writes every slot and its cache file again.
    auto startOver = [] {
        std::filesystem::remove_all(cacheFolder());
        Bytes const erased(kSlotSize, 0xFF);
        for (uint32_t i = 0; i < kSlots; ++i) setSlotBytes(kMulti, kMultiProduct, i, erased);
    };
    startOver();
    auto changed = [&](std::size_t at, char value) {
        std::string b = good;
        b[at] = value;
        return b;
    };
    // Slot 2's file under slot 1's digest: a sound payload of another text.
    std::string otherSlots = good;
    otherSlots.replace(8, 32, good1.substr(8, 32));
    // Slot 1's header over a zlib stream of bytes that are no cipher text.
    std::string notCipher = good1.substr(0, 41);
    Bytes const stream = deflateText("seventeen bytes..");
    for (int i = 0; i < 4; ++i) notCipher[3 + i] = char(stream.size() >> (8 * i));
    notCipher.append(stream.begin(), stream.end());
    std::string damaged = good1;
    damaged[60] = char(damaged[60] ^ 0x20);
    struct Case {
        char const* what;
        uint32_t slot;
        std::string file;
        bool document;
        bool fromMonitor;  // the slot read in full
    } const cases[] = {
        {"as stored", 2, good, true, false},
        {"flag 0", 2, changed(0, 0), true, true},
        {"digest differs", 2, changed(9, char(good[9] ^ 1)), true, true},
        {"header length 0", 2, [&] { std::string b = good; b[1] = b[2] = 0; return b; }(), true, true},
        {"reserved byte set", 2, changed(7, 1), true, true},
        {"payload past the file", 2, good.substr(0, 60), true, true},
        {"20 bytes", 2, good.substr(0, 20), true, true},
        {"7 bytes", 2, good.substr(0, 7), true, true},
        {"another slot's payload", 1, otherSlots, true, true},
        {"payload byte changed", 1, damaged, true, true},
        {"payload does not decipher", 1, notCipher, true, true},
        {"5 bytes", 2, good.substr(0, 5), false, false},
        {"empty", 2, "", false, false},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(put(document()).status, 200) << c.what;
        std::string const path = cacheFolder() + "/TW3240H83240001MonitorInfoXML" + std::to_string(c.slot);
        twtest::write_file(path, c.file);
        tws_clear_faults();
        Answer const read = get();
        EXPECT_EQ(read.status, 200) << c.what;
        EXPECT_EQ(read.value().isObject(), c.document) << c.what;
        if (c.document) {
            EXPECT_EQ(read.value(), whole) << c.what;
            EXPECT_EQ(calls("MmCtrlFSGetCalDataData"), c.fromMonitor ? 1 : 0) << c.what;
            std::string const slotRead = R"(["83240001","TW3240H",)" + std::to_string(c.slot) + ",";
            if (c.fromMonitor) EXPECT_EQ(lastArgs("MmCtrlFSGetCalDataData").rfind(slotRead, 0), 0u) << c.what;
            // A read never rewrites the file.
            EXPECT_EQ(twtest::read_file(path), c.file) << c.what;
        } else {
            EXPECT_TRUE(cacheFiles().empty()) << c.what;
        }
        // The next PUT finds every digest unchanged and so leaves the files alone.
        startOver();
    }
}

// A single-slot record of the text, in a slot of 65536 bytes.
Bytes singleRecord(std::string const& text) {
    Bytes const stream = deflateText(text);
    Bytes b(65536, 0);
    b[0] = uint8_t(stream.size() + 2);
    b[1] = uint8_t((stream.size() + 2) >> 8);
    std::copy(stream.begin(), stream.end(), b.begin() + 2);
    return b;
}

TEST_F(MonitorInfoXml, SingleSlotRecordsOfEveryLength) {
    ASSERT_EQ(put(document()).status, 200);
    Bytes const good = slotBytes(kMulti, kMultiProduct, 0, 65536);
    auto withLength = [&](uint32_t total) {
        Bytes b = good;
        b[0] = uint8_t(total);
        b[1] = uint8_t(total >> 8);
        return b;
    };
    struct Case {
        char const* what;
        Bytes slot;
        bool document;
    } const cases[] = {
        {"as written", good, true},
        {"length 0", withLength(0), false},
        {"length 2", withLength(2), false},
        {"erased", Bytes(65536, 0xFF), false},
        {"damaged stream", [&] { Bytes b = good; b[10] ^= 0x55; b[11] ^= 0x55; return b; }(), false},
        {"a document without its configuration", singleRecord("<MonitorInfo Version=\"3\">\n  <Name/>\n</MonitorInfo>"),
         false},
        {"not XML", singleRecord("just some text, long enough"), false},
    };
    for (auto const& c : cases) {
        setSlotBytes(kMulti, kMultiProduct, 0, c.slot);
        Answer const read = get();
        EXPECT_EQ(read.status, 200) << c.what << compact(read.body);
        EXPECT_EQ(read.value().isObject(), c.document) << c.what;
    }
    // A fresh monitor whose small slot holds nothing, and one without slots at all.
    for (double size : {100.0, 1.0, 0.0}) {
        setSlots(kMulti, kMultiProduct, size, 1);
        Answer const read = get();
        EXPECT_EQ(read.status, 200) << size;
        EXPECT_TRUE(read.value().isNull()) << size;
    }
    setSetting(kMulti, kMultiProduct, "calibrationDataSlots", {});
    EXPECT_TRUE(get().value().isNull());
}

TEST_F(MonitorInfoXml, RecordsThatDoNotFit) {
    // A slot smaller than the document.
    setSlots(kMulti, kMultiProduct, 200, 1);
    Answer const small = put(document());
    EXPECT_EQ(small.status, 500);
    EXPECT_EQ(small.name(), "InternalError");
    EXPECT_EQ(small.message(), "Input data is too large.");
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0);

    // A single-slot record past the 16-bit length field is refused, never stored cut.
    setSlots(kMulti, kMultiProduct, 300000, 1);
    Value doc = document();
    std::string noise;
    uint32_t state = 12345;
    for (int i = 0; i < 150000; ++i) {
        state = state * 1103515245u + 12345u;
        noise += char('!' + (state >> 16) % 90);
    }
    doc["monitorInformation"]["assetInformation"][0] = noise;
    Answer const big = put(doc);
    EXPECT_EQ(big.status, 500);
    EXPECT_EQ(big.message(), "Input data is too large.");
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0);

    // More colour modes than slots: nothing is written.
    setSlots(kMulti, kMultiProduct, kSlotSize, 3);
    Answer const few = put(document());
    EXPECT_EQ(few.status, 500);
    EXPECT_EQ(few.message(), "Input data is too large.");
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0);

    // A profile the server gave travels in its mode's slot: one larger than
    // the slot writes no slot at all, not the frame and the modes before it.
    setSlots(kMulti, kMultiProduct, kSlotSize, kSlots);
    Value concrete = document();
    concrete["modes"][2]["target"] = pageTarget("Cal", calibrationSetting(120));
    Value& target = concrete["modes"][2]["target"];
    target["profileUpdateRule"] = "Concrete";
    target["profileData"]["concreteBinary"]["profileDescription"] = "Server";
    target["profileData"]["concreteBinary"]["profileContent"] = noise;
    Answer const profile = put(concrete);
    EXPECT_EQ(profile.status, 500);
    EXPECT_EQ(profile.name(), "InternalError");
    EXPECT_EQ(profile.message(), "Input data is too large.");
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), 0);
    EXPECT_TRUE(cacheFiles().empty());
    // The same document with a profile that fits is stored whole.
    target["profileData"]["concreteBinary"]["profileContent"] = "QUJD";
    tws_clear_faults();
    ASSERT_EQ(put(concrete).status, 200);
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), int(kSlots));
    EXPECT_NE(slotText(3).find("<Content>QUJD</Content>"), std::string::npos);

    // More slots than texts: the slots past them keep what they hold.
    setSlots(kMulti, kMultiProduct, kSlotSize, 7);
    Bytes const kept(kSlotSize, 0x5A);
    for (uint32_t i = 0; i < kSlots; ++i) setSlotBytes(kMulti, kMultiProduct, i, Bytes(kSlotSize, 0xFF));
    setSlotBytes(kMulti, kMultiProduct, 6, kept);
    ASSERT_EQ(put(document()).status, 200);
    EXPECT_EQ(calls("MmCtrlFSSetCalDataData"), int(kSlots));
    EXPECT_EQ(slotBytes(kMulti, kMultiProduct, 6, kSlotSize), kept);
}

TEST_F(MonitorInfoXml, MonitorFailuresKeepTheirCodes) {
    multiSlot();
    ASSERT_EQ(put(document()).status, 200);
    std::filesystem::remove_all(cacheFolder());

    tws_inject("MmCtrlFSGetCalDataData", monitor_test::kFailed, 1);
    Answer const read = get();
    EXPECT_EQ(read.status, 500);
    EXPECT_EQ(read.name(), "MonitorMmError");
    EXPECT_EQ(read.message(), "Failed.");
    EXPECT_EQ(read.body["error"]["code"].toInt64(), 0x80000000LL);
    EXPECT_EQ(read.body["error"]["reason"].toString(), "Failed to get MonitorInfoXML.");

    // Only mode 1 changes, so only slot 2 is written, and that write fails.
    Value doc = document();
    doc["modes"][1]["target"]["name"] = "Other";
    tws_clear_faults();
    tws_inject("MmCtrlFSSetCalDataData", monitor_test::kUnsupported, 1);
    Answer const write = put(doc);
    EXPECT_EQ(write.status, 500);
    EXPECT_EQ(write.name(), "MonitorMmError");
    EXPECT_EQ(write.body["error"]["code"].toInt64(), 0x80000007LL);
    EXPECT_EQ(write.body["error"]["reason"].toString(), "Failed to set MonitorInfoXML at index [2].");

    setSlots(kMulti, kMultiProduct, 65536, 1);
    tws_inject("MmCtrlFSSetCalDataData", monitor_test::kFailed, 1);
    EXPECT_EQ(put(doc).body["error"]["reason"].toString(), "Failed to set MonitorInfoXML.");

    // Checks of the page's document come first.
    Value bad = document();
    bad["modes"] = Value("x");
    Answer const refused = put(bad);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.message(), "modes is not array.");
}

TEST_F(MonitorInfoXml, ProductsThatCannotNameAFile) {
    xml_test::XmlWorld::addMonitor("TW/3240", "1/2", {});
    keyLock("1/2", "TW/3240");
    setSlots("1/2", "TW/3240", kSlotSize, kSlots);
    ASSERT_EQ(put(document(), "1/2", "TW/3240").status, 200);
    EXPECT_TRUE(cacheFiles().empty());
    Answer const read = get("1/2", "TW/3240");
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.value()["monitorInformation"]["product"].toString(), "TW/3240");
    EXPECT_EQ(tw7::monitorinfoxml::cacheFilePath("12345", "PX1", 2).lastPathComponent(), "PX112345MonitorInfoXML2");
    EXPECT_TRUE(tw7::monitorinfoxml::cacheFilePath("1/2", "PX1", 0).empty());
}

// The cache payload, inflated, deciphers with the openssl program and the
// runtime's named key to the slot's text.
TEST_F(MonitorInfoXml, CachePayloadDeciphersWithOpenssl) {
    multiSlot();
    ASSERT_EQ(put(document()).status, 200);
    std::string const file = twtest::read_file(cacheFolder() + "/TW3240H83240001MonitorInfoXML1");
    Bytes const bytes(file.begin(), file.end());
    ASSERT_EQ(bytes[0], 1);
    ASSERT_EQ(le16(bytes, 1), 41u);
    std::string const cipher = inflateText(bytes.data() + 41, le32(bytes, 3));
    std::string const text = slotText(1);
    EXPECT_EQ(cipher.size(), (text.size() & ~std::size_t{15}) + 16);
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 40), sha256(text));

    twtest::TempDir work;
    twtest::write_file(work.path() + "/cipher", cipher);
    std::string key;
    char hex[3];
    for (uint8_t b : tw7::decrypt_key("MonitorConfigurationFile").key) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        key += hex;
    }
    std::string const command = std::string(TW_OPENSSL_PROGRAM) + " enc -d -aes-128-ecb -K " + key + " -in '" +
                                work.path() + "/cipher' -out '" + work.path() + "/plain'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(twtest::read_file(work.path() + "/plain"), text);
}

TEST(MonitorTextNaming, ModelAndSerialInserted) {
    struct Case {
        char const* text;
        bool named;
        char const* result;
    } const cases[] = {
        {"<A>\n  <Name>x</Name>\n  <B/>", true, "<A>\n  <Name>x</Name>\n<Model>P</Model><Serial>S</Serial>  <B/>"},
        {"<A><Model/><Serial></Serial></A>", true, "<A><Model>P</Model><Serial></Serial></A>"},
        {"<A><Serial>9</Serial></A>", true, "<A><Serial>9</Serial></A>"},
        {"<A><B/></A>", true, "<A><B/><Model>P</Model><Serial>S</Serial></A>"},
        {"<X></Name>", true, "<X></Name><Model>P</Model><Serial>S</Serial>"},
        {"<A/>", false, "<A/>"},
        {"", false, ""},
    };
    for (auto const& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(tw7::sync_adjust_info::nameMonitorInText(text, "S", "P"), c.named) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

}  // namespace

