/*
 * Checks the XML helpers on literal texts, on one small parsed document and against a stored
 * printed form. The list tests pin rounding, wrapping to 32 bits and the refusal of malformed
 * fields. The element tests share a fixture whose children each stand for one shape of content, so
 * the lenient and the strict readers can be compared on the same input. The last tests cover the
 * printed layout, copying between documents and the independence of a copied JSON value.
 */
#include "xml/xml_util.h"

#include <cmath>

#include "xml/json_type.h"
#include "xml/xml_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;

TEST(XmlLists, IntLists) {
    struct Case {
        char const* text;
        std::vector<int> values;
    } const cases[] = {
        {"", {}},
        {"1|-2|3", {1, -2, 3}},
        {"2.5|-2.5", {3, -3}},
        {"3000000000|-2147483648|2147483647", {0, -2147483648, 2147483647}},
        {"7x", {7}},
        {"1e3", {1000}},
    };
    for (auto const& c : cases) EXPECT_EQ(xml::ParseIntList(c.text), c.values) << c.text;
    // -1 and 4294967296 lie just outside the unsigned range and become 0; 0.4 becomes 0 by
    // rounding.
    EXPECT_EQ(xml::ParseUIntList("-1|4294967295|4294967296|0.4"), (std::vector<unsigned>{0, 4294967295u, 0, 0}));
    // "1|" and "|" fail on their empty fields. A quoted 5 is valid JSON but a text, so it is
    // refused as well.
    for (char const* bad : {"1|", "1||2", "|", "abc", "\"5\"", "true", "null"})
        EXPECT_EQ(errorText([&] { xml::ParseIntList(bad); }), "500 XMLError: String data format is invalid.") << bad;
}

