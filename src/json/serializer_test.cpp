/*
 * Compares the serializer's output byte for byte with expected JSON: compact and pretty layout,
 * string escapes, replacement of broken UTF-8, number forms and the two ways a write can fail.
 * Values are built by parsing or by hand and written through Value::serialize, or through the
 * Serializer entries that append to an existing string. Failure cases also pin down the partial
 * text that is left. Doubles are checked against printf's "%.17g", on chosen edge cases and on
 * random values from a fixed seed.
 */
#include "pocketjson/serializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pocketjson/pocketjson.h"

namespace pocketjson {
namespace {

using namespace std::string_literals;

// Holds a nested array with an empty object inside, so the pretty cases show two indentation
// levels and a container that stays on one line.
Value sample() { return parse("{\"a\":1,\"b\":[true,{}],\"c\":\"x\"}", 0); }

TEST(Serializer, CompactSortsKeysAndWritesNoBlanks) {
  Value v = parse("{\"b\":1,\"a\":[1,2.5,null,\"x\"]}", 0);
  EXPECT_EQ(v.serialize(0), "{\"a\":[1,2.5,null,\"x\"],\"b\":1}");
  EXPECT_EQ(v.serialize(0x06), "{\"a\":[1,2.5,null,\"x\"],\"b\":1}");  // pretty bit clear
  EXPECT_EQ(Value().serialize(0), "null");
  EXPECT_EQ(Value(true).serialize(0), "true");
  EXPECT_EQ(Value(false).serialize(0), "false");
  // Spelled as a subtraction because 9223372036854775808 does not fit long long, so the minimum
  // cannot be written as one negated literal.
  EXPECT_EQ(Value(-9223372036854775807LL - 1).serialize(0), "-9223372036854775808");
  EXPECT_EQ(Value(Type::Object).serialize(0x80), "{}");
  EXPECT_EQ(Value(Type::Array).serialize(0x80), "[]");
}

// The options combine bits: 0x85 is pretty (0x80) with CRLF (0x04) and four spaces (1), 0x82
// indents by a tab, and 0x83 gives the same two spaces as 0x80. 0xF80 shows that the bits from
// 0x100 to 0x800 change nothing.
TEST(Serializer, PrettyForms) {
  struct Case {
    uint32_t option;
    std::string text;
  };
  std::vector<Case> const cases = {
      {0x80,
       "{\n"
       "  \"a\": 1,\n"
       "  \"b\": [\n"
       "    true,\n"
       "    {}\n"
       "  ],\n"
       "  \"c\": \"x\"\n"
       "}"},
      {0x85,
       "{\r\n"
       "    \"a\": 1,\r\n"
       "    \"b\": [\r\n"
       "        true,\r\n"
       "        {}\r\n"
       "    ],\r\n"
       "    \"c\": \"x\"\r\n"
       "}"},
      {0x82,
       "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t{}\n\t],\n\t\"c\": \"x\"\n}"},
      {0x83,
       "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    {}\n  ],\n  \"c\": \"x\"\n}"},
      {0xF80, "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    {}\n  ],\n  \"c\": \"x\"\n}"},
  };
  for (auto const& c : cases) EXPECT_EQ(sample().serialize(c.option), c.text) << c.option;
}

TEST(Serializer, EscapesStrings) {
  // The slash 0x2F must come out unescaped, and the two bytes C3 A9, being well-formed UTF-8,
  // unchanged.
  Value v("\x22\x5C\x2F\x0A\x01\xC3\xA9");
  EXPECT_EQ(v.serialize(0), "\"\\\"\\\\/\\n\\u0001\xC3\xA9\"");
  // The explicit length of 11 keeps the leading NUL, where a plain literal would end. The byte
  // 0x80 continues no sequence here and becomes U+FFFD.
  Value controls(std::string("\x00\x07\x08\x09\x0B\x0C\x0D\x1F\x7F\x80 ", 11));
  EXPECT_EQ(controls.serialize(0), "\"\\u0000\\u0007\\b\\t\\u000b\\f\\r\\u001f\\u007f\xEF\xBF\xBD \"");
  // Keys go through the same escapes.
  Value o;
  o["k\"\n"] = 1;
  EXPECT_EQ(o.serialize(0), "{\"k\\\"\\n\":1}");
}

// Replacement works byte by byte, so a refused three-byte sequence gives three U+FFFD. Each case
// runs as a value and as a key, and the value's text must parse again.
TEST(Serializer, WritesOnlyWellFormedUtf8) {
  std::string const fffd = "\xEF\xBF\xBD";
  struct Case { std::string in, out; };
  Case const cases[] = {
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // 2, 3, 4 bytes
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},  // U+FFFF, U+10FFFF
      {"\xff", fffd},
      {"a\xff" "b", "a" + fffd + "b"},
      {"\x80\xBF", fffd + fffd},                  // lone continuation bytes
      {"\xC0\xAF", fffd + fffd},                  // overlong "/"
      {"\xE0\x80\xAF", fffd + fffd + fffd},      // overlong, three bytes
      {"\xED\xA0\x80", fffd + fffd + fffd},      // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xC3", fffd},                              // cut at the end
      {"\xE2\x82x", fffd + fffd + "x"},           // cut before an ASCII byte
  };
  for (Case const& c : cases) {
    EXPECT_EQ(Value(c.in).serialize(0), "\"" + c.out + "\"") << c.in;
    Value object;
    object[c.in] = 1;
    EXPECT_EQ(object.serialize(0), "{\"" + c.out + "\":1}") << c.in;
    Value back;
    EXPECT_TRUE(parse(back, Value(c.in).serialize(0), 0)) << c.in;
  }
}

TEST(Serializer, RefusesNanAndInfinityLeavingThePrefix) {
  double const bad[] = {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (double d : bad) {
    Value arr;
    arr.push_back(1);
    arr.push_back(d);
    arr.push_back(2);
    std::string error;
    // The comma is written before the second element is tried, so the text stops right after it,
    // with no closing bracket.
    EXPECT_EQ(arr.serialize(0, &error), "[1,");
    EXPECT_EQ(error, "Floating point is nan or inf.");

    Value obj;
    obj["a"]["b"] = d;
    EXPECT_EQ(obj.serialize(0x80, &error), "{\n  \"a\": {\n    \"b\": ");
    EXPECT_EQ(error, "Floating point is nan or inf.");

    std::string out;
    // A null error pointer is allowed; the return value then reports the failure.
    EXPECT_FALSE(Serializer::serialize(std::back_inserter(out), Value(d), 0, nullptr));
    EXPECT_EQ(out, "");
  }
  // A call that succeeds has to wipe the old message.
  std::string error = "stale";
  EXPECT_EQ(Value(1.5).serialize(0, &error), "1.5");
  EXPECT_EQ(error, "");
}

TEST(Serializer, DoubleForms) {
  struct Case {
    double d;
    char const* text;
  };
  std::vector<Case> const cases = {
      {0.0, "0.0"},         {-0.0, "0.0"},   {2.0, "2"},
      {0.1, "0.10000000000000001"},          {1e21, "1e+21"},
      {1e-5, "1.0000000000000001e-05"},      {-2.5, "-2.5"},
      {1e100, "1e+100"},    {123456789.0, "123456789"},
      {DBL_MAX, "1.7976931348623157e+308"},  {4.9406564584124654e-324, "4.9406564584124654e-324"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(Value(c.d).serialize(0), c.text) << c.text;
    EXPECT_EQ(Value(c.d).toString(), c.text) << c.text;
  }
  // Unlike serialize, toString has a text for nan and the infinities, and drops the sign of nan.
  EXPECT_EQ(Value(std::nan("")).toString(), "nan");
  EXPECT_EQ(Value(-std::nan("")).toString(), "nan");
  EXPECT_EQ(Value(HUGE_VAL).toString(), "inf");
  EXPECT_EQ(Value(-HUGE_VAL).toString(), "-inf");
  // 2.0 is written "2" and so reads back as the integer 2.
  EXPECT_TRUE(parse(Value(2.0).serialize(0), 0).isInt());
}

TEST(Serializer, DoubleFormMatchesPrintf) {
  auto same = [](double d) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.17g", d);
    EXPECT_EQ(Value(d).serialize(0), expected);
  };
  // Exact ties at the 17th digit round to even; powers of ten and the edges
  // of the notation switch.
  for (double d : {std::ldexp(1.0, -25), std::ldexp(3.0, -27), std::ldexp(1.0, -30), 0.5, 1.25,
                   1e-4, 9.9999999999999991e-5, 1e-5, 1e16, 1e17, 9.9999999999999998e16,
                   99999999999999999.0, 123456789012345678.0, 4503599627370497.5, 1e-6, 1e-7,
                   5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 0.3, 2.0 / 3.0}) {
    // 2^-25 is exactly 2.98023223876953125e-08, which is 18 digits ending in 5; rounding half to
    // even must give 2.9802322387695312e-08.
    same(d);
    same(-d);
  }
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  // These decades cross both points where "%.17g" changes notation: it uses an exponent below 1e-4
  // and from 1e17 up.
  std::uniform_int_distribution<int> decade(-8, 18);
  for (int i = 0; i < 20000; ++i) {
    double d = mantissa(rng) * std::pow(10.0, decade(rng));
    // Every third value becomes the double just below a number with three decimals, where digits
    // tend to run into long rows of nines. Small values round to zero here and are skipped next,
    // since printf writes "0" and the serializer "0.0".
    if (i % 3 == 0) d = std::nextafter(std::round(d * 1000.0) / 1000.0, 0.0);
    if (d == 0.0) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.17g", d);
    ASSERT_EQ(Value(d).serialize(0), expected);
  }
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-320, 308);
  for (int i = 0; i < 20000; ++i) {
    // Odd rounds scale by a power of ten. Even rounds take random bits and replace the exponent
    // field by 0 to 0x7FE: 0 yields subnormals, and 0x7FF, which would mean inf or nan, cannot
    // occur.
    double d = i % 2 ? unit(rng) * std::pow(10.0, exponent(rng))
                     : std::bit_cast<double>((rng() & ~(0x7FFull << 52)) |
                                             (static_cast<uint64_t>(rng() % 0x7FF) << 52));
    if (d == 0.0 || !std::isfinite(d)) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.17g", d);
    ASSERT_EQ(Value(d).serialize(0), expected);
    // And the text reads back to the same bits.
    ASSERT_EQ(parse(expected, 0).toDouble(), d) << expected;
  }
}

TEST(Serializer, DeepValuesAreRefusedNotOverflowed) {
  Value root;
  Value* cur = &root;
  // Indexing a Null turns it into an array and grows it to one element, so each pass nests one
  // level deeper. Destroying root at the end of the test also exercises the freeing of deep
  // values.
  for (int i = 0; i < 100000; ++i) cur = &(*cur)[0ul];
  std::string error;
  std::string text = root.serialize(0, &error);
  EXPECT_EQ(error, "Nesting depth exceeds the limit while serializing.");
  EXPECT_EQ(text, std::string(Serializer::kMaxDepth, '['));

  Value obj;
  cur = &obj;
  for (int i = 0; i < Serializer::kMaxDepth; ++i) cur = &(*cur)["k"];
  // Each level adds the six characters {"k":} and the innermost value is null, four more. This is
  // the deepest object still accepted; the next assignment adds one level too many.
  EXPECT_EQ(obj.serialize(0, &error).size(), Serializer::kMaxDepth * 6u + 4);
  EXPECT_EQ(error, "");
  (*cur)["k"] = 1;
  obj.serialize(0x80, &error);
  EXPECT_EQ(error, "Nesting depth exceeds the limit while serializing.");
}

TEST(Serializer, IteratorEntriesAppend) {
  std::string out = "x=";
  std::back_insert_iterator<std::string> it(out);
  Serializer::serialize_string(it, "q\"");
  EXPECT_EQ(out, "x=\"q\\\"\"");

  std::string out2 = ">";
  Serializer::Attributes attributes(0x80);
  EXPECT_TRUE(attributes.pretty);
  EXPECT_EQ(attributes.indent, "  ");
  EXPECT_EQ(attributes.newline, "\n");
  std::back_insert_iterator<std::string> it2(out2);
  // Depth 1 places the element at depth 2, four spaces in, and the closing bracket at depth 1,
  // while the opening bracket follows the existing text directly.
  EXPECT_TRUE(Serializer::serialize(it2, parse("[1]", 0), attributes, 1, nullptr));
  EXPECT_EQ(out2, ">[\n    1\n  ]");

  // Without 0x80 the layout bits have no effect, even though 0x07 sets them all.
  Serializer::Attributes compact(0x07);
  EXPECT_FALSE(compact.pretty);
  EXPECT_EQ(compact.indent, "");
  EXPECT_EQ(compact.newline, "");
}

}  // namespace
}  // namespace pocketjson
