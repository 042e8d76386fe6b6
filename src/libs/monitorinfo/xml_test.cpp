#include "monitorinfo/xml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// A parsed document whose root is the element under test.
struct Parsed {
    explicit Parsed(std::string const& text) { EXPECT_TRUE(doc.parse(text)) << text; }
    tw::XMLElement root() const { return doc.rootElement(); }
    tw::XMLDocument doc;
};

TEST(XmlText, StringGetterNeedsOnlyAnElement) {
    Parsed p("<Name/>");
    std::string out = "kept";
    EXPECT_TRUE(p.root().getText(out).isValid());
    EXPECT_EQ(out, "kept");

    uint32_t number = 5;
    EXPECT_FALSE(p.root().getText(number).isValid());
    EXPECT_EQ(number, 5u);

    Parsed spaced("<Name>  a b  </Name>");
    EXPECT_TRUE(spaced.root().getText(out).isValid());
    EXPECT_EQ(out, "  a b  ");
}

TEST(XmlText, CommentBeforeTextIsSkippedButElementIsNot) {
    Parsed p("<A><!-- note -->text</A>");
    std::string out;
    EXPECT_TRUE(p.root().getText(out).isValid());
    EXPECT_EQ(out, "text");

    Parsed nested("<A><B>inner</B>after</A>");
    out = "kept";
    EXPECT_TRUE(nested.root().getText(out).isValid());
    EXPECT_EQ(out, "kept");
}

TEST(XmlText, Bools) {
    struct Case {
        char const* text;
        bool ok;
        bool value;
    } const cases[] = {{"true", true, true}, {"TRUE", true, true}, {"True", true, false},
                       {"1", true, false},   {"yes", true, false}, {"", false, true}};
    for (auto const& c : cases) {
        Parsed p(std::string("<B>") + c.text + "</B>");
        bool out = true;
        EXPECT_EQ(p.root().getText(out).isValid(), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(XmlText, UnsignedNumbers) {
    struct Case {
        char const* text;
        uint32_t value;
    } const cases[] = {{" 7 ", 7},         {"x", 0},
                       {"42abc", 42},      {"-1", 4294967295u},
                       {"99999999999", 4294967295u}, {"+12", 12}};
    for (auto const& c : cases) {
        Parsed p(std::string("<N>") + c.text + "</N>");
        uint32_t out = 1234;
        EXPECT_TRUE(p.root().getText(out).isValid()) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(XmlText, SignedConversionClampsAndStops) {
    EXPECT_EQ(tw::ToInt("-17"), -17);
    EXPECT_EQ(tw::ToInt("  5|6"), 5);
    EXPECT_EQ(tw::ToInt("abc"), 0);
    EXPECT_EQ(tw::ToInt("3000000000"), 2147483647);
    EXPECT_EQ(tw::ToInt("-3000000000"), -2147483647 - 1);
    EXPECT_EQ(tw::ToString(int32_t{-5}), "-5");
    EXPECT_EQ(tw::ToString(uint32_t{4294967295u}), "4294967295");
}

TEST(XmlText, Lists) {
    Parsed p("<L>10|20||30|</L>");
    std::vector<uint32_t> out{9};
    EXPECT_TRUE(p.root().getText(out, "|").isValid());
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30}));

    Parsed empty("<L></L>");
    EXPECT_FALSE(empty.root().getText(out, "|").isValid());
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30}));

    Parsed signedList("<L>-1|2|-3</L>");
    std::vector<int32_t> ints;
    EXPECT_TRUE(signedList.root().getText(ints, "|").isValid());
    EXPECT_EQ(ints, (std::vector<int32_t>{-1, 2, -3}));
}

