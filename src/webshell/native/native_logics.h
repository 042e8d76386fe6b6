// The shell's own resources: the page reaches them through a cross call with an
// empty library name. QtNativeLogics lists them as invokables found by name;
// each request builds a fresh NativeBridgeTemplate subclass on the stack, which
// dispatches by method, answers a NativeBridgeResult and logs one request line.
// GUI thread only: resources touch widgets. QtNativeLogics is owned by the bridge object.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QtNativeLogics;

// The answer of one handler.
class NativeBridgeResult {
public:
    NativeBridgeResult() = default;
    NativeBridgeResult(int statusCode, QString errorName, QString errorMessage)
        : statusCode(statusCode), errorName(std::move(errorName)), errorMessage(std::move(errorMessage)) {}
    static NativeBridgeResult ok(QVariant value) {
        NativeBridgeResult r;
        r.value = std::move(value);
        return r;
    }

    int statusCode = 200;
    QString errorName;
    QString errorMessage;
    QVariant value;
};

// {"statuscode": code, "data": {"value": v}} for 2xx, else {"data": {"error": {"name", "message"}}}.
QVariantMap toAnswerMap(NativeBridgeResult const& result);

// The host part of every shell resource uri: "/" host label "/".
inline constexpr char kNativeResourcePrefix[] = "/webshell/";

class NativeBridgeTemplate {
public:
    NativeBridgeTemplate(QtNativeLogics* owner, QString const& pathName);
    virtual ~NativeBridgeTemplate() = default;

    // Method dispatch ("method" of settings, any case; anything but PUT, POST,
    // DELETE is GET), exception guard, request line, result map.
    QVariantMap execute(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query,
                        QVariant const& requestData);

    virtual NativeBridgeResult Get(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query,
                                   QVariant const& requestData);
    virtual NativeBridgeResult Put(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query,
                                   QVariant const& requestData);
    virtual NativeBridgeResult Post(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query,
                                    QVariant const& requestData);
    virtual NativeBridgeResult Delete(QVariantMap const& settings, QVariantMap const& params,
                                      QVariantMap const& query, QVariant const& requestData);

protected:
    QtNativeLogics* owner;
    QString uri;  // handlers may lengthen it (a window name, "/Resize")
};

// Holds the page package's HTML folder and lists the resources. Resources are
// added as Q_INVOKABLE methods (settings, params, query, requestData) -> QVariantMap.
class QtNativeLogics : public QObject {
    Q_OBJECT
public:
    explicit QtNativeLogics(QObject* parent = nullptr) : QObject(parent) {}

    // The shell's resources, by the function name the page calls.
    Q_INVOKABLE QVariantMap Application(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Window(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap WindowPDF(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap WindowPrint(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Path(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Menu(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Tray(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap OpenUrl(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap NotificationAuthorization(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap SystemUI(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap LocalSockets(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Image(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap ImageResize(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Graphics2DWindow(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Graphics2DWindowRender(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Graphics2DImage(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);
    Q_INVOKABLE QVariantMap Graphics2DTextBounds(QVariantMap const& s, QVariantMap const& p, QVariantMap const& q, QVariant const& d);

    QString applicationHTMLDirectory() const { return htmlDirectory_; }
    void setApplicationHTMLDirectory(QString const& folder) { htmlDirectory_ = folder; }

    // Runs the resource named `function` on the calling thread.
    template <class R>
    QVariantMap run(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query,
                    QVariant const& requestData, QString const& pathName) {
        R resource(this, pathName);
        return resource.execute(settings, params, query, requestData);
    }

private:
    QString htmlDirectory_;
};

// The native branch of a cross call: invokes the method of that exact name, or
// answers 500 "Failed to invoke method." (also when `logics` is null).
QVariantMap invokeNativeResource(QtNativeLogics* logics, QString const& function, QVariantMap const& settings,
                                 QVariantMap const& params, QVariantMap const& query, QVariant const& requestData);
