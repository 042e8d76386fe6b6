// The shell's own native resources, one class per resource path, each made
// for one request by QtNativeLogics (see native_logics.h for the model).
// GUI thread only: they touch windows, dialogs, menus and the tray.
#pragma once

#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

#include "native/native_logics.h"

class QMenu;
class QMenuBar;

namespace bridge {

#define TW_NATIVE_HANDLER(Method) \
    NativeBridgeResult Method(QVariantMap const& settings, QVariantMap const& params, QVariantMap const& query, \
                              QVariant const& requestData) override;

class Application : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Delete)
};

class Window : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
    TW_NATIVE_HANDLER(Post)
    TW_NATIVE_HANDLER(Delete)
};

class WindowPDF : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Post)
};

class WindowPrint : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Post)
};

// Writes the engine's PDF bytes to the file and tells the page.
struct PDFPrintFunctor {
    QString windowName;
    QString filePath;
    void operator()(QByteArray const& pdf) const;
};

class Path : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
    TW_NATIVE_HANDLER(Delete)
};

class Menu : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
};

class Tray : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
    TW_NATIVE_HANDLER(Post)
    TW_NATIVE_HANDLER(Delete)
};

class OpenUrl : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Post)
};

class NotificationAuthorization : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Post)
};

class SystemUI : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
};

class LocalSockets : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Post)
};

class Image : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
};

class ImageResize : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Post)
};

class Graphics2DWindow : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Put)
    TW_NATIVE_HANDLER(Delete)
};

class Graphics2DWindowRender : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Post)
};

class Graphics2DImage : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
    TW_NATIVE_HANDLER(Post)
    TW_NATIVE_HANDLER(Delete)
};

class Graphics2DTextBounds : public NativeBridgeTemplate {
public:
    using NativeBridgeTemplate::NativeBridgeTemplate;
    TW_NATIVE_HANDLER(Get)
};

#undef TW_NATIVE_HANDLER

// The menu bar's menus from the page's list (skipped elements left out).
void buildMenuBar(QMenuBar* bar, QVariant const& items);
// The tray menu's entries; shortcuts in portable form.
void buildTrayMenu(QMenu* menu, QVariantList const& items);
// What a page may hand to the desktop: web and mail addresses, folders, and
// files that are plainly documents (no execute bit, no launcher entry, no
// content type that runs code by name or by content). The URL to open (a file
// by its resolved path, with the fragment but not the query it came with), or
// an empty one when refused.
QUrl openableUrl(QUrl const& url);
// Hands a URL to the desktop's program for it; tests put their own in place.
std::function<bool(QUrl const&)>& desktopUrlOpener();
// The zoom factor a window request gives (a number, or a text or boolean that
// reads as one); none when it gives none or one outside the engine's range.
std::optional<double> zoomFactorOf(QVariant const& value);
// The save dialog's doubled suffix ("a.txt.txt" for the filter "(*.txt)") made single.
QString correctDoubledSuffix(QString const& path, QString const& filter);
// The bytes a local client receives for a page message.
QByteArray localMessageBytes(QVariant const& message);

}  // namespace bridge
