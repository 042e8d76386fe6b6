#include "native/native_logics.h"

#include <QMetaObject>

#include "native/shell_logger.h"

QVariantMap toAnswerMap(NativeBridgeResult const& result) {
    QVariantMap map;
    map.insert(QStringLiteral("statuscode"), result.statusCode);
    if (result.statusCode >= 200 && result.statusCode <= 299) {
        map.insert(QStringLiteral("data"), QVariantMap{{QStringLiteral("value"), result.value}});
    } else {
        QVariantMap const error{{QStringLiteral("name"), result.errorName},
                                {QStringLiteral("message"), result.errorMessage}};
        map.insert(QStringLiteral("data"), QVariantMap{{QStringLiteral("error"), error}});
    }
    return map;
}

NativeBridgeTemplate::NativeBridgeTemplate(QtNativeLogics* owner, QString const& pathName)
    : owner(owner), uri(QString::fromLatin1(kNativeResourcePrefix) + pathName) {}

namespace {
NativeBridgeResult methodError(char const* method) {
    return NativeBridgeResult(405, QStringLiteral("MethodError"),
                              QString::fromLatin1(method) + QStringLiteral(" method is not allowed."));
}
QString methodText(QVariantMap const& settings) {
    return settings.value(QStringLiteral("method")).toString().toUpper();
}
}  // namespace

NativeBridgeResult NativeBridgeTemplate::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return methodError("GET");
}
NativeBridgeResult NativeBridgeTemplate::Put(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return methodError("PUT");
}
NativeBridgeResult NativeBridgeTemplate::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return methodError("POST");
}
NativeBridgeResult NativeBridgeTemplate::Delete(QVariantMap const&, QVariantMap const&, QVariantMap const&,
                                                QVariant const&) {
    return methodError("DELETE");
}

QVariantMap NativeBridgeTemplate::execute(QVariantMap const& settings, QVariantMap const& params,
                                          QVariantMap const& query, QVariant const& requestData) {
    NativeBridgeResult result;
    QString method = methodText(settings);
    try {
        if (method == QLatin1String("PUT")) {
            result = Put(settings, params, query, requestData);
        } else if (method == QLatin1String("POST")) {
            result = Post(settings, params, query, requestData);
        } else if (method == QLatin1String("DELETE")) {
            result = Delete(settings, params, query, requestData);
        } else {
            method = QStringLiteral("GET");
            result = Get(settings, params, query, requestData);
        }
    } catch (...) {
        result = NativeBridgeResult(500, QStringLiteral("InternalError"), QStringLiteral("Unexpected error occurred."));
    }
    WebShellBridgeLogger::instance().logResult(uri, method, result);
    return toAnswerMap(result);
}

QVariantMap invokeNativeResource(QtNativeLogics* logics, QString const& function, QVariantMap const& settings,
                                 QVariantMap const& params, QVariantMap const& query, QVariant const& requestData) {
    QVariantMap answer;
    bool invoked = false;
    if (logics) {
        QByteArray const name = function.toUtf8();
        invoked = QMetaObject::invokeMethod(logics, name.constData(), Qt::DirectConnection,
                                            Q_RETURN_ARG(QVariantMap, answer), Q_ARG(QVariantMap, settings),
                                            Q_ARG(QVariantMap, params), Q_ARG(QVariantMap, query),
                                            Q_ARG(QVariant, requestData));
    }
    if (invoked) return answer;
    NativeBridgeResult const failed(500, QStringLiteral("InternalError"), QStringLiteral("Failed to invoke method."));
    WebShellBridgeLogger::instance().logResult(QString::fromLatin1(kNativeResourcePrefix) + function,
                                               methodText(settings), failed);
    return toAnswerMap(failed);
}