TEST(XmlText, SplitKeepsEmptyPieces) {
    EXPECT_EQ(tw::SplitString("1||2|", "|"), (std::vector<std::string>{"1", "", "2", ""}));
    EXPECT_EQ(tw::SplitString("abc", "|"), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(tw::SplitString("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(tw::SplitString("|", "|"), (std::vector<std::string>{"", ""}));
}

TEST(XmlLookup, NamesAreExact) {
    Parsed p("<R Version=\"3\" Empty=\"\"><Version>1</Version><Item>a</Item><Other/><Item>b</Item></R>");
    EXPECT_FALSE(p.root().firstChildElement("version").isValid());
    EXPECT_TRUE(p.root().firstChildElement("Version").isValid());
    auto items = p.root().childElements("Item");
    ASSERT_EQ(items.size(), 2u);
    std::string text;
    items[1].getText(text);
    EXPECT_EQ(text, "b");

    std::string attr = "kept";
    EXPECT_FALSE(p.root().getAttribute("version", attr).isValid());
    EXPECT_TRUE(p.root().getAttribute("Empty", attr).isValid());
    EXPECT_EQ(attr, "");
    uint32_t number = 8;
    EXPECT_FALSE(p.root().getAttribute("Empty", number).isValid());
    EXPECT_EQ(number, 8u);
    EXPECT_TRUE(p.root().getAttribute("Version", number).isValid());
    EXPECT_EQ(number, 3u);
}

TEST(XmlLookup, OptionalChildTexts) {
    Parsed p("<R><T></T><N></N><M>4</M></R>");
    tw::Optional<std::string> text{"old", false};
    p.root().getChildText("T", text);
    EXPECT_TRUE(text.present);
    EXPECT_EQ(text.value, "old");
    p.root().getChildText("Missing", text);
    EXPECT_FALSE(text.present);

    tw::Optional<uint32_t> number{7, true};
    p.root().getChildText("N", number);
    EXPECT_FALSE(number.present);
    EXPECT_EQ(number.value, 7u);
    p.root().getChildText("M", number);
    EXPECT_TRUE(number.present);
    EXPECT_EQ(number.value, 4u);
}

TEST(XmlLookup, NonElementHandlesFailEverything) {
    tw::XMLDocument doc;
    tw::XMLElement empty;
    std::string out = "kept";
    EXPECT_EQ(empty.name(), "");
    EXPECT_FALSE(empty.getText(out).isValid());
    EXPECT_FALSE(empty.addChildElement("A").isValid());
    EXPECT_TRUE(empty.childElements("A").empty());
    // The document node is not an element: element operations fail on it.
    EXPECT_FALSE(static_cast<tw::XMLNode const&>(doc).XMLNode::addChildElement("A", "x").isValid());
    EXPECT_EQ(doc.toString(false), "");
    EXPECT_EQ(out, "kept");
}

TEST(XmlWrite, ChildrenAndPrinting) {
    tw::XMLDocument doc;
    auto root = doc.addChildElement("Root");
    root.setAttribute("B", "1").setAttribute("A", "<&>");
    root.setAttribute("B", "2");  // replaced in place
    root.addChildElement("Empty", std::vector<uint32_t>{}, "|");
    root.addChildElement("List", std::vector<uint32_t>{1, 2, 3}, "|");
    root.addChildElement("Neg", std::vector<int32_t>{-1, 0}, "|");
    root.addChildElement("Flag", true);
    root.addChildElement("Int", int32_t{-4});
    root.addChildElement("Text", "a & b");
    EXPECT_FALSE(root.addChildElement("Absent", tw::Optional<uint32_t>{3, false}).isValid());
    EXPECT_TRUE(root.addChildElement("Present", tw::Optional<uint32_t>{3, true}).isValid());
    root.addChildElement("Outer").addChildElement("Inner");

    EXPECT_EQ(doc.toString(false),
              "<Root B=\"2\" A=\"&lt;&amp;&gt;\">\n"
              "    <Empty></Empty>\n"
              "    <List>1|2|3</List>\n"
              "    <Neg>-1|0</Neg>\n"
              "    <Flag>true</Flag>\n"
              "    <Int>-4</Int>\n"
              "    <Text>a &amp; b</Text>\n"
              "    <Present>3</Present>\n"
              "    <Outer>\n"
              "        <Inner/>\n"
              "    </Outer>\n"
              "</Root>\n");
}

TEST(XmlWrite, Declaration) {
    tw::XMLDocument doc;
    doc.addChildElement("Root");
    EXPECT_EQ(doc.toString(true), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root/>\n");
    EXPECT_EQ(doc.toString(false), "<Root/>\n");

    // A parsed declaration is not printed twice.
    tw::XMLDocument parsed;
    ASSERT_TRUE(parsed.parse("<?xml version=\"1.0\"?><Root/>"));
    EXPECT_EQ(parsed.toString(false), "<Root/>\n");
}

TEST(XmlDocument, ParseErrors) {
    tw::XMLDocument doc;
    EXPECT_FALSE(doc.parse(""));
    EXPECT_FALSE(doc.parse("<A><B></A>"));
    EXPECT_TRUE(doc.parse("<!-- lead --><A/>"));
    EXPECT_EQ(doc.rootElement().name(), "A");
}

TEST(XmlDocument, BorrowedDoesNotDelete) {
    auto* owned = new tinyxml2::XMLDocument();
    {
        tw::XMLDocument borrowed(owned);
        borrowed.addChildElement("Root");
    }
    // Still alive: ASan would report a use after free here otherwise.
    ASSERT_NE(owned->FirstChildElement("Root"), nullptr);
    delete owned;
}

}  // namespace
