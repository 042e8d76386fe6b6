// Target files: a written target reads back equal, an XML target document
// imports (and the XML reader's rules), and the refusals of both methods.
#include "resources/target_file_resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core_test.h"
#include "files/target_xml.h"
#include "monitor/monitor_test.h"
#include "twtest/twtest.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
namespace bridge = tw7::bridge;

// Carries id, applyingEmulation and profileData, which the file form drops, so the round trip
// shows the trimming; the remaining members must come back as they are.
char const* const kTarget = R"({
    "name": "Office", "id": "3f1c", "applyingEmulation": {"index": 1}, "profileUpdateRule": "Everytime",
    "protection": false, "profileData": {"storedData": {"path": "/x.icc"}},
    "profilePolicy": {"profileDestination": {"type": "LinTW"}, "profileVersion": "4.2", "toneCurve": "LUT",
                      "reflectBlackLevels": false},
    "targetSetting": {"modeType": "Calibration", "brightness": {"type": "Candela", "value": 120},
        "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false},
        "calibrationPolicy": "Standard"}})";

// <root><Brightness>... as a target XML document holds them.
char const* const kXmlSetting =
    R"(<Brightness Type="Value"><Value>160</Value></Brightness><BlackLevel Type="Min"/>)"
    R"(<WhitePoint Type="Coordinate"><x>3127</x><y>3290</y></WhitePoint>)"
    R"(<Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma><GrayBalance><Type>2</Type></GrayBalance>)";

// Each test runs on a new fixture and so in a new temporary folder, which is why file names can
// repeat between tests. The get helper passes the path in the query and put passes it in the data,
// the places where the two handlers look for it. Both return the whole answer, so a test can check
// status, error name, message and uri.
class TargetFileResource : public monitor_test::MonitorWorld {
protected:
    std::string file(std::string const& name) const { return dir.path() + "/" + name; }
    static Answer get(std::string const& path) {
        pocketjson::Value query;
        query["filePath"] = path;
        return core_test::request<bridge::TargetFile>("GET", "", text(query));
    }
    static Answer put(std::string const& path, pocketjson::Value const& target) {
        pocketjson::Value data;
        data["filePath"] = path;
        data["target"] = target;
        return core_test::request<bridge::TargetFile>("PUT", "", "", text(data));
    }
    twtest::TempDir dir;
};

TEST_F(TargetFileResource, WrittenTargetReadsBackEqual) {
    Answer a = put(file("office.json"), parse(kTarget));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_TRUE(a.value.isNull());
    EXPECT_EQ(a.uri, "/tw7/TargetFile");
    std::string const stored = twtest::read_file(file("office.json"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. It pins the two-space indentation and that "target" and "name" lead the file.
    EXPECT_EQ(stored.rfind("{\n  \"target\": {\n    \"name\": \"Office\",", 0), 0u) << stored;
    pocketjson::Value expected = parse(kTarget);
    // The expected target is the sent one less the three members the trim removes; the stored file
    // and the later read are both held against it.
    for (char const* dropped : {"id", "applyingEmulation", "profileData"}) expected.erase(dropped);
    EXPECT_EQ(text(parse(stored)["target"]), text(expected));

    a = get(file("office.json"));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value), text(expected));
    EXPECT_EQ(a.uri, "/tw7/TargetFile");
}

TEST_F(TargetFileResource, ReadRules) {
    // A stored target needs no profile policy; a written one does.
    pocketjson::Value withoutPolicy = parse(kTarget);
    // Only the policy is taken out, so the two different answers below come from the flag each
    // handler passes to the validation.
    withoutPolicy.erase("profilePolicy");
    pocketjson::Value document;
    document["target"] = withoutPolicy;
    // Written directly, because Put refuses this target and could not create the file.
    twtest::write_file(file("plain.json"), text(document));
    Answer a = get(file("plain.json"));
    EXPECT_EQ(a.status, 200) << a.message;
    a = put(file("plain.json"), withoutPolicy);
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.message, "Invalid profilePolicy format.");

    struct Case {
        char const* content;
        int status;
        char const* message;
    };
    // The first two contents parse as JSON but give no usable target, so the name check refuses
    // them. The third has stray characters after the object and still counts as JSON: its message
    // is the name check's, not the XML reader's. The empty file is refused while it is read,
    // before either parser sees it.
    Case const cases[] = {
        {R"({"other": 1})", 500, "Invalid name format."},
        {R"([1, 2])", 500, "Invalid name format."},
        {R"({"target": {"name": 5}},)", 500, "Invalid name format."},
        {"", 500, "File size is invalid."},
    };
    for (Case const& c : cases) {
        twtest::write_file(file("case.json"), c.content);
        a = get(file("case.json"));
        EXPECT_EQ(a.status, c.status) << c.content;
        EXPECT_EQ(a.message, c.message) << c.content;
    }
    // A file that is not there fails under the name FileIOError, which sets it apart from the
    // format refusals above.
    a = get(file("missing.json"));
    EXPECT_EQ(a.name, "FileIOError");
    EXPECT_EQ(a.message, "Failed to open file.");
    // The path is an array here, so the request itself is at fault: 400, where a bad file content
    // gives 500.
    a = core_test::request<bridge::TargetFile>("GET", "", R"({"filePath": ["x"]})");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "filePath must be string.");
}

