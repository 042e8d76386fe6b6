#include "pocketjson/value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "pocketjson/pocketjson.h"

namespace pocketjson {
namespace {

using namespace std::string_literals;

TEST(Value, ConstructionAndTags) {
  EXPECT_EQ(Value().type(), Type::Null);
  EXPECT_EQ(Value(true).type(), Type::Boolean);
  EXPECT_EQ(Value(5).type(), Type::Integer);
  EXPECT_EQ(Value(5u).type(), Type::Integer);
  EXPECT_EQ(Value(int64_t{5}).type(), Type::Integer);
  EXPECT_EQ(Value(5LL).type(), Type::Integer);
  EXPECT_EQ(Value(std::size_t{5}).type(), Type::Integer);
  EXPECT_EQ(Value(2.5).type(), Type::Double);
  EXPECT_EQ(Value("text").type(), Type::String);  // not the bool constructor
  EXPECT_EQ(Value("text"s).type(), Type::String);
  EXPECT_EQ(Value(~0ull).type(), Type::Double);  // beyond the signed range
  for (Type t : {Type::Null, Type::Boolean, Type::Integer, Type::Double, Type::String,
                 Type::Object, Type::Array}) {
    Value v(t);
    EXPECT_EQ(v.type(), t);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.size(), 0u);
  }
  EXPECT_EQ(Value(Type::Boolean).toBool(true), false);
  EXPECT_EQ(Value(Type::Double).toDouble(9.0), 0.0);

