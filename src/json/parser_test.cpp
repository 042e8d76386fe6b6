/*
 * Feeds short texts to the reader and compares what comes out: the failure sentence, the value
 * serialized again, the decoded string or number, or the list of handler calls. Most tests walk a
 * table of cases, with the text printed on a mismatch so the failing row can be found. They also
 * pin down behaviour that callers can notice but might not expect, such as partial results after a
 * failure and reading into a value that already holds something.
 */
#include "pocketjson/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pocketjson/pocketjson.h"

namespace pocketjson {
namespace {

using namespace std::string_literals;

// option holds the raw bits: 1 allows a trailing comma, 2 ignores text after the value, 3 does
// both. Rows with 3 show failures that neither bit excuses.
struct FailureCase {
  std::string text;
  uint32_t option;
  char const* sentence;
};

// Every row becomes a test of its own, so one wrong sentence does not hide the others.
class ParserFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParserFailure, ReportsItsSentence) {
  FailureCase const& c = GetParam();
  Value v;
  // Starts with other text to prove that a failed read replaces it and does not append to it.
  std::string error = "stale";
  EXPECT_FALSE(parse(v, c.text, c.option, &error)) << c.text;
  EXPECT_EQ(error, c.sentence) << c.text;
}

// One or more texts for every failure sentence of the reader.
INSTANTIATE_TEST_SUITE_P(
    EverySentence, ParserFailure,
    ::testing::Values(
        FailureCase{"", 0, "Unexpected character exists while parsing."},
        FailureCase{"  \t\r\n", 0, "Unexpected character exists while parsing."},
        FailureCase{"[", 0, "Unexpected character exists while parsing."},
        FailureCase{"[1,", 0, "Unexpected character exists while parsing."},
        FailureCase{"[ ", 0, "Unexpected character exists while parsing."},
        FailureCase{"[,]", 0, "Unexpected character exists while parsing."},
        FailureCase{"[,]", 3, "Unexpected character exists while parsing."},
        FailureCase{"+1", 0, "Unexpected character exists while parsing."},
        FailureCase{".5", 0, "Unexpected character exists while parsing."},
        FailureCase{"NaN", 0, "Unexpected character exists while parsing."},
        FailureCase{"Infinity", 0, "Unexpected character exists while parsing."},
        FailureCase{"{\"a\":}", 0, "Unexpected character exists while parsing."},
        FailureCase{"tru", 0, "Invalid boolean type string exists."},
        FailureCase{"trUe", 0, "Invalid boolean type string exists."},
        FailureCase{"fals", 0, "Invalid boolean type string exists."},
        FailureCase{"[falsy]", 0, "Invalid boolean type string exists."},
        FailureCase{"nul", 0, "Invalid null type string exists."},
        FailureCase{"nan", 0, "Invalid null type string exists."},
        FailureCase{"01", 0, "Unexpected '0' character is found while parsing number."},
        FailureCase{"-00", 0, "Unexpected '0' character is found while parsing number."},
        FailureCase{"-", 0, "Digit is not found while parsing number."},
        FailureCase{"[-a]", 0, "Digit is not found while parsing number."},
        FailureCase{"1.", 0, "Digit is not found after the decimal point while parsing number."},
        FailureCase{"1.e5", 0, "Digit is not found after the decimal point while parsing number."},
        FailureCase{"1e", 0, "Digit is not found after exponent keyword while parsing number."},
        FailureCase{"1E+", 0, "Digit is not found after exponent keyword while parsing number."},
        FailureCase{"2.5e-x", 0, "Digit is not found after exponent keyword while parsing number."},
        FailureCase{"\"abc", 0, "Expected string ending character '\"' is not found."},
        FailureCase{"\"abc\\\"", 0, "Expected string ending character '\"' is not found."},
        FailureCase{"{\"ke", 0, "Expected string ending character '\"' is not found."},
        FailureCase{"\"\\x\"", 0, "Unexpected escape character is found while parsing string."},
        FailureCase{"\"\\", 0, "Unexpected escape character is found while parsing string."},
        FailureCase{"\"\\u12\"", 0, "Invalid unicode hex string is found while parsing string."},
        FailureCase{"\"\\u12G4\"", 0, "Invalid unicode hex string is found while parsing string."},
        FailureCase{"\"\\u", 0, "Invalid unicode hex string is found while parsing string."},
        FailureCase{"\"\\uD83D\\u12\"", 0,
                    "Invalid unicode hex string is found while parsing string."},
        FailureCase{"\"\\uDE00\"", 0, "Invalid unicode surrogate pair is found while parsing string."},
        FailureCase{"\"\\uD83D\"", 0, "Invalid unicode surrogate pair is found while parsing string."},
        FailureCase{"\"\\uD83Dx\"", 0, "Invalid unicode surrogate pair is found while parsing string."},
        FailureCase{"\"\\uD83D\\u0041\"", 0,
                    "Invalid unicode surrogate pair is found while parsing string."},
        FailureCase{"[1,2,]", 0, "Unexpected comma exists while parsing array."},
        FailureCase{"[1", 0, "Unexpected string exists while parsing array."},
        FailureCase{"[1 2]", 3, "Unexpected string exists while parsing array."},
        FailureCase{"[1}", 0, "Unexpected string exists while parsing array."},
        FailureCase{"{\"a\":1,}", 0, "Unexpected comma exists while parsing object."},
        FailureCase{"{", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{ ", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{\"a\":1,", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{x}", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{\"a\" 1}", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{\"a\"", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{\"a\":1", 0, "Unexpected string exists while parsing object."},
        FailureCase{"{\"a\":1 \"b\":2}", 3, "Unexpected string exists while parsing object."},
        FailureCase{"{} x", 0, "Gabage string exists after json string."},
        FailureCase{"truex", 0, "Gabage string exists after json string."},
        FailureCase{"1 2", 1, "Gabage string exists after json string."},
        FailureCase{std::string(600, '['), 0, "Nesting depth exceeds the limit while parsing."},
        FailureCase{"[" + [] {
                      // Builds 600 opened objects inside one array, which shows that arrays and
                      // objects count towards the same limit. Nothing needs closing, since the
                      // refusal comes on the way down.
                      std::string s;
                      for (int i = 0; i < 600; ++i) s += "{\"k\":";
                      return s;
                    }(),
                    0,
                    "Nesting depth exceeds the limit while parsing."}));

// "Failed to parse floating point." needs a number text that the conversion
// does not consume whole; the grammar admits none, so the rule is held by
// Double::strToDouble's whole-text flag (value_test).

TEST(Parser, SuccessClearsTheErrorText) {
  // The counterpart of the failure table: an error text from earlier must not outlive a successful
  // read.
  Value v;
  std::string error = "stale";
  EXPECT_TRUE(parse(v, "[1]", 0, &error));
  EXPECT_EQ(error, "");
}

// text is a std::string so that a row can carry a NUL byte in the middle; a plain character
// pointer would end there. compact is null in rows that fail and must not be read for them.
struct OptionCase {
  std::string text;
  uint32_t option;
  bool ok;
  char const* compact;  // serialized result when ok
};

// Covers what surrounds a value: byte-order marks whole and cut short, whitespace, a NUL that ends
// the text, empty containers and trailing commas. Comparing the serialized form also shows that
// members come out in key order, and that {"a":1,"a":2} keeps the 1.
TEST(Parser, OptionsAndTopLevelRules) {
  std::vector<OptionCase> const cases = {
      {"{} x", 2, true, "{}"},
      {"{} x", 3, true, "{}"},
      {"{}\0garbage"s, 0, true, "{}"},
      {"\xEF\xBB\xBF{}", 0, true, "{}"},
      {"\xEF{}", 0, true, "{}"},
      {"\xEF\xBB{}", 0, true, "{}"},
      {" \t\r\n[1] \n", 0, true, "[1]"},
      {"[1,2,]", 1, true, "[1,2]"},
      {"{\"a\":1,}", 1, true, "{\"a\":1}"},
      {"[1,2,]", 0x100, false, nullptr},  // unknown bits change nothing
      {"[]", 0, true, "[]"},
      {"{}", 0, true, "{}"},
      {"[ ]", 0, true, "[]"},
      {"{ }", 0, true, "{}"},
      {"[[],{}]", 0, true, "[[],{}]"},
      {"{\"a\":1,\"a\":2}", 0, true, "{\"a\":1}"},
      {"{\"b\":{\"x\":[true,false,null]},\"a\":\"s\"}", 0, true,
       "{\"a\":\"s\",\"b\":{\"x\":[true,false,null]}}"},
  };
  for (auto const& c : cases) {
    // Each row needs a new Value, because reading an array into one that already holds an array
    // would append to it.
    Value v;
    std::string error;
    EXPECT_EQ(parse(v, c.text, c.option, &error), c.ok) << c.text << " " << error;
    if (c.ok) {
      EXPECT_EQ(v.serialize(0), c.compact) << c.text;
    }
  }
}

TEST(Parser, Numbers) {
  // i counts only in Integer rows and d only in Double rows; the other field is a filler 0.
  struct Case {
    char const* text;
    Type type;
    long long i;
    double d;
  };
  // The rows around 9223372036854775807 mark the switch from integer to double, and the negative
  // side switches at the same magnitude. The exponent rows show that 1e0 and 5E-00 stay integers
  // while 1e5 becomes a double, though its value is whole.
  std::vector<Case> const cases = {
      {"0", Type::Integer, 0, 0},
      {"-0", Type::Integer, 0, 0},
      {"12345", Type::Integer, 12345, 0},
      {"-42", Type::Integer, -42, 0},
      {"1e0", Type::Integer, 1, 0},
      {"5E-00", Type::Integer, 5, 0},
      {"5e+0", Type::Integer, 5, 0},
      {"9223372036854775807", Type::Integer, 9223372036854775807LL, 0},
      {"-9223372036854775807", Type::Integer, -9223372036854775807LL, 0},
      {"9223372036854775808", Type::Double, 0, 9223372036854775808.0},
      {"9223372036854775810", Type::Double, 0, 9223372036854775808.0},
      {"-9223372036854775808", Type::Double, 0, -9223372036854775808.0},
      {"1e5", Type::Double, 0, 100000.0},
      {"1.5", Type::Double, 0, 1.5},
      {"-2.5E+2", Type::Double, 0, -250.0},
      {"1.25e0", Type::Double, 0, 1.25},
      {"0.1", Type::Double, 0, 0.1},
      {"123456789012345678901234567890", Type::Double, 0, 1.2345678901234568e29},
      {"1e-400", Type::Double, 0, 0.0},
      {"4.9e-324", Type::Double, 0, 4.9e-324},
      {"2.2250738585072011e-308", Type::Double, 0, 2.2250738585072011e-308},
  };
  for (auto const& c : cases) {
    Value v;
    std::string error;
    // Asserts here and on the type, because the value checks below mean nothing once either is
    // wrong.
    ASSERT_TRUE(parse(v, c.text, 0, &error)) << c.text << " " << error;
    ASSERT_EQ(v.type(), c.type) << c.text;
    if (c.type == Type::Integer)
      EXPECT_EQ(v.toInt64(), c.i) << c.text;
    else
      EXPECT_EQ(v.toDouble(), c.d) << c.text;
  }
  // Needs signbit, since -0.0 compares equal to 0.0 and an ordinary comparison would not notice a
  // lost sign.
  Value negZero = parse("-0.0", 0);
  ASSERT_TRUE(negZero.isDouble());
  EXPECT_TRUE(std::signbit(negZero.toDouble()));

  // Numbers too large for a double are read as infinities without an error. It is writing them
  // back that fails, because JSON has no form for them.
  Value inf = parse("[1e400,-1e400]", 0);
  EXPECT_EQ(inf[0].toDouble(), HUGE_VAL);
  EXPECT_EQ(inf[1].toDouble(), -HUGE_VAL);
  std::string error;
  inf.serialize(0, &error);
  EXPECT_EQ(error, "Floating point is nan or inf.");
}

// The texts are picked for hard rounding: 9007199254740993.0 is 2^53 + 1 and lies between two
// doubles, 1.7976931348623157e308 is the largest finite double, and 8.5e-310 is below the normal
// range.
TEST(Parser, NumbersMatchStrtod) {
  // The fast conversion must agree with the standard one bit for bit.
  char const* texts[] = {"3.141592653589793", "2.718281828459045e-10", "1.7976931348623157e308",
                         "0.30000000000000004", "123.456e-7", "9007199254740993.0",
                         "6.02214076e23", "1e23", "8.5e-310"};
  for (char const* t : texts) {
    Value v = parse(t, 0);
    // Compares with == and no tolerance, so an error in the last bit fails the test.
    EXPECT_EQ(v.toDouble(), std::strtod(t, nullptr)) << t;
  }
}

TEST(Parser, Strings) {
  // Both fields are std::string because the text and its decoded form may hold NUL or bytes that
  // are not valid UTF-8.
  struct Case {
    std::string text;
    std::string decoded;
  };
  // A doubled backslash in these literals is a JSON escape for the reader to decode, while a
  // single one, as in \xC3 or \t, puts the raw byte into the text. The first row joins a surrogate
  // pair into one four-byte character.
  std::vector<Case> const cases = {
      {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
      {"\"\\u00E9\"", "\xC3\xA9"},
      {"\"\\u00e9\\u20AC\"", "\xC3\xA9\xE2\x82\xAC"},
      {"\"\\u0041\"", "A"},
      {"\"a\\u0000b\"", "a\0b"s},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
      {"\"raw\ttab\nand line\"", "raw\ttab\nand line"},
      {"\"\xC3\xA9\xFF\"", "\xC3\xA9\xFF"},  // bytes pass unchecked
      {"\"\"", ""},
  };
  for (auto const& c : cases) {
    Value v;
    std::string error;
    ASSERT_TRUE(parse(v, c.text, 0, &error)) << c.text << " " << error;
    EXPECT_EQ(v.toString(), c.decoded) << c.text;
  }
  // Keys go through the same decoding as string values, so the member is found under its UTF-8
  // name and not under its escaped spelling.
  Value keyed = parse("{\"\\u00e9t\\u00e9\":1}", 0);
  EXPECT_TRUE(keyed.hasKey("\xC3\xA9t\xC3\xA9"));
}

// A failed read keeps what it had. In the second text the array has taken 1 and "b" when it meets
// the colon, so both stay in it. In the first and third, the value that failed remains as null.
TEST(Parser, PartialResultsStayInTheTarget) {
  EXPECT_EQ(parse("[1,2,x]", 0).serialize(0), "[1,2,null]");
  EXPECT_EQ(parse("{\"a\":[1,\"b\":2}", 0).serialize(0), "{\"a\":[1,\"b\"]}");
  EXPECT_EQ(parse("{\"a\":1,\"b\":tru}", 0).serialize(0), "{\"a\":1,\"b\":null}");
  EXPECT_TRUE(parse("nul", 0).isNull());
}

TEST(Parser, AppendsToAnExistingContainerOfTheSameKind) {
  // The array read second is added behind the elements already there; the target is not cleared
  // first.
  Value arr = parse("[1]", 0);
  ASSERT_TRUE(parse(arr, "[2,3]", 0));
  EXPECT_EQ(arr.serialize(0), "[1,2,3]");

  // The new 9 for "a" is read and dropped because the key is already present, while "c" is added.
  Value obj = parse("{\"a\":1,\"b\":2}", 0);
  ASSERT_TRUE(parse(obj, "{\"a\":9,\"c\":3}", 0));
  EXPECT_EQ(obj.serialize(0), "{\"a\":1,\"b\":2,\"c\":3}");  // members held before win

  // A target of another kind loses its old contents: the array gives way to the object, and the
  // object to the string.
  Value other = parse("[1]", 0);
  ASSERT_TRUE(parse(other, "{\"x\":1}", 0));
  EXPECT_EQ(other.serialize(0), "{\"x\":1}");
  ASSERT_TRUE(parse(other, "\"s\"", 0));
  EXPECT_EQ(other.serialize(0), "\"s\"");
}

TEST(Parser, DeepNestingIsRefusedNotCrashed) {
  for (char open : {'[', '{'}) {
    // Without a limit, this many levels of recursion could exhaust the call stack, so the test
    // expects an ordinary failure in place of a crash.
    std::string text(100000, open);
    if (open == '{') {
      // Keys in between so every level is a real object.
      text.clear();
      // The object text needs a key at each level, because a run of bare '{' would fail at the
      // second one with a different sentence.
      for (int i = 0; i < 100000; ++i) text += "{\"k\":";
    }
    Value v;
    std::string error;
    EXPECT_FALSE(parse(v, text, 0, &error));
    EXPECT_EQ(error, "Nesting depth exceeds the limit while parsing.");
  }
  // The limit itself still reads, and round-trips.
  std::string atLimit = std::string(Parser::kMaxDepth, '[') + std::string(Parser::kMaxDepth, ']');
  Value v;
  std::string error;
  ASSERT_TRUE(parse(v, atLimit, 0, &error)) << error;
  // Serializing must manage the same depth as reading, or a value that was accepted could not be
  // written back.
  EXPECT_EQ(v.serialize(0, &error), atLimit);
  EXPECT_EQ(error, "");
  // One more level around the same text tips it over, so the limit is exact.
  std::string over = "[" + atLimit + "]";
  EXPECT_FALSE(parse(v, over, 0, &error));
}

// Writes each handler call down as a line of text, so a whole read can be compared with a list of
// strings. Container ends carry the count they were given, as in "] 2".
struct Recorder : AbstractParseHandler {
  std::vector<std::string> events;
  std::string cancelKey;
  bool onNull() override { return log("null"); }
  bool onBool(bool const& b) override { return log(b ? "bool true" : "bool false"); }
  bool onInt(int64_t const& i) override { return log("int " + std::to_string(i)); }
  bool onDouble(double const& d) override { return log("double " + Value(d).toString()); }
  bool onString(std::string const& s) override { return log("string " + s); }
  bool onStartArray() override { return log("["); }
  bool onEndArray(std::size_t const& n) override { return log("] " + std::to_string(n)); }
  bool onStartObject() override { return log("{"); }
  // Logs the key before deciding, so the key that cancels the read is still the last event in the
  // list.
  bool onKey(std::string const& k) override {
    log("key " + k);
    return k != cancelKey;
  }
  bool onEndObject(std::size_t const& n) override { return log("} " + std::to_string(n)); }
  // The constant true lets each callback return the result directly, which tells the reader to go
  // on.
  bool log(std::string e) {
    events.push_back(std::move(e));
    return true;
  }
};

TEST(Parser, HandlerReceivesEventsInOrder) {
  Recorder r;
  std::string error;
  ASSERT_TRUE(parse(r, "{\"a\":[1,2.5],\"b\":null}", 0, &error)) << error;
  // The count after a closing bracket covers only that container's direct contents: the array
  // reports 2, and the object reports 2 members although one of them is the array.
  std::vector<std::string> const expected = {"{",       "key a", "[",      "int 1", "double 2.5",
                                             "] 2",     "key b", "null",   "} 2"};
  EXPECT_EQ(r.events, expected);

  // Covers the callbacks the first text does not reach, and an empty object, which still reports
  // its start and an end with count 0.
  Recorder all;
  ASSERT_TRUE(parse(all, "[true,false,\"x\",{}]", 0, &error));
  std::vector<std::string> const expected2 = {"[", "bool true", "bool false", "string x",
                                              "{", "} 0",       "] 4"};
  EXPECT_EQ(all.events, expected2);
}

TEST(Parser, HandlerCancels) {
  Recorder r;
  r.cancelKey = "a";
  std::string error;
  EXPECT_FALSE(parse(r, "{\"a\":[1,2.5],\"b\":null}", 0, &error));
  EXPECT_EQ(error, "SAX handler cancels parsing.");
  // Nothing follows the refused key: the array behind it is not read, and the open object gets no
  // end event.
  std::vector<std::string> const expected = {"{", "key a"};
  EXPECT_EQ(r.events, expected);

  // Here a value and not a key cancels the read. The array start and the true pass through the
  // inherited callbacks, then 7 stops it.
  struct StopOnInt : Recorder {
    bool onInt(int64_t const&) override { return false; }
  } s;
  EXPECT_FALSE(parse(s, "[true,7]", 0, &error));
  EXPECT_EQ(error, "SAX handler cancels parsing.");
}

TEST(Parser, CheckOnlyModeNeedsNoTarget) {
  // One Parser is used twice in a row, which is allowed because each read starts by resetting the
  // error and the depth.
  Parser p;
  EXPECT_TRUE(p.parse(nullptr, nullptr, "{\"a\":[1,\"x\",{\"b\":null}]}", 0));
  EXPECT_FALSE(p.parse(nullptr, nullptr, "{\"a\":[1,]}", 0));
  EXPECT_EQ(p.error(), "Unexpected comma exists while parsing array.");
}

TEST(CodePoint, Utf8Lengths) {
  struct Case {
    uint32_t cp;
    std::string utf8;
  };
  // The code points come in pairs on either side of each change in length: 0x7F is the last with
  // one byte and 0x80 the first with two, then 0x7FF and 0x800, then 0xFFFF and 0x10000. The
  // outermost two are the lowest and highest code points of Unicode.
  std::vector<Case> const cases = {{0x0, "\0"s},          {0x7F, "\x7F"},
                                   {0x80, "\xC2\x80"},    {0x7FF, "\xDF\xBF"},
                                   {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
                                   {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (auto const& c : cases) {
    // The leading x shows that toUtf8 appends and leaves the string's earlier contents alone.
    std::string out = "x";
    CodePoint{c.cp}.toUtf8(std::back_inserter(out));
    EXPECT_EQ(out, "x" + c.utf8) << c.cp;
  }
}

}  // namespace
}  // namespace pocketjson