TEST(XmlLists, SplitString) {
    EXPECT_TRUE(tw7::SplitString("", "|").empty());
    EXPECT_EQ(tw7::SplitString("a|b", "|"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(tw7::SplitString("a|", "|"), (std::vector<std::string>{"a", ""}));
    // One separator always parts two fields, even when both are empty.
    EXPECT_EQ(tw7::SplitString("|", "|"), (std::vector<std::string>{"", ""}));
}

TEST(XmlLists, Joiners) {
    EXPECT_EQ(xml::joinRoundedUnsigned(json("[0.5,1.25]"), 1000000), "500000|1250000");
    EXPECT_EQ(xml::joinRoundedUnsigned(json("[]"), 1000000), "");
    EXPECT_EQ(xml::joinRoundedUnsigned(json("null"), 1000000), "");
    // Numbers, booleans and whole number texts count; anything else is 0.
    EXPECT_EQ(xml::joinRoundedUnsigned(json(R"([true,"2.5","x",null,0.0000025])"), 1000000),
              "1000000|2500000|0|0|3");
    // The low 32 bits of the rounded value.
    EXPECT_EQ(xml::joinRoundedUnsigned(json("[-1, 4294.967296]"), 1000000), "4293967296|0");
    // -0.0000025 times 1000000 is -2.5, which rounds away from zero to -3; 2147483648 is one above
    // the int maximum and wraps to the minimum.
    EXPECT_EQ(xml::joinRoundedSigned(json("[-0.0000025, 2147.483648]"), 1000000), "-3|-2147483648");
    EXPECT_EQ(xml::joinRounded(json("[1.5]"), 1), xml::joinRoundedSigned(json("[1.5]"), 1));
    // Not a number and huge values never reach an undefined conversion.
    pocketjson::Value odd(pocketjson::Type::Array);
    // JSON text has no form for not-a-number, so this array is built by hand.
    odd.push_back(pocketjson::Value(std::nan("")));
    odd.push_back(pocketjson::Value(1e300));
    EXPECT_EQ(xml::joinRoundedUnsigned(odd, 1), "0|0");
}

TEST(XmlLists, Texts) {
    EXPECT_EQ(xml::toText(-12, "x"), "-12");
    EXPECT_EQ(xml::toText(4294967295u, "x"), "4294967295");
    EXPECT_TRUE(tw7::json::isSelfStandardCalibrationEnable(json(R"({"isSelfStandardCalibrationEnable":"true"})")));
    EXPECT_FALSE(tw7::json::isSelfStandardCalibrationEnable(json(R"({"isSelfStandardCalibrationEnable":"yes"})")));
    EXPECT_FALSE(tw7::json::isSelfStandardCalibrationEnable(json(R"({"isSelfStandardCalibrationEnable":0.0})")));
    EXPECT_FALSE(tw7::json::isSelfStandardCalibrationEnable(json("null")));
}

class XmlElements : public testing::Test {
protected:
    void SetUp() override {
        xml_test::parse(doc_, "<Root><A>1</A><B> 2</B><C>yes</C><D/><E><!-- c -->5</E><F>7x</F>"
                              "<G>1|2</G><H>-1|x</H><I><!-- c --><J/></I></Root>");
        // Points into doc_, so it is valid only while doc_ lives and is not parsed again.
        root_ = doc_.RootElement();
    }
    tinyxml2::XMLDocument doc_;
    tinyxml2::XMLElement* root_ = nullptr;
};

TEST_F(XmlElements, ReadIntOrZero) {
    struct Case {
        char const* name;
        int value;
    } const cases[] = {{"A", 1}, {"B", 2}, {"C", 0}, {"D", 0}, {"Missing", 0}, {"E", 5}, {"F", 7}, {"I", 0}};
    for (auto const& c : cases) EXPECT_EQ(xml::readIntOrZero(c.name, root_), c.value) << c.name;
}

TEST_F(XmlElements, RequiredReaders) {
    EXPECT_EQ(xml::XmlUtil::getIntValue("A", root_), 1);
    EXPECT_EQ(xml::XmlUtil::getIntValue("E", root_), 5);
    EXPECT_EQ(errorText([&] { xml::XmlUtil::getIntValue("Missing", root_); }),
              "500 XMLError: Missing node is not existed.");
    // Three ways to have no integer: a word, no child at all, and an element in place of the text.
    // The child exists in each case, so the message is about the text and not the node.
    for (char const* name : {"C", "D", "I"})
        EXPECT_EQ(errorText([&] { xml::XmlUtil::getIntValue(name, root_); }),
                  std::string("500 XMLError: Cannot query int value from ") + name + " text.");
    EXPECT_EQ(xml::XmlUtil::getStringValue("C", root_), "yes");
    EXPECT_EQ(xml::XmlUtil::getStringValue("D", root_), "");
    EXPECT_EQ(errorText([&] { xml::XmlUtil::getStringValue("Z", root_); }), "500 XMLError: Z node is not existed.");
    EXPECT_EQ(xml::XmlUtil::getIntValues("G", root_), (std::vector<int>{1, 2}));
    // An empty element reads as the empty text, which is an empty list and not a format error.
    EXPECT_TRUE(xml::XmlUtil::getUIntValues("D", root_).empty());
    // The first field, -1, is valid; the second one makes the whole list fail.
    EXPECT_EQ(errorText([&] { xml::XmlUtil::getIntValues("H", root_); }),
              "500 XMLError: String data format is invalid.");
    EXPECT_EQ(xml::XmlUtil::toString(nullptr), "");
}

TEST(XmlPrinting, TextForm) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("MonitorInfo");
    doc.InsertEndChild(root);
    xml::setVersion(root, 3, 1);
    tinyxml2::XMLElement* group = xml::addTextElement(root, "Group", "");
    // Quotes stay as they are in element text but are escaped in an attribute, which is why Note
    // below also carries one.
    xml::addTextElement(group, "Name", "a<b & \"c\"");
    xml::addIntElement(group, "Zero", 0);
    // Zero above keeps its text "0", while this element gets no text node and prints closed.
    xml::addTextElement(group, "Empty", "");
    group->SetAttribute("Note", "q\"<");
    xml::writeHlgSystemGamma(json(R"({"hlgSystemGamma":1.2})"), root);
    // The same value as a text is not a number, so this second element holds 0.
    xml::writeHlgSystemGamma(json(R"({"hlgSystemGamma":"1.2"})"), root);
    EXPECT_EQ(xml::printDocument(doc), xml_test::fixture("printed.xml"));

    // The copy carries every descendant into the other document.
    tinyxml2::XMLDocument other;
    tinyxml2::XMLElement* top = other.NewElement("Top");
    other.InsertEndChild(top);
    xml::appendDeepCopy(other, top, group);
    EXPECT_EQ(xml::printDocument(other),
              "<Top>\n  <Group Note=\"q&quot;&lt;\">\n    <Name>a&lt;b &amp; \"c\"</Name>\n"
              "    <Zero>0</Zero>\n    <Empty/>\n  </Group>\n</Top>\n");
}

TEST(XmlPrinting, ParsedDocumentsPrintAlike) {
    std::string const stored = xml_test::fixture("printed.xml");
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, stored);
    // Reading the stored form back turns the escaped characters into the original text.
    EXPECT_EQ(xml::XmlUtil::getStringValue("Name", doc.RootElement()->FirstChildElement("Group")), "a<b & \"c\"");
}

TEST(JsonTypes, DeepCopy) {
    pocketjson::Value source = json(R"({"a":{"b":[1,2]},"c":"x"})");
    tw7::json::JsonType copy(source);
    // Changed after the copy was taken; the copy must still hold the 1.
    source["a"]["b"][0] = 9;
    EXPECT_EQ(xml_test::text(copy.member("a")), R"({"b":[1,2]})");
    EXPECT_TRUE(copy.member("missing").isNull());
    // Asking an array for a named member gives null and does not throw.
    EXPECT_TRUE(tw7::json::JsonType(json("[1]")).member("a").isNull());
}

}  // namespace
