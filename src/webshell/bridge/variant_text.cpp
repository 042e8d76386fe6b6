#include "bridge/variant_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

QByteArray jsonText(QVariant const& value) {
    // Type tests first: canConvert<QVariantMap> is also true of a JSON-like
    // string holder in some Qt versions.
    int const type = value.metaType().id();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash || type == QMetaType::QJsonObject)
        return QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList || type == QMetaType::QJsonArray)
        return QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact);
    if (type == QMetaType::QJsonValue) return jsonText(value.toJsonValue().toVariant());
    return QByteArray();
}

RequestTexts requestTexts(QVariantMap const& args) {
    static QString const kSettings = QStringLiteral("settings"), kParams = QStringLiteral("params"),
                         kQuery = QStringLiteral("query"), kData = QStringLiteral("data");
    auto member = [&args](QString const& key) {
        auto it = args.constFind(key);
        return it == args.constEnd() ? QByteArray("{}") : jsonText(*it);
    };
    RequestTexts texts{member(kSettings), member(kParams), member(kQuery), QByteArray()};
    auto data = args.constFind(kData);
    if (data != args.constEnd()) {
        int const type = data->metaType().id();
        if (type == QMetaType::QString)
            texts.data = data->toString().toUtf8();
        else if (!(texts.data = jsonText(*data)).isEmpty())
            ;
        else if (type == QMetaType::Bool)
            texts.data = data->toBool() ? "true" : "false";
        else if (type == QMetaType::Double || type == QMetaType::Float)
            texts.data = QByteArray::number(data->toDouble(), 'g', QLocale::FloatingPointShortest);
        else if (!data->isNull())
            texts.data = data->toString().toUtf8();
    }
    return texts;
}

QVariant textToVariant(QString const& text) {
    QJsonParseError error{};
    QJsonDocument const document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        if (document.isObject()) return document.object().toVariantMap();
        if (document.isArray()) return document.array().toVariantList();
    }
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    bool number = false;
    double const value = QLocale::c().toDouble(text.trimmed(), &number);
    if (number) return value;
    return text;
}

QVariantMap makeResult(int statusCode, QString const& library, QString const& function) {
    return QVariantMap{{QStringLiteral("statuscode"), statusCode},
                       {QStringLiteral("library"), library},
                       {QStringLiteral("function"), function}};
}

QVariantMap makeErrorResult(int statusCode, QString const& library, QString const& function, QString const& message) {
    QVariantMap result = makeResult(statusCode, library, function);
    QVariantMap const error{{QStringLiteral("name"), QStringLiteral("InternalError")},
                            {QStringLiteral("message"), message}};
    result.insert(QStringLiteral("data"), QVariantMap{{QStringLiteral("error"), error}});
    return result;
}
