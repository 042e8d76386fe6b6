/*
 * Pins down the XML wrapper: which texts the getters accept, what they leave untouched, how
 * numbers and lists convert, how a built tree prints and who owns a document. The reading tests
 * mostly parse a short text and preload the output variable, so that a value kept can be told from
 * a value written. The writing tests compare exact text through mitest::printChecked, which also
 * has xmllint read that text, so they need the tool installed. Integer conversion is compared with
 * a standard stream as well as with fixed results.
 */
#include "monitorinfo/xml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <locale>
#include <sstream>

#include "test_support.h"

namespace {

// A parsed document whose root is the element under test.
struct Parsed {
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor. After a failed parse the test therefore goes on, with the failure recorded.
    explicit Parsed(std::string const& text) { EXPECT_TRUE(doc.parse(text)) << text; }
    tw::XMLElement root() const { return doc.rootElement(); }
    // The handles that root() gives point into this document, so a Parsed must stay alive while
    // they are in use.
    tw::XMLDocument doc;
};

// The same empty element is a successful read for a string and a failed one for a number; in both
// cases the preloaded value stays.
TEST(XmlText, StringGetterNeedsOnlyAnElement) {
    Parsed p("<Name/>");
    std::string out = "kept";
    EXPECT_TRUE(p.root().getText(out).isValid());
    EXPECT_EQ(out, "kept");

    uint32_t number = 5;
    EXPECT_FALSE(p.root().getText(number).isValid());
    EXPECT_EQ(number, 5u);

    // Blanks around the text belong to the value and are not trimmed.
    Parsed spaced("<Name>  a b  </Name>");
    EXPECT_TRUE(spaced.root().getText(out).isValid());
    EXPECT_EQ(out, "  a b  ");
}

TEST(XmlText, CommentBeforeTextIsSkippedButElementIsNot) {
    Parsed p("<A><!-- note -->text</A>");
    std::string out;
    EXPECT_TRUE(p.root().getText(out).isValid());
    EXPECT_EQ(out, "text");

    // B is the first child that is not a comment, so "after" is not picked up. The read still
    // succeeds, since A is an element, and out keeps its value.
    Parsed nested("<A><B>inner</B>after</A>");
    out = "kept";
    EXPECT_TRUE(nested.root().getText(out).isValid());
    EXPECT_EQ(out, "kept");
}

// Since out starts as true, the false for "True", "1" and "yes" proves that it was written, and
// the true for the empty text proves that it was not.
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
        // No case expects 1234, so the 0 for "x" shows that text without digits is stored as 0
        // rather than skipped.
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
    // The lowest int32_t is written as a subtraction because 2147483648 does not fit an int, and
    // the minus sign applies only after the literal has its type.
    EXPECT_EQ(tw::ToInt("-3000000000"), -2147483647 - 1);
    // The braces give the argument an exact type and so choose between the int32_t and uint32_t
    // overloads.
    EXPECT_EQ(tw::ToString(int32_t{-5}), "-5");
    EXPECT_EQ(tw::ToString(uint32_t{4294967295u}), "4294967295");
}

TEST(XmlText, Lists) {
    Parsed p("<L>10|20||30|</L>");
    // The 9 must be gone after the read: a list getter replaces the contents and does not append
    // to them.
    std::vector<uint32_t> out{9};
    EXPECT_TRUE(p.root().getText(out, "|").isValid());
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30}));

    // Without text the read fails before the vector is cleared, so the three values from the first
    // read must remain.
    Parsed empty("<L></L>");
    EXPECT_FALSE(empty.root().getText(out, "|").isValid());
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30}));

    Parsed signedList("<L>-1|2|-3</L>");
    std::vector<int32_t> ints;
    EXPECT_TRUE(signedList.root().getText(ints, "|").isValid());
    EXPECT_EQ(ints, (std::vector<int32_t>{-1, 2, -3}));
}

