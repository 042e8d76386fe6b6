// Conversions between the page's Qt values and the texts of the bridge call
// convention: the four request texts of a cross call, answer and event texts
// back to page values, and the shell's own result maps. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct RequestTexts {
    QByteArray settings, params, query, data;
};

// "settings", "params", "query": compact JSON of a map or list, else empty
// ("{}" when absent); "data": a string as is, a map or list as compact JSON,
// else the value's string form ("" when absent).
RequestTexts requestTexts(QVariantMap const& args);
QByteArray jsonText(QVariant const& value);

// A JSON object or array as map or list; "true"/"false" as booleans; a text
// that reads wholly as a number (blanks around allowed) as a double; else the text.
QVariant textToVariant(QString const& text);
// textToVariant of a NUL-terminated UTF-8 text (null counts as a null text),
// without the trip through UTF-16 for plain ASCII.
QVariant utf8TextToVariant(char const* text);

QVariantMap makeResult(int statusCode, QString const& library, QString const& function);
// makeResult plus "data": {"error": {"name": "InternalError", "message": message}}.
QVariantMap makeErrorResult(int statusCode, QString const& library, QString const& function, QString const& message);