TEST_F(TargetFileResource, XmlTargetImportsUnderItsFileName) {
    // The root element has an arbitrary name, since the reader looks at its children and not at
    // what it is called.
    twtest::write_file(file("Studio.xml"),
                       std::string(R"(<?xml version="1.0"?><AnyRoot>)") + kXmlSetting + "</AnyRoot>");
    Answer a = get(file("Studio.xml"));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.value["name"].toString(), "Studio");
    EXPECT_EQ(a.value["profileUpdateRule"].toString(), "Everytime");
    EXPECT_FALSE(a.value["protection"].toBool(true));
    pocketjson::Value const setting = a.value["targetSetting"];
    EXPECT_EQ(setting["modeType"].toString(), "Calibration");
    EXPECT_EQ(setting["brightness"]["value"].toInt(), 160);
    // The file holds coordinates in ten-thousandths: 3127 reads as 0.3127.
    EXPECT_NEAR(setting["whitePoint"]["value"]["XYZ"]["x"].toDouble(), 0.3127, 1e-9);
    // The gamma is stored in hundredths, so 220 reads as 2.2.
    EXPECT_NEAR(setting["gamma"]["value"].toDouble(), 2.2, 1e-9);
    EXPECT_EQ(setting["calibrationPolicy"].toString(), "GrayBalance");

    // A file without a black level is refused by the reader, before the answer's check of the setting.
    std::string const black = R"(<BlackLevel Type="Min"/>)";
    std::string withoutBlack = "<AnyRoot>" + std::string(kXmlSetting) + "</AnyRoot>";
    // The literal must match the text in kXmlSetting exactly; otherwise find returns npos and
    // erase throws.
    withoutBlack.erase(withoutBlack.find(black), black.size());
    twtest::write_file(file("Plain.xml"), withoutBlack);
    a = get(file("Plain.xml"));
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "XMLError");
    EXPECT_EQ(a.message, "BlackLevel node is not existed.");

    // A dot-led name is kept whole.
    std::filesystem::copy_file(file("Studio.xml"), file(".xml"));
    EXPECT_EQ(get(file(".xml")).value["name"].toString(), ".xml");
    // A bare file name would be read against the working folder: refused.
    std::filesystem::path const previous = std::filesystem::current_path();
    // The folder is switched so that Studio.xml does exist under its bare name. The refusal then
    // comes from the path being relative and not from a missing file.
    std::filesystem::current_path(dir.path());
    a = get("Studio.xml");
    // Restored before the expectations, so the tests that follow run in the folder they expect.
    std::filesystem::current_path(previous);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "filePath is invalid.");
}