// SplitString itself keeps empty pieces, also at the end; it is the list getters that drop them.
// An empty text gives one empty piece, not an empty vector.
TEST(XmlText, SplitKeepsEmptyPieces) {
    EXPECT_EQ(tw::SplitString("1||2|", "|"), (std::vector<std::string>{"1", "", "2", ""}));
    EXPECT_EQ(tw::SplitString("abc", "|"), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(tw::SplitString("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(tw::SplitString("|", "|"), (std::vector<std::string>{"", ""}));
}

TEST(XmlLookup, NamesAreExact) {
    // Version is both an attribute with value 3 and a child with text 1, so the final check on 3
    // would show a mix-up of the two. Other stands between the two Items to check that the search
    // passes over it.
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
    // Present but empty is enough for a string, which becomes empty; the number read below fails
    // on the same attribute and keeps its 8.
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
    // The flag starts as false to show that it is raised: T has no text, but the element is there,
    // which is enough for a string. The value stays "old".
    tw::Optional<std::string> text{"old", false};
    p.root().getChildText("T", text);
    EXPECT_TRUE(text.present);
    EXPECT_EQ(text.value, "old");
    p.root().getChildText("Missing", text);
    EXPECT_FALSE(text.present);

    // Here the flag starts as true and must drop, because an element without text gives no number.
    // The old 7 stays beside it.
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
    // A handle without a node: each call on it must fail or give an empty result, without crashing
    // or changing out.
    tw::XMLElement empty;
    std::string out = "kept";
    EXPECT_EQ(empty.name(), "");
    EXPECT_FALSE(empty.getText(out).isValid());
    EXPECT_FALSE(empty.addChildElement("A").isValid());
    EXPECT_TRUE(empty.childElements("A").empty());
    // The document node is not an element: element operations fail on it.
    EXPECT_FALSE(static_cast<tw::XMLNode const&>(doc).XMLNode::addChildElement("A", "x").isValid());
    // A document without nodes prints as an empty string, not as a line break or a declaration.
    EXPECT_EQ(doc.toString(false), "");
    EXPECT_EQ(out, "kept");
}

TEST(XmlWrite, ChildrenAndPrinting) {
    tw::XMLDocument doc;
    auto root = doc.addChildElement("Root");
    // Chaining works because setAttribute returns a handle on the same element. B stays ahead of A
    // in the output, since attributes print in the order they were first set.
    root.setAttribute("B", "1").setAttribute("A", "<&>");
    root.setAttribute("B", "2");  // replaced in place
    // An empty list still writes its element, as <Empty></Empty>, because an empty text node is
    // set on it.
    root.addChildElement("Empty", std::vector<uint32_t>{}, "|");
    root.addChildElement("List", std::vector<uint32_t>{1, 2, 3}, "|");
    root.addChildElement("Neg", std::vector<int32_t>{-1, 0}, "|");
    root.addChildElement("Flag", true);
    root.addChildElement("Int", int32_t{-4});
    root.addChildElement("Text", "a & b");
    // An Optional that is not present adds no element at all, so Absent does not occur in the
    // expected text below.
    EXPECT_FALSE(root.addChildElement("Absent", tw::Optional<uint32_t>{3, false}).isValid());
    EXPECT_TRUE(root.addChildElement("Present", tw::Optional<uint32_t>{3, true}).isValid());
    // addChildElement returns the new child and not the parent, so the second call nests Inner
    // inside Outer.
    root.addChildElement("Outer").addChildElement("Inner");

    EXPECT_EQ(mitest::printChecked(doc),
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
    // The canonical form leaves the declaration out, so the text printed with one must still match
    // the tree.
    mitest::expectSameTree(*doc.document(), doc.toString(true));
    EXPECT_EQ(mitest::printChecked(doc), "<Root/>\n");

    // A parsed declaration is not printed twice.
    tw::XMLDocument parsed;
    ASSERT_TRUE(parsed.parse("<?xml version=\"1.0\"?><Root/>"));
    EXPECT_EQ(mitest::printChecked(parsed), "<Root/>\n");
}

TEST(XmlDocument, ParseErrors) {
    tw::XMLDocument doc;
    EXPECT_FALSE(doc.parse(""));
    EXPECT_FALSE(doc.parse("<A><B></A>"));
    // The same document is used after two failed parses, which must not spoil the next one. The
    // leading comment is passed over when the root is looked up.
    EXPECT_TRUE(doc.parse("<!-- lead --><A/>"));
    EXPECT_EQ(doc.rootElement().name(), "A");
}

TEST(XmlDocument, BorrowedDoesNotDelete) {
    auto* owned = new tinyxml2::XMLDocument();
    {
        // The inner scope ends the wrapper's life before the checks, so its destructor has already
        // run when owned is read.
        tw::XMLDocument borrowed(owned);
        borrowed.addChildElement("Root");
    }
    // Still alive: ASan would report a use after free here otherwise.
    ASSERT_NE(owned->FirstChildElement("Root"), nullptr);
    delete owned;
}

}  // namespace

namespace {

// The stream extraction the conversions follow, as the reference.
template <class T>
T streamed(std::string const& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // The starting 0 matters: for an empty or blank text the stream fails before it extracts
    // anything and leaves the variable alone. With characters but no digits the extraction itself
    // stores 0, and on overflow it stores the nearest limit.
    T value = 0;
    in >> value;
    return value;
}

// Each text goes through both conversions, since they part at the limits. For "-2147483649" the
// signed result stops at the lower limit, while the unsigned one is 4294967296 - 2147483649 =
// 2147483647. The row with many leading zeros shows that the value decides about overflow, not the
// number of digits.
TEST(XmlText, IntegerConversionTable) {
    struct Case {
        char const* text;
        int32_t asInt;
        uint32_t asUInt;
    } const cases[] = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"+42", 42, 42},
        {"-42", -42, 4294967254u},
        {"007", 7, 7},
        {" \t\n\v\f\r9", 9, 9},         // leading blanks of every kind
        {"9 ", 9, 9},
        {"42abc", 42, 42},               // trailing text ignored
        {"1.5", 1, 1},
        {"1e3", 1, 1},
        {"0x1F", 0, 0},
        {"12|34", 12, 12},
        {"", 0, 0},
        {"   ", 0, 0},
        {"abc", 0, 0},
        {"+", 0, 0},
        {"-", 0, 0},
        {"+-1", 0, 0},
        {"- 1", 0, 0},
        {"--1", 0, 0},
        {"2147483647", 2147483647, 2147483647u},
        {"2147483648", 2147483647, 2147483648u},  // signed overflow: the upper limit
        {"-2147483648", -2147483647 - 1, 2147483648u},
        {"-2147483649", -2147483647 - 1, 2147483647u},  // signed: the lower limit; unsigned wraps
        {"4294967295", 2147483647, 4294967295u},
        {"4294967296", 2147483647, 4294967295u},  // unsigned overflow: the largest value
        {"-1", -1, 4294967295u},
        {"-4294967295", -2147483647 - 1, 1u},
        {"-4294967296", -2147483647 - 1, 4294967295u},  // beyond the range even with a minus
        {"99999999999999999999999", 2147483647, 4294967295u},
        {"-99999999999999999999999", -2147483647 - 1, 4294967295u},
        {"00000000000000000000042", 42, 42},
        {"-0", 0, 0},
    };
    for (auto const& c : cases) {
        // Names the text in each failure message of this round, which the four checks then need
        // not repeat.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tw::ToInt(c.text), c.asInt);
        EXPECT_EQ(tw::ToUInt(c.text), c.asUInt);
        // The same as a classic-locale stream gives.
        EXPECT_EQ(tw::ToInt(c.text), streamed<int32_t>(c.text));
        EXPECT_EQ(tw::ToUInt(c.text), streamed<uint32_t>(c.text));
    }
}

TEST(XmlText, ToStringIsPlainDecimal) {
    struct Case {
        // Wider than the type under test, so that the lowest int32_t can stand in the table as a
        // plain literal; the loop casts it back.
        int64_t value;
        char const* text;
    } const cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {2147483647, "2147483647"}, {-2147483648LL, "-2147483648"}};
    for (auto const& c : cases) EXPECT_EQ(tw::ToString(static_cast<int32_t>(c.value)), c.text);
    EXPECT_EQ(tw::ToString(uint32_t{0}), "0");
    EXPECT_EQ(tw::ToString(uint32_t{4294967295u}), "4294967295");
}

// With a separator of two characters the search goes on after the whole match: "a::::b" has one
// empty piece in the middle, and the single colon in "a::b:" stays with its piece.
TEST(XmlText, SplitStringTable) {
    using V = std::vector<std::string>;
    struct Case {
        char const* text;
        char const* separator;
        V pieces;
    } const cases[] = {
        {"1|2|3", "|", {"1", "2", "3"}},
        {"1||2|", "|", {"1", "", "2", ""}},
        {"|1", "|", {"", "1"}},
        {"|", "|", {"", ""}},
        {"||", "|", {"", "", ""}},
        {"", "|", {""}},
        {"abc", "|", {"abc"}},
        {" 1 | 2 ", "|", {" 1 ", " 2 "}},  // blanks stay with their pieces
        {"a::b:", "::", {"a", "b:"}},
        {"a::::b", "::", {"a", "", "b"}},
        {"a|b", "", {"a|b"}},  // no separator to look for: the whole text
    };
    for (auto const& c : cases) EXPECT_EQ(tw::SplitString(c.text, c.separator), c.pieces) << c.text;
}

// Documents come from the server and the monitor: nesting is bounded, no
// entity reaches outside the text, and nothing else in them is followed.
TEST(XmlDocument, UntrustedTextsAreBounded) {
    // Builds depth start tags followed by as many end tags, so the text is well formed and depth
    // alone can make the parser refuse it.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<A>";
        for (int i = 0; i < depth; ++i) text += "</A>";
        return text;
    };
    tw::XMLDocument doc;
    EXPECT_TRUE(doc.parse(nested(50)));
    // tinyxml2 limits how deep elements may nest and reports an error beyond that, before the
    // recursion can exhaust the stack.
    EXPECT_FALSE(doc.parse(nested(100000)));  // refused, not a deep recursion

    twtest::TempDir dir;
    // The file really exists, so a parser that followed the entity would bring its content into
    // the text and fail the checks below.
    twtest::write_file(dir / "secret.txt", "SECRET-CONTENT");
    std::string const external = "<!DOCTYPE A [<!ENTITY x SYSTEM \"file://" + (dir / "secret.txt") +
                                 "\">]><A>&x;</A>";
    tw::XMLDocument withEntity;
    // Refusing the text and keeping the reference undecoded are both acceptable, so the result of
    // the parse is not checked; what counts is that the file's content does not appear.
    if (withEntity.parse(external)) {
        std::string text;
        withEntity.rootElement().getText(text);
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
        EXPECT_EQ(withEntity.toString(false).find("SECRET"), std::string::npos);
    }
    // Only the predefined and numeric references are decoded.
    tw::XMLDocument references;
    // &#65; is A in decimal and &#x42; is B in hexadecimal, so both numeric forms are covered
    // beside the named ones.
    ASSERT_TRUE(references.parse("<A>&lt;&amp;&#65;&#x42;&gt;</A>"));
    std::string text;
    references.rootElement().getText(text);
    EXPECT_EQ(text, "<&AB>");
}

