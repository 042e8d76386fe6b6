#include "native/native_logics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/unit/log_reader.h"

namespace {

// Answers what the request asked for: query "status" and "throw".
struct Probe : NativeBridgeTemplate {
    using NativeBridgeTemplate::NativeBridgeTemplate;
    NativeBridgeResult answer(char const* handler, QVariantMap const& query) {
        if (query.contains(QStringLiteral("throw"))) throw std::runtime_error("handler failed");
        if (query.contains(QStringLiteral("status")))
            return NativeBridgeResult(query.value(QStringLiteral("status")).toInt(), QString(), QString());
        uri += QStringLiteral("/probe");
        return NativeBridgeResult::ok(QString::fromLatin1(handler));
    }
    NativeBridgeResult Get(QVariantMap const&, QVariantMap const&, QVariantMap const& q, QVariant const&) override {
        return answer("get", q);
    }
    NativeBridgeResult Put(QVariantMap const&, QVariantMap const&, QVariantMap const& q, QVariant const&) override {
        return answer("put", q);
    }
};

// GET only, nothing else overridden.
struct ReadOnly : NativeBridgeTemplate {
    using NativeBridgeTemplate::NativeBridgeTemplate;
    NativeBridgeResult Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) override {
        return NativeBridgeResult::ok(QVariant());
    }
};

class TestLogics : public QtNativeLogics {
    Q_OBJECT
public:
    Q_INVOKABLE QVariantMap Probe(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d) {
        return run<::Probe>(s, p, q, d, QStringLiteral("Probe"));
    }
    Q_INVOKABLE QVariantMap ReadOnly(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d) {
        return run<::ReadOnly>(s, p, q, d, QStringLiteral("Window"));
    }
};

QVariantMap method(char const* m) { return {{QStringLiteral("method"), QString::fromLatin1(m)}}; }
QVariantMap error(QVariantMap const& answer) {
    return answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("error")).toMap();
}

TEST(NativeLogics, MethodIsMatchedWithoutCaseAndFallsBackToGet) {
    TestLogics logics;
    struct Case { QVariantMap settings; char const* handler; char const* logged; };
    Case const cases[] = {
        {method("put"), "put", "method:PUT"},
        {method("Put"), "put", "method:PUT"},
        {method("patch"), "get", "method:GET"},
        {{}, "get", "method:GET"},
    };
    for (Case const& c : cases) {
        qsizetype const before = shellLogLines().size();
        QVariantMap const answer = invokeNativeResource(&logics, QStringLiteral("Probe"), c.settings, {}, {}, {});
        EXPECT_EQ(answer.value(QStringLiteral("statuscode")).toInt(), 200) << c.handler;
        EXPECT_EQ(answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("value")).toString(),
                  QString::fromLatin1(c.handler));
        QStringList const lines = newLogLines(before);
        ASSERT_EQ(lines.size(), 1) << c.handler;
        EXPECT_TRUE(lines.first().contains(QStringLiteral("statusCode:200\t") + QString::fromLatin1(c.logged) +
                                           QStringLiteral("\turi:/webshell/Probe/probe\tmsg:Success")))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QLatin1String("NativeLogics")));
    }
}

TEST(NativeLogics, DefaultHandlersAnswerMethodError) {
    TestLogics logics;
    struct Case { char const* method; char const* message; };
    Case const cases[] = {{"PUT", "PUT method is not allowed."},
                          {"post", "POST method is not allowed."},
                          {"DELETE", "DELETE method is not allowed."}};
    for (Case const& c : cases) {
        QVariantMap const answer = invokeNativeResource(&logics, QStringLiteral("ReadOnly"), method(c.method), {}, {}, {});
        EXPECT_EQ(answer.value(QStringLiteral("statuscode")).toInt(), 405);
        EXPECT_EQ(error(answer).value(QStringLiteral("name")).toString(), QStringLiteral("MethodError"));
        EXPECT_EQ(error(answer).value(QStringLiteral("message")).toString(), QString::fromLatin1(c.message));
    }
    // A success without a value still carries "value".
    QVariantMap const ok = invokeNativeResource(&logics, QStringLiteral("ReadOnly"), {}, {}, {}, {});
    EXPECT_TRUE(ok.value(QStringLiteral("data")).toMap().contains(QStringLiteral("value")));
}

TEST(NativeLogics, StatusDecidesTheFormOfTheAnswer) {
    TestLogics logics;
    for (int status : {199, 300, 404}) {
        QVariantMap const answer = invokeNativeResource(&logics, QStringLiteral("Probe"), {},
                                                        {}, {{QStringLiteral("status"), status}}, {});
        EXPECT_EQ(answer.value(QStringLiteral("statuscode")).toInt(), status);
        EXPECT_TRUE(error(answer).contains(QStringLiteral("name"))) << status;
        EXPECT_FALSE(answer.value(QStringLiteral("data")).toMap().contains(QStringLiteral("value"))) << status;
    }
    QVariantMap const ok = invokeNativeResource(&logics, QStringLiteral("Probe"), {}, {}, {{QStringLiteral("status"), 204}}, {});
    EXPECT_TRUE(ok.value(QStringLiteral("data")).toMap().contains(QStringLiteral("value")));
}

TEST(NativeLogics, ThrowingHandlerAndUnknownNamesAnswer500) {
    TestLogics logics;
    QVariantMap const thrown = invokeNativeResource(&logics, QStringLiteral("Probe"), method("put"), {},
                                                    {{QStringLiteral("throw"), true}}, {});
    EXPECT_EQ(thrown.value(QStringLiteral("statuscode")).toInt(), 500);
    EXPECT_EQ(error(thrown).value(QStringLiteral("message")).toString(), QStringLiteral("Unexpected error occurred."));

    qsizetype const before = shellLogLines().size();
    for (QString const& name : {QStringLiteral("probe"), QStringLiteral("deleteLater"), QString()}) {
        QVariantMap const answer = invokeNativeResource(&logics, name, method("post"), {}, {}, {});
        EXPECT_EQ(answer.value(QStringLiteral("statuscode")).toInt(), 500);
        EXPECT_EQ(error(answer).value(QStringLiteral("message")).toString(), QStringLiteral("Failed to invoke method."));
    }
    QStringList const lines = newLogLines(before);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral(
        "statusCode:500\tmethod:POST\turi:/webshell/probe\terr:InternalError\tmsg:Failed to invoke method.")))
        << lines.at(0).toStdString();
    // Without the object (after quit) the answer is the same.
    EXPECT_EQ(invokeNativeResource(nullptr, QStringLiteral("Probe"), {}, {}, {}, {}).value(QStringLiteral("statuscode")).toInt(), 500);
}

}  // namespace

#include "native_logics_test.moc"
