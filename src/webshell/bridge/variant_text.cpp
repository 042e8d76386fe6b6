#include "bridge/variant_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

namespace {

// A text the JSON writer copies as it is: printable ASCII, no quote or backslash.
bool isPlainText(QString const& text) {
    for (QChar const c : text) {
        char16_t const u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == u'"' || u == u'\\') return false;
    }
    return true;
}

// The usual request settings (a map of plain texts and booleans, or nothing),
// written directly: byte for byte what the JSON document writes, without
// building one. False for any other map.
bool writePlainMap(QVariantMap const& map, QByteArray& out) {
    qsizetype size = 2;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isPlainText(it.key())) return false;
        int const type = it->metaType().id();
        if (type == QMetaType::QString) {
            QString const text = it->toString();
            if (!isPlainText(text)) return false;
            size += text.size() + 2;
        } else if (type == QMetaType::Bool) {
            size += 5;
        } else {
            return false;
        }
        size += it.key().size() + 4;
    }
    out.reserve(size);
    out.append('{');
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it != map.cbegin()) out.append(',');
        out.append('"').append(it.key().toLatin1()).append("\":");
        if (it->metaType().id() == QMetaType::Bool)
            out.append(it->toBool() ? "true" : "false");
        else
            out.append('"').append(it->toString().toLatin1()).append('"');
    }
    out.append('}');
    return true;
}

// An object or array text as map or list; false for anything else.
bool documentValue(QByteArray const& utf8, QVariant& value) {
    QJsonParseError error{};
    QJsonDocument const document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) return false;
    if (document.isObject()) value = document.object().toVariantMap();
    else if (document.isArray()) value = document.array().toVariantList();
    else return false;
    return true;
}

QVariant scalarText(QString const& text) {
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    bool number = false;
    double const value = QLocale::c().toDouble(text.trimmed(), &number);
    if (number) return value;
    return text;
}

}  // namespace

QByteArray jsonText(QVariant const& value) {
    // Type tests first: canConvert<QVariantMap> is also true of a JSON-like
    // string holder in some Qt versions.
    int const type = value.metaType().id();
    if (type == QMetaType::QVariantMap) {
        QVariantMap const map = value.toMap();
        if (QByteArray text; writePlainMap(map, text)) return text;
        return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    }
    if (type == QMetaType::QVariantHash || type == QMetaType::QJsonObject)
        return QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList || type == QMetaType::QJsonArray)
        return QJsonDocument(QJsonArray::fromVariantList(value.toList())).toJson(QJsonDocument::Compact);
    if (type == QMetaType::QJsonValue) return jsonText(value.toJsonValue().toVariant());
    return QByteArray();
}

RequestTexts requestTexts(QVariantMap const& args) {
    static QString const kSettings = QStringLiteral("settings"), kParams = QStringLiteral("params"),
                         kQuery = QStringLiteral("query"), kData = QStringLiteral("data");
    static QByteArray const kEmpty("{}");
    auto member = [&args](QString const& key) {
        auto it = args.constFind(key);
        return it == args.constEnd() ? kEmpty : jsonText(*it);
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
    if (QVariant value; documentValue(text.toUtf8(), value)) return value;
    return scalarText(text);
}

QVariant utf8TextToVariant(char const* text) {
    if (!text) return textToVariant(QString());
    qsizetype const length = qsizetype(qstrlen(text));
    bool ascii = length > 0;
    for (qsizetype i = 0; ascii && i < length; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    // Other texts go through UTF-16 as before: that is what mends bad sequences.
    if (!ascii) return textToVariant(QString::fromUtf8(text, length));
    if (QVariant value; documentValue(QByteArray::fromRawData(text, length), value)) return value;
    return scalarText(QString::fromUtf8(text, length));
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