  Value v;
  v = 3;
  EXPECT_TRUE(v.isInt() && v.isNumber());
  v = -1;
  EXPECT_EQ(v.toInt64(), -1);  // sign-extended
  v = 4294967295u;
  EXPECT_EQ(v.toInt64(), 4294967295LL);  // zero-extended
  v = 1.5;
  EXPECT_TRUE(v.isDouble() && v.isNumber());
  v = "s";
  EXPECT_TRUE(v.isString());
  v = false;
  EXPECT_TRUE(v.isBool());
  v = std::vector<Value>{1, "a"};
  EXPECT_TRUE(v.isArray());
  EXPECT_EQ(v.serialize(0), "[1,\"a\"]");
  v = 9223372036854775807LL;
  EXPECT_EQ(v.toInt64(), 9223372036854775807LL);
  v = int64_t{-7};
  EXPECT_EQ(v.toInt64(), -7);
  v.setType(Type::Object);
  EXPECT_TRUE(v.isObject());
}

TEST(Value, SizeAndEmpty) {
  Value s("abc");
  EXPECT_EQ(s.size(), 3u);
  EXPECT_FALSE(s.empty());
  Value nul(std::string("a\0b", 3));
  EXPECT_EQ(nul.size(), 3u);
  Value o = parse("{\"a\":1,\"b\":2}", 0);
  EXPECT_EQ(o.size(), 2u);
  Value a = parse("[1,2,3]", 0);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_TRUE(Value(7).empty());
  EXPECT_EQ(Value(7).size(), 0u);
}

TEST(Value, CopyOnWriteDetachingOperations) {
  // Assigning a string into a shared string leaves the other sharer alone.
  Value s1("one");
  Value s2 = s1;
  s2 = "two";
  EXPECT_EQ(s1.toString(), "one");
  EXPECT_EQ(s2.toString(), "two");

  // operator[] with a key detaches the map, one level only.
  Value a = parse("{\"n\":{\"x\":1}}", 0);
  Value b = a;
  b["k"] = 1;
  EXPECT_FALSE(a.hasKey("k"));
  EXPECT_TRUE(b.hasKey("k"));
  b["n"]["y"] = 2;  // the nested map is detached in its turn
  EXPECT_EQ(a.serialize(0), "{\"n\":{\"x\":1}}");
  EXPECT_EQ(b.serialize(0), "{\"k\":1,\"n\":{\"x\":1,\"y\":2}}");

  // operator[] with an index detaches the array.
  Value arr = parse("[1,2]", 0);
  Value arr2 = arr;
  arr2[0ul] = 9;
  EXPECT_EQ(arr.serialize(0), "[1,2]");
  EXPECT_EQ(arr2.serialize(0), "[9,2]");

  // Assigning a vector detaches too.
  Value v1 = parse("[1]", 0);
  Value v2 = v1;
  v2 = std::vector<Value>{5};
  EXPECT_EQ(v1.serialize(0), "[1]");

  // merge goes through operator[] and detaches.
  Value m1 = parse("{\"a\":1}", 0);
  Value m2 = m1;
  m2.merge(parse("{\"b\":2}", 0));
  EXPECT_EQ(m1.serialize(0), "{\"a\":1}");
  EXPECT_EQ(m2.serialize(0), "{\"a\":1,\"b\":2}");
}

TEST(Value, CopyOnWriteInPlaceOperations) {
  // push_back, insert, erase and clear change the shared container.
  Value a = parse("[1]", 0);
  Value b = a;
  b.push_back(2);
  EXPECT_EQ(a.serialize(0), "[1,2]");

  Value o = parse("{\"a\":1}", 0);
  Value p = o;
  p.insert("b", 2);
  EXPECT_EQ(o.serialize(0), "{\"a\":1,\"b\":2}");
  p.erase("a");
  EXPECT_EQ(o.serialize(0), "{\"b\":2}");
  p.clear();
  EXPECT_EQ(o.serialize(0), "{}");

  Value s("text");
  Value t = s;
  t.clear();
  EXPECT_EQ(s.toString(), "");
  EXPECT_TRUE(s.isString());

  // Reading through object() and array() never detaches.
  Value q = parse("{\"a\":[1]}", 0);
  Value r = q;
  EXPECT_EQ(r.object().size(), 1u);
  EXPECT_EQ(&r.object(), &q.object());
}

TEST(Value, ObjectOperations) {
  Value i(5);
  i["x"];
  EXPECT_EQ(i.serialize(0), "{\"x\":null}");

  Value o = parse("{\"a\":1}", 0);
  o.insert("a", 2);  // existing member stays
  o.insert("b", 3);
  EXPECT_EQ(o.serialize(0), "{\"a\":1,\"b\":3}");
  o.insert("self", o);  // the value itself is refused
  o.erase("missing");
  EXPECT_EQ(o.size(), 2u);

  Value const& co = o;
  EXPECT_TRUE(co["missing"].isNull());
  EXPECT_EQ(&co["missing"], &Value::s_null());
  EXPECT_EQ(o.size(), 2u);  // const lookup added nothing
  EXPECT_EQ(co["a"].toInt(), 1);
  Value const arr = parse("[1]", 0);
  EXPECT_EQ(&arr["a"], &Value::s_null());

  Value scalar(3);
  scalar.erase("a");
  scalar.merge(o);  // merge into a non-object makes it one through operator[]
  EXPECT_EQ(scalar.serialize(0), "{\"a\":1,\"b\":3}");
  Value keep = parse("{\"a\":0,\"z\":0}", 0);
  keep.merge(parse("{\"a\":{\"n\":1}}", 0));
  EXPECT_EQ(keep.serialize(0), "{\"a\":{\"n\":1},\"z\":0}");
  keep.merge(Value(Type::Object));
  keep.merge(Value(5));
  EXPECT_EQ(keep.serialize(0), "{\"a\":{\"n\":1},\"z\":0}");
  keep.merge(keep);
  EXPECT_EQ(keep.serialize(0), "{\"a\":{\"n\":1},\"z\":0}");
  EXPECT_FALSE(Value(3).hasKey("a"));

  // insert makes a non-object an object; inserting into itself does nothing.
  Value n;
  n.insert("k", "v");
  EXPECT_EQ(n.serialize(0), "{\"k\":\"v\"}");
  n.insert("x", n);
  EXPECT_FALSE(n.hasKey("x"));
}

TEST(Value, ArrayOperations) {
  Value a(Type::Array);
  a[3ul] = 1;
  EXPECT_EQ(a.serialize(0), "[null,null,null,1]");
  Value const& ca = a;
  EXPECT_EQ(&ca[10ul], &Value::s_null());
  EXPECT_EQ(&ca[-1], &Value::s_null());
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(ca[3].toInt(), 1);

  Value b("str");
  b.push_back(1);
  EXPECT_EQ(b.serialize(0), "[1]");
  b.push_back(b);
  EXPECT_EQ(b.size(), 1u);

  // An element of the value itself may be pushed or assigned back safely.
  Value c = parse("[[1,2],3]", 0);
  c.push_back(c[0]);
  EXPECT_EQ(c.serialize(0), "[[1,2],3,[1,2]]");
  Value d = parse("{\"k\":{\"x\":[1]}}", 0);
  d = d["k"]["x"];
  EXPECT_EQ(d.serialize(0), "[1]");
  Value e = parse("[[7]]", 0);
  Value const& inner = e[0];
  e.push_back(inner);
  e = e[0ul];
  EXPECT_EQ(e.serialize(0), "[7]");
}

TEST(Value, ClearScalars) {
  Value b(true), i(7), d(2.5), n;
  b.clear();
  i.clear();
  d.clear();
  n.clear();
  EXPECT_TRUE(b.isBool());
  EXPECT_FALSE(b.toBool(true));
  EXPECT_EQ(i.toInt64(9), 0);
  EXPECT_EQ(d.toDouble(9.0), 0.0);
  EXPECT_TRUE(n.isNull());
}

TEST(Value, MoveSwaps) {
  Value a(1), b("x");
  a = std::move(b);
  EXPECT_EQ(a.toString(), "x");
  EXPECT_EQ(b.toInt(), 1);  // NOLINT: the old content moved the other way
}

TEST(Value, NarrowUnsignedConversions) {
  // Defaults 12 and 13, so a default is never mistaken for a result.
  struct Case {
    char const* json;
    unsigned toUIntLow32;
    unsigned char toUChar;
  };
  std::vector<Case> const cases = {
      {"true", 1, 1},
      {"false", 0, 0},
      {"0", 12, 0},
      {"-1", 12, 13},
      {"255", 255, 255},
      {"256", 256, 13},
      {"4294967296", 0, 13},
      {"4294967297", 1, 13},
      {"8589934591", 4294967295u, 13},
      {"-4294967295", 12, 13},
      {"254.5", 255, 255},
      {"255.5", 256, 13},
      {"-0.4", 0, 0},
      {"4294967295.5", 12, 13},
      {"\"0x10\"", 16, 16},
      {"\"300\"", 300, 13},
      {"\"-1\"", 12, 13},
      {"\"1.5\"", 12, 13},
      {"null", 12, 13},
      {"[1]", 12, 13},
  };
  for (auto const& c : cases) {
    Value v = parse(c.json, 0);
    EXPECT_EQ(v.toUIntLow32(12), c.toUIntLow32) << c.json;
    EXPECT_EQ(v.toUChar(13), c.toUChar) << c.json;
  }
}

struct ConversionCase {
  char const* json;  // parsed to make the value
  int toInt;
  unsigned toUInt;
  unsigned short toUShort;
  long long toInt64;
  double toDouble;
  bool toBool;
};

TEST(Value, Conversions) {
  // Defaults: 11, 12, 13, 14, 15.5 and true, so a default is never mistaken for a result.
  std::vector<ConversionCase> const cases = {
      {"true", 1, 1, 1, 1, 1.0, true},
      {"false", 0, 0, 0, 0, 0.0, false},
      {"-1", -1, 12, 13, -1, -1.0, true},
      {"0", 0, 0, 0, 0, 0.0, false},
      {"4294967295", 11, 4294967295u, 13, 4294967295LL, 4294967295.0, true},
      {"4294967296", 11, 12, 13, 4294967296LL, 4294967296.0, true},
      {"2147483648", 11, 2147483648u, 13, 2147483648LL, 2147483648.0, true},
      {"-2147483648", -2147483647 - 1, 12, 13, -2147483648LL, -2147483648.0, true},
      {"65535", 65535, 65535, 65535, 65535, 65535.0, true},
      {"65536", 65536, 65536, 13, 65536, 65536.0, true},
      {"7.4", 7, 7, 7, 7, 7.4, true},
      {"7.5", 8, 8, 8, 8, 7.5, true},
      {"-7.5", -8, 12, 13, -8, -7.5, true},
      {"-0.4", 0, 0, 0, 0, -0.4, true},
      {"2147483647.4", 2147483647, 2147483647u, 13, 2147483647LL, 2147483647.4, true},
      {"2147483647.5", 11, 2147483648u, 13, 2147483648LL, 2147483647.5, true},
      {"4294967295.5", 11, 12, 13, 4294967296LL, 4294967295.5, true},
      {"9.3e18", 11, 12, 13, 14, 9.3e18, true},
      {"-9223372036854775808", 11, 12, 13, -9223372036854775807LL - 1, -9223372036854775808.0,
       true},
      {"\"0x10\"", 16, 16, 16, 16, 16.0, false},
      {"\"010\"", 8, 8, 8, 8, 10.0, false},
      {"\"12 \"", 11, 12, 13, 14, 15.5, false},
      {"\" 12\"", 12, 12, 12, 12, 12.0, false},
      {"\"\"", 0, 0, 0, 0, 0.0, false},
      {"\"-5\"", -5, 12, 13, -5, -5.0, false},
      {"\"1.5\"", 11, 12, 13, 14, 1.5, false},
      {"\"1.5 \"", 11, 12, 13, 14, 15.5, false},
      {"\"True\"", 11, 12, 13, 14, 15.5, false},
      {"\"true\"", 11, 12, 13, 14, 15.5, true},
      {"\"1\"", 1, 1, 1, 1, 1.0, false},
      {"\"99999999999999999999\"", 11, 12, 13, 9223372036854775807LL, 1e20, false},
      {"\"a\\u0000\"", 11, 12, 13, 14, 15.5, false},
      {"null", 11, 12, 13, 14, 15.5, true},
      {"{}", 11, 12, 13, 14, 15.5, true},
      {"[1]", 11, 12, 13, 14, 15.5, true},
  };
  for (auto const& c : cases) {
    Value v = parse(c.json, 0);
    EXPECT_EQ(v.toInt(11), c.toInt) << c.json;
    EXPECT_EQ(v.toUInt(12), c.toUInt) << c.json;
    EXPECT_EQ(v.toUnsigned(12), c.toUInt) << c.json;
    EXPECT_EQ(v.toUShort(13), c.toUShort) << c.json;
    EXPECT_EQ(v.toInt64(14), c.toInt64) << c.json;
    EXPECT_EQ(v.toDouble(15.5), c.toDouble) << c.json;
    EXPECT_EQ(v.toBool(true), c.toBool) << c.json;
  }
  EXPECT_TRUE(Value(std::nan("")).toBool());
  EXPECT_EQ(Value(std::nan("")).toUChar(3), 3);
  EXPECT_EQ(Value(std::nan("")).toUIntLow32(3), 3u);
  EXPECT_EQ(Value(std::nan("")).toInt(3), 3);
  EXPECT_EQ(Value(std::nan("")).toInt64(3), 3);
  EXPECT_EQ(Value(true).toString(), "true");
  EXPECT_EQ(Value(-12).toString(), "-12");
  EXPECT_EQ(Value().toString("dflt"), "dflt");
  EXPECT_EQ(Value(Type::Array).toString("dflt"), "dflt");
}

TEST(Value, StrToDoubleConsumesTheWholeText) {
  struct Case {
    char const* text;
    double value;
    bool whole;
  };
  std::vector<Case> const cases = {{"1.5", 1.5, true},      {"-2e3", -2000.0, true},
                                   {"1.5x", 1.5, false},    {"", 0.0, true},
                                   {"  2", 2.0, true},      {"+3", 3.0, true},
                                   {"0x10", 16.0, true},    {"1e400", HUGE_VAL, true},
                                   {"1e-400", 0.0, true},   {"1,5", 1.0, false},
                                   {"abc", 0.0, false}};
  for (auto const& c : cases) {
    bool whole = !c.whole;
    EXPECT_EQ(Double::strToDouble(c.text, &whole), c.value) << c.text;
    EXPECT_EQ(whole, c.whole) << c.text;
  }
  EXPECT_EQ(Double::strToDouble("7", nullptr), 7.0);
}

TEST(Value, NumbersIgnoreTheProcessLocale) {
  char const* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
  std::string const previous = std::setlocale(LC_ALL, nullptr);
  char const* found = nullptr;
  for (char const* n : names) {
    if (std::setlocale(LC_ALL, n) && std::localeconv()->decimal_point[0] == ',') {
      found = n;
      break;
    }
  }
  if (!found) {
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  Value s("1.5");
  double fromString = s.toDouble();
  std::string written = Value(1.5).serialize(0);
  std::string asText = Value(0.25).toString();
  Value parsed = parse("[2.5,1e-3]", 0);
  bool whole = false;
  double direct = Double::strToDouble("3.75", &whole);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(fromString, 1.5) << found;
  EXPECT_EQ(written, "1.5");
  EXPECT_EQ(asText, "0.25");
  EXPECT_EQ(parsed.serialize(0), "[2.5,0.001]");
  EXPECT_EQ(direct, 3.75);
  EXPECT_TRUE(whole);
}

TEST(Value, Equality) {
  struct Case {
    char const* a;
    char const* b;
    bool equal;
  };
  std::vector<Case> const cases = {
      {"null", "null", true},
      {"1", "1.0", false},
      {"{\"a\":1}", "{\"a\":1.0}", false},
      {"{\"a\":1}", "{\"a\":1}", true},
      {"{\"a\":1}", "{\"b\":1}", false},
      {"{\"a\":1}", "{\"a\":1,\"b\":2}", false},
      {"[1,[2,{\"x\":\"y\"}]]", "[1,[2,{\"x\":\"y\"}]]", true},
      {"[1,[2,{\"x\":\"y\"}]]", "[1,[2,{\"x\":\"z\"}]]", false},
      {"[1,2]", "[1]", false},
      {"\"a\"", "\"a\"", true},
      {"\"a\"", "\"b\"", false},
      {"true", "true", true},
      {"true", "false", false},
      {"0.0", "-0.0", true},
      {"[]", "{}", false},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(parse(c.a, 0) == parse(c.b, 0), c.equal) << c.a << " vs " << c.b;
  }
  Value nan(std::nan(""));
  EXPECT_FALSE(nan == nan);
  Value arr;
  arr.push_back(nan);
  EXPECT_FALSE(arr == arr);
  EXPECT_TRUE(Value(std::string("a\0b", 3)) == Value(std::string("a\0b", 3)));
  EXPECT_FALSE(Value(std::string("a\0b", 3)) == Value(std::string("a\0c", 3)));
}

TEST(Value, DeepValuesFreeAndCompareWithoutRecursion) {
  auto build = [](int levels) {
    Value root;
    Value* cur = &root;
    for (int i = 0; i < levels; ++i) cur = i % 2 ? &(*cur)["k"] : &(*cur)[0ul];
    *cur = 1;
    return root;
  };
  Value a = build(200000);
  Value b = build(200000);
  EXPECT_TRUE(a == b);
  Value c = a;  // shared: freeing one sharer keeps the tree alive
  a = Value();
  EXPECT_TRUE(c == b);
  Value d = c.clone();
  c = Value();
  EXPECT_TRUE(d == b);
}

TEST(Value, CloneSharesNoContainer) {
  std::string const text =
      R"({"a":[1,2.5,"three",{"x":null,"y":[true]}],"b":{"c":"a text longer than any short form"},"d":"s"})";
  Value const original = parse(text, 0);
  Value const alsoShared = original["a"];  // a second sharer of an inner container
  Value copy = original.clone();
  ASSERT_TRUE(copy == original);
  EXPECT_EQ(copy.serialize(0), text);
  EXPECT_NE(&copy.object(), &original.object());
  EXPECT_NE(&copy["a"].array(), &original["a"].array());
  EXPECT_NE(&copy["a"][3]["y"].array(), &original["a"][3]["y"].array());

  // The in-place operations, which change shared containers, reach no source.
  copy.insert("e", 1);
  copy["a"].push_back(4);
  copy["a"][3]["y"].clear();
  copy["b"].erase("c");
  copy["d"].setString("changed");
  EXPECT_EQ(original.serialize(0), text);
  EXPECT_EQ(alsoShared.serialize(0), R"([1,2.5,"three",{"x":null,"y":[true]}])");

  for (Value const& scalar : {Value(), Value(true), Value(-3), Value(0.5), Value(""), Value(Type::Array), Value(Type::Object)})
    EXPECT_TRUE(scalar.clone() == scalar) << scalar.serialize(0);
}

// Values are built on threads that end before the values are read, changed
// and freed on another thread; the freed blocks serve later values intact.
TEST(Value, ValuesOutliveTheThreadThatBuiltThem) {
  std::string const text =
      R"({"a":[1,2.5,"three",{"x":null}],"b":{"c":"a text longer than any short form"}})";
  std::vector<Value> built(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < built.size(); ++i)
    threads.emplace_back([&built, &text, i] {
      Value v = parse(text, 0);
      v["n"] = static_cast<int>(i);
      built[i] = v;
    });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < built.size(); ++i) {
    Value& v = built[i];
    EXPECT_EQ(v["n"].toInt(-1), static_cast<int>(i));
    v.erase("n");
    EXPECT_EQ(v.serialize(0), text);
    v["b"]["d"] = "added";
  }
  built.clear();
  for (int round = 0; round < 3; ++round) {
    Value again = parse(text, 0);
    EXPECT_EQ(again.serialize(0), text);
  }
}

TEST(Value, SharedNull) {
  EXPECT_TRUE(Value::s_null().isNull());
  EXPECT_EQ(&Value::s_null(), &Value::s_null());
  EXPECT_TRUE(Value(3).object().empty());
  EXPECT_TRUE(Value(3).array().empty());
}

}  // namespace
}  // namespace pocketjson
