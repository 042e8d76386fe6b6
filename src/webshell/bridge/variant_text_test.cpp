#include "bridge/variant_text.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(TextToVariant, AnswerTextsBecomePageValues) {
    struct Case { char const* text; QVariant expected; };
    Case const cases[] = {
        {"{\"a\":1}", QVariantMap{{QStringLiteral("a"), 1.0}}},
        {"[1,\"x\"]", QVariantList{1.0, QStringLiteral("x")}},
        {"true", true},
        {"false", false},
        {"True", QStringLiteral("True")},
        {"12.5", 12.5},
        {" 42 ", 42.0},
        {"null", QStringLiteral("null")},
        {"\"quoted\"", QStringLiteral("\"quoted\"")},
        {"", QString()},
        {"12abc", QStringLiteral("12abc")},
    };
    for (Case const& c : cases) {
        QVariant const value = textToVariant(QString::fromUtf8(c.text));
        EXPECT_EQ(value, c.expected) << c.text;
        EXPECT_EQ(value.metaType(), c.expected.metaType()) << c.text;
    }
}

TEST(RequestTexts, ArgumentMapBecomesTheFourTexts) {
    struct Case { char const* name; QVariantMap args; RequestTexts expected; };
    Case const cases[] = {
        {"absent keys", {}, {"{}", "{}", "{}", ""}},
        {"settings as text", {{QStringLiteral("settings"), QStringLiteral("PUT")}}, {"", "{}", "{}", ""}},
        {"maps in key order",
         {{QStringLiteral("params"), QVariantMap{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}}},
          {QStringLiteral("query"), QVariantList{1, 2}}},
         {"{}", "{\"a\":1,\"b\":2}", "[1,2]", ""}},
        {"data string unchanged", {{QStringLiteral("data"), QStringLiteral("{\"x\": 1}")}}, {"{}", "{}", "{}", "{\"x\": 1}"}},
        {"data map compact", {{QStringLiteral("data"), QVariantMap{{QStringLiteral("x"), 1}}}}, {"{}", "{}", "{}", "{\"x\":1}"}},
        {"data number", {{QStringLiteral("data"), 5.0}}, {"{}", "{}", "{}", "5"}},
        {"data fraction", {{QStringLiteral("data"), 0.1}}, {"{}", "{}", "{}", "0.1"}},
        {"data boolean", {{QStringLiteral("data"), true}}, {"{}", "{}", "{}", "true"}},
        {"data null", {{QStringLiteral("data"), QVariant::fromValue(nullptr)}}, {"{}", "{}", "{}", ""}},
    };
    for (Case const& c : cases) {
        RequestTexts const t = requestTexts(c.args);
        EXPECT_EQ(t.settings, c.expected.settings) << c.name;
        EXPECT_EQ(t.params, c.expected.params) << c.name;
        EXPECT_EQ(t.query, c.expected.query) << c.name;
        EXPECT_EQ(t.data, c.expected.data) << c.name;
    }
}

// Settings maps take a shorter road to their text: it must be the JSON writer's text.
TEST(RequestTexts, MapTextIsTheJsonWritersText) {
    struct Case { char const* name; QVariantMap map; };
    Case const cases[] = {
        {"empty", {}},
        {"plain texts", {{QStringLiteral("method"), QStringLiteral("GET")}, {QStringLiteral("uri"), QStringLiteral("/a b?c=1")}}},
        {"booleans and empty text", {{QStringLiteral("on"), true}, {QStringLiteral("off"), false}, {QStringLiteral("e"), QString()}}},
        {"quote and backslash", {{QStringLiteral("q"), QStringLiteral("say \"hi\" \\ there")}}},
        {"control and non-ASCII", {{QStringLiteral("t"), QStringLiteral("a\tb\u0001")}, {QStringLiteral("\u00e9"), QStringLiteral("\u4e2d")}}},
        {"numbers and null", {{QStringLiteral("n"), 1.5}, {QStringLiteral("i"), 3}, {QStringLiteral("z"), QVariant::fromValue(nullptr)}}},
        {"nested", {{QStringLiteral("m"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}}},
    };
    for (Case const& c : cases) {
        QByteArray const expected = QJsonDocument(QJsonObject::fromVariantMap(c.map)).toJson(QJsonDocument::Compact);
        EXPECT_EQ(jsonText(c.map), expected) << c.name;
        EXPECT_EQ(requestTexts({{QStringLiteral("settings"), c.map}}).settings, expected) << c.name;
    }
}

TEST(TextToVariant, Utf8TextReadsLikeItsString) {
    char const* const texts[] = {"{\"a\":1,\"b\":[true,null]}", "[1,\"x\"]", "true", " 42 ", "12abc", "", "null",
                                 "{\"name\":\"caf\xc3\xa9\"}", "{\"bad\":\"\xff\xfe\"}", "\xe4\xb8\xad", "{broken"};
    for (char const* text : texts) {
        QVariant const expected = textToVariant(QString::fromUtf8(text));
        QVariant const value = utf8TextToVariant(text);
        EXPECT_EQ(value, expected) << text;
        EXPECT_EQ(value.metaType(), expected.metaType()) << text;
    }
    EXPECT_EQ(utf8TextToVariant(nullptr), textToVariant(QString()));
}

TEST(MakeResult, ErrorResultNamesInternalError) {
    QVariantMap const r = makeErrorResult(500, QStringLiteral("lib"), QStringLiteral("Fn"), QStringLiteral("m"));
    EXPECT_EQ(r.value(QStringLiteral("statuscode")).toInt(), 500);
    EXPECT_EQ(r.value(QStringLiteral("library")).toString(), QStringLiteral("lib"));
    QVariantMap const error = r.value(QStringLiteral("data")).toMap().value(QStringLiteral("error")).toMap();
    EXPECT_EQ(error.value(QStringLiteral("name")).toString(), QStringLiteral("InternalError"));
    EXPECT_EQ(error.value(QStringLiteral("message")).toString(), QStringLiteral("m"));
    EXPECT_FALSE(makeResult(200, QString(), QString()).contains(QStringLiteral("data")));
}

}  // namespace
