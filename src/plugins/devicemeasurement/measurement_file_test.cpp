/*
 * Drives the measurement file resource through its bridge call, with real files in a temporary
 * folder, and checks the answer's status, message and document. One test writes a document and
 * loads it back, others feed hand-written text to the loader, and others send documents or paths
 * that must be refused. The order of the checks is tested as well, by requests that are wrong in
 * two ways at once.
 */
#include "measurement_file.h"

#include <bridgehelper/bridge_helper.h>
#include <gtest/gtest.h>

#include <fstream>

#include "device_measurement_test.h"
#include "pocketjson/parser.h"
#include "twtest/bridge_call.h"
#include "twtest/twtest.h"

namespace tw7::devmeas {
namespace {


using testing::Answer;

Answer call(char const* method, std::string const& query, std::string const& data) {
    return testing::call<bridge::DeviceMeasurementFile>(method, query, data);
}

// Serialising the path as a JSON string escapes whatever it contains, so it can be pasted into the
// request text.
std::string quoted(std::string const& text) { return pocketjson::Value(text).serialize(pocketjson::SerializeOption()); }

// The line must bring its own newline, as nothing is put between the copies.
std::string lines(int count, char const* line) {
    std::string out;
    for (int i = 0; i < count; ++i) out += line;
    return out;
}

class MeasurementFile : public ::testing::Test {
protected:
    twtest::TempDir dir;
    std::string write(std::string const& name, std::string const& text) {
        std::string const path = dir / name;
        // Binary mode keeps "\r\n" and a missing final newline exactly as the case spells them.
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    Answer load(std::string const& path) { return call("GET", R"({"filePath": )" + quoted(path) + "}", "null"); }
};

// 27 patches are the smallest cube that loading recognises, 3 * 3 * 3. The RGB members mix a
// number, a string and a boolean to show that each is taken as a number.
TEST_F(MeasurementFile, WritesAndReadsBackTheDocument) {
    std::string main = "[";
    for (int i = 0; i < 27; ++i) {
        main += std::string(i ? "," : "") + R"({"RGB": {"R": 0.5, "G": "1", "B": false}, "XYZ": {"X": 95.047, "Y": -0.5, "Z": 1e-7}})";
    }
    main += "]";
    std::string const path = dir / "device.a.txt";
    auto put = call("PUT", "{}",
                    R"({"filePath": )" + quoted(path) + R"(, "deviceMeasurement": {"measurementData": )" + main + "}}");
    ASSERT_EQ(put.status, 200) << put.message();
    std::string const text = twtest::read_file(path);
    // 0.5 becomes 127.5 and rounds to 128, "1" becomes 255 and false 0; 1e-7 vanishes at six
    // decimals.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "128,255,0,95.047000,-0.500000,0.000000\n");

    auto loaded = load(path);
    ASSERT_EQ(loaded.status, 200) << loaded.message();
    auto const& doc = loaded.body["value"];
    EXPECT_EQ(doc["name"].toString(), "device.a");
    EXPECT_EQ(doc["patchSetting"]["patchType"].toString(), "3DLUT");
    EXPECT_EQ(doc["patchSetting"]["lut3DGridCount"].toInt(), 3);
    EXPECT_FALSE(doc["patchSetting"]["isToneCurveMeasured"].toBool(true));
    ASSERT_EQ(doc["measurementData"].size(), 27u);
    // The value read back is 128 / 255, about 0.502, and not the 0.5 that was sent: the file holds
    // whole steps only. X survives because 95.047 fits in six decimals.
    EXPECT_DOUBLE_EQ(doc["measurementData"][0]["RGB"]["R"].toDouble(), 128 / 255.0);
    EXPECT_DOUBLE_EQ(doc["measurementData"][0]["XYZ"]["X"].toDouble(), 95.047);
    EXPECT_FALSE(doc.hasKey("toneCurveMeasurementData"));
    EXPECT_TRUE(doc["isMeasurementCompleted"].toBool());
    EXPECT_EQ(doc["basicData"]["executor"]["type"].toString(), "TW");
}

TEST_F(MeasurementFile, LenientReadingAndRecognisedSets) {
    struct Case {
        char const* name;
        std::string text;
        std::string patchType;  // empty: an error of that message
        std::string error;
    };
    // The full tone set, kToneCurvePatchCount lines; the 153-line case below is one short of it.
    std::string const tone = "#tone_check\n" + lines(154, "5 0 0 1 1 1\n");
    // The first three cases reach 12 or 26 main lines in different ways: 11 + 1 with mixed
    // separators and a seventh field, 25 + 1 without a final newline, and 12 followed by tone
    // lines. 28 is no cube, and a file of tone lines alone has 0 main lines, so both fail on the
    // count.
    Case const cases[] = {
        {"spaces and mixed", lines(11, "1 2 3 4 5 6\n") + "1,\t2 3,4\t5 6 seventh\r\n", "Matrix", ""},
        {"no final newline", lines(25, "1,2,3,4,5,6\n") + "1,2,3,4,5,6", "Matrix", ""},
        {"matrix with tone", lines(12, "1,2,3,4,5,6\n") + tone, "Matrix", ""},
        {"28 lines", lines(28, "1,2,3,4,5,6\n"), "", "Unknown color patch count"},
        {"153 tone lines", lines(12, "1,2,3,4,5,6\n") + "#tone_check\n" + lines(153, "5 0 0 1 1 1\n"), "",
         "File format is invalid"},
        {"five fields", lines(12, "1,2,3,4,5\n"), "", "File format is invalid"},
        {"red out of range", lines(12, "256,2,3,4,5,6\n"), "", "File format is invalid"},
        {"X out of range", lines(12, "1,2,3,65536,5,6\n"), "", "File format is invalid"},
        {"only tone", tone, "", "Unknown color patch count"},
    };
    for (auto const& c : cases) {
        auto answer = load(write("m.txt", c.text));
        // An empty patchType marks a case that must fail, and then only the status and message are
        // compared.
        if (c.patchType.empty()) {
            EXPECT_EQ(answer.status, 500) << c.name;
            EXPECT_EQ(answer.message(), c.error) << c.name;
        } else {
            ASSERT_EQ(answer.status, 200) << c.name << ": " << answer.message();
            EXPECT_EQ(answer.body["value"]["patchSetting"]["patchType"].toString(), c.patchType) << c.name;
        }
    }
    auto withTone = load(write("t.txt", lines(12, "1,2,3,4,5,6\n") + tone));
    EXPECT_EQ(withTone.body["value"]["toneCurveMeasurementData"].size(), 154u);
    EXPECT_TRUE(withTone.body["value"]["toneCurveCharacteristic"].isObject());
    EXPECT_TRUE(withTone.body["value"]["patchSetting"]["isToneCurveMeasured"].toBool());

    // These two messages come from reading the file, before any line is parsed.
    EXPECT_EQ(load(dir / "missing.txt").message(), "Failed to open file.");
    EXPECT_EQ(load(write("empty.txt", "")).message(), "File size is invalid.");
}

// Covers an empty list, an object in place of a list, a good main list beside a tone member that
// is text, and no document at all. Each must end in the same error.
TEST_F(MeasurementFile, RefusesDataThatIsNoList) {
    std::string const path = dir / "out.txt";
    for (std::string const doc : {R"({"measurementData": []})", R"({"measurementData": {"a": 1}})",
                                  R"({"measurementData": [{}], "toneCurveMeasurementData": "text"})", "null"}) {
        auto answer = call("PUT", "{}", R"({"filePath": )" + quoted(path) + R"(, "deviceMeasurement": )" + doc + "}");
        EXPECT_EQ(answer.status, 500) << doc;
        EXPECT_EQ(answer.message(), "Invalid Data") << doc;
    }
    // The text is built before the file is opened, so a refused document must not leave even an
    // empty file behind.
    EXPECT_FALSE(std::ifstream(path).good());
    // [{}] is a list with one patch of zeros, so this request passes the document check and fails
    // only when the file is opened.
    auto missingFolder = call("PUT", "{}", R"({"filePath": )" + quoted(dir / "no/such.txt") +
                                               R"(, "deviceMeasurement": {"measurementData": [{}]}})");
    EXPECT_EQ(missingFolder.message(), "Failed to open file.");
    // The resource overrides Get and Put only, so another method is answered with 405.
    EXPECT_EQ(call("POST", "{}", "{}").status, 405);
}

// The first two requests have both a bad document and a bad path, and the 500 shows that the
// document is judged first. Those with [{}] have something to write and so reach the path check,
// which answers 400 for a relative path, an absent one and one with a NUL inside.
TEST_F(MeasurementFile, ThePathIsCheckedOnceThereIsSomethingToWrite) {
    struct Case {
        char const* method;
        std::string query;
        std::string data;
        int status;
        char const* message;
    } const cases[] = {
        {"PUT", "{}", R"({"filePath": "m.txt", "deviceMeasurement": {"measurementData": []}})", 500, "Invalid Data"},
        {"PUT", "{}", R"({"filePath": "", "deviceMeasurement": null})", 500, "Invalid Data"},
        {"PUT", "{}", R"({"filePath": "m.txt", "deviceMeasurement": {"measurementData": [{}]}})", 400,
         "Invalid filePath"},
        {"PUT", "{}", R"({"deviceMeasurement": {"measurementData": [{}]}})", 400, "Invalid filePath"},
        {"PUT", "{}", R"({"filePath": "/tmp/m.txt\u0000x", "deviceMeasurement": {"measurementData": [{}]}})", 400,
         "Invalid filePath"},
        {"GET", R"({"filePath": "m.txt"})", "{}", 400, "Invalid filePath"},
        {"GET", "{}", "{}", 400, "Invalid filePath"},
    };
    for (auto const& c : cases) {
        auto answer = call(c.method, c.query, c.data);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.data;
        EXPECT_EQ(answer.message(), c.message) << c.method << " " << c.data;
    }
    // Had the relative path been accepted, the file would have appeared in the working directory.
    EXPECT_FALSE(std::ifstream("m.txt").good());
}

// Both kinds of separator end the folder part. A bare "plain.txt" has none and so gives no name,
// rather than "plain".
TEST(MeasurementFileName, LastComponentWithoutExtension) {
    EXPECT_EQ(documentName("/a/b/device.a.txt"), "device.a");
    EXPECT_EQ(documentName("C:\\m\\x.txt"), "x");
    EXPECT_EQ(documentName("/a/.hidden"), ".hidden");
    EXPECT_EQ(documentName("plain.txt"), "");
}

}  // namespace
}  // namespace tw7::devmeas