TEST(XmlWrite, PrintingLayout) {
    tw::XMLDocument doc;
    auto root = doc.addChildElement("Root");
    // The names are out of alphabetical order on purpose: the output must keep z, a, m as set. In
    // an attribute both kinds of quote are escaped, while in the text of Escaped below they stay
    // as they are.
    root.setAttribute("z", "1").setAttribute("a", "2").setAttribute("m", "\"q\" 'a' <&>");
    auto level1 = root.addChildElement("Level1");
    level1.addChildElement("Text", "  blanks kept  ");
    auto level2 = level1.addChildElement("Level2");
    level2.addChildElement("Level3", "deep").setAttribute("k", "v");
    // An empty text prints as a pair of tags, and an element that never got a text, like NoText,
    // as a single one.
    level2.addChildElement("EmptyText", "");
    level2.addChildElement("NoText");
    root.addChildElement("Escaped", "a<b & c>d \"e\" 'f'");
    // Two characters beyond ASCII, of two and three bytes; they must come out as the same bytes
    // and not as numeric references.
    root.addChildElement("Utf8", "\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(mitest::printChecked(doc),
              "<Root z=\"1\" a=\"2\" m=\"&quot;q&quot; &apos;a&apos; &lt;&amp;&gt;\">\n"
              "    <Level1>\n"
              "        <Text>  blanks kept  </Text>\n"
              "        <Level2>\n"
              "            <Level3 k=\"v\">deep</Level3>\n"
              "            <EmptyText></EmptyText>\n"
              "            <NoText/>\n"
              "        </Level2>\n"
              "    </Level1>\n"
              "    <Escaped>a&lt;b &amp; c&gt;d \"e\" 'f'</Escaped>\n"
              "    <Utf8>\xc3\xa9\xe2\x82\xac</Utf8>\n"
              "</Root>\n");
    EXPECT_EQ(doc.toString(true), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + doc.toString(false));

    // A parsed document prints in the same layout whatever its input layout.
    tw::XMLDocument parsed;
    // The line breaks and blanks between A and B are layout and leave no text node behind, so the
    // printer's own indentation replaces them.
    ASSERT_TRUE(parsed.parse("<R><A>x</A>\n\n   <B/><C><D/></C></R>"));
    EXPECT_EQ(mitest::printChecked(parsed), "<R>\n    <A>x</A>\n    <B/>\n    <C>\n        <D/>\n    </C>\n</R>\n");
}

}  // namespace