// Calls the XML reader without the resource around it. Each case names the exact message it must
// fail with, or an empty one when it must read, and the second loop runs through the GrayBalance
// types.
TEST(TargetXml, Readers) {
    struct Case {
        std::string xml;
        char const* error;  // empty: reads
    };
    // The sound setting with one element replaced.
    auto with = [](std::string const& element, std::string const& replacement) {
        // Starts from the sound setting each time, so a case differs from it in one element. The
        // element must occur there word for word: on npos, replace throws out_of_range.
        std::string xml = "<t>" + std::string(kXmlSetting) + "</t>";
        xml.replace(xml.find(element), element.size(), replacement);
        return xml;
    };
    std::string const gamma = R"(<Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma>)";
    // Cases for a missing element keep the others sound, so the message can only be about the one
    // left out; the bare root shows that Brightness is asked for first.
    Case const cases[] = {
        {"<t>" + std::string(kXmlSetting) + "</t>", ""},
        {"<t><Brightness", "Failed to parse XML string."},
        {"<?xml version=\"1.0\"?><!-- only a comment -->", "Root element is not existed."},
        {"<t></t>", "Brightness node is not existed."},
        {"<t><Brightness Type=\"Max\"/><BlackLevel Type=\"Min\"/><WhitePoint Type=\"D65\"/>"
         "<Gamma><Red Type=\"Formula\"><Formula>220</Formula></Red></Gamma></t>",
         "GrayBalance node is not existed."},
        // A target file names its black level, where a monitor document's target may leave it out.
        {"<t><Brightness Type=\"Max\"/><WhitePoint Type=\"D65\"/>"
         "<Gamma><Red Type=\"Formula\"><Formula>220</Formula></Red></Gamma><GrayBalance><Type>2</Type></GrayBalance></t>",
         "BlackLevel node is not existed."},
        {"<t><Brightness Type=\"Max\"/><BlackLevel Type=\"Min\"/><WhitePoint Type=\"D65\"/>"
         "<Gamma><Red Type=\"Formula\"><Formula>220</Formula></Red></Gamma>"
         "<GrayBalance><Type>x</Type></GrayBalance></t>",
         "Cannot query int value from Type text."},
        // A target file has no empty black level, grey balance or clipping, where a monitor document's target may.
        {with(R"(<BlackLevel Type="Min"/>)", R"(<BlackLevel Type=""/>)"), "BlackLevel.Type attribute is invalid."},
        {with(R"(<BlackLevel Type="Min"/>)", "<BlackLevel/>"), "BlackLevel.Type attribute is invalid."},
        {with("<GrayBalance><Type>2</Type></GrayBalance>", "<GrayBalance/>"), "Type node is not existed."},
        {with(gamma, R"(<Gamma><Red Type="PQ"/><PQHLGClipping/></Gamma>)"), "Gamma.PQHLGClipping attribute is invalid."},
        {with(gamma, R"(<Gamma><Red Type="HLG"/><PQHLGClipping>PQ_</PQHLGClipping></Gamma>)"),
         "Gamma.PQHLGClipping attribute is invalid."},
        {with(gamma, R"(<Gamma><Red Type="PQ"/><PQHLGClipping>PQ_1000</PQHLGClipping></Gamma>)"), ""},
        // Nor an HLG gamma without its system gamma.
        {with(gamma, R"(<Gamma><Red Type="HLG"/><PQHLGClipping>HLG_On</PQHLGClipping></Gamma>)"),
         "HLGSystemGamma node is not existed."},
    };
    for (Case const& c : cases) {
        try {
            pocketjson::Value const target = tw7::xml::targetFromXmlString(c.xml, "T");
            // Reached only when nothing was thrown, so a case that should have failed is caught
            // here by its non-empty message.
            EXPECT_STREQ(c.error, "") << c.xml;
            EXPECT_EQ(target["name"].toString(), "T");
        } catch (BridgeResultError const& e) {
            // A case meant to read that throws instead fails here, because its expected message is
            // empty.
            EXPECT_EQ(e.error.message, c.error) << c.xml;
            EXPECT_EQ(e.error.name, "XMLError") << c.xml;
        }
    }
    struct Policy {
        int type;
        char const* policy;
    };
    // Types 0, 1 and 2 have a policy each; 7 stands for an unknown type and falls back to
    // Standard.
    for (Policy const& p :
         {Policy{0, "FixedGamma"}, Policy{1, "Standard"}, Policy{2, "GrayBalance"}, Policy{7, "Standard"}}) {
        std::string xml = "<t>" + std::string(kXmlSetting) + "</t>";
        // 14 is the length of "<Type>2</Type>": 6 for the opening tag, 1 for the digit and 7 for
        // the closing tag.
        xml.replace(xml.find("<Type>2</Type>"), 14, "<Type>" + std::to_string(p.type) + "</Type>");
        EXPECT_EQ(tw7::xml::targetFromXmlString(xml, "T")["targetSetting"]["calibrationPolicy"].toString(), p.policy);
    }
}

TEST_F(TargetFileResource, WriteRefusalsWriteNothing) {
    // The old content is the witness: after all the refusals the last check must still find it.
    twtest::write_file(file("kept.json"), "old");
    pocketjson::Value bad = parse(kTarget);
    bad["name"] = 3;
    Answer a = put(file("kept.json"), bad);
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.message, "Invalid name format.");
    // With both the path missing and the target empty, the path is reported, since Put checks it
    // first.
    a = core_test::request<bridge::TargetFile>("PUT", "", "", R"({"target": {}})");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "filePath is not string.");
    pocketjson::Value data;
    data["filePath"] = file("kept.json");
    // Valid JSON but an array, so it stops at the object check and does not reach the validation.
    data["target"] = parse("[1]");
    a = core_test::request<bridge::TargetFile>("PUT", "", "", text(data));
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.message, "target is not object.");
    // The target is sound here; the write fails because the folder does not exist, and Put does
    // not create it.
    a = put(file("missing/kept.json"), parse(kTarget));
    EXPECT_EQ(a.name, "FileIOError");
    EXPECT_EQ(a.message, "Failed to open file.");
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        a = put(file("kept.json"), parse(kTarget));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(a.name, "FileIOError");
    }
    EXPECT_EQ(twtest::read_file(file("kept.json")), "old");
}

}  // namespace
