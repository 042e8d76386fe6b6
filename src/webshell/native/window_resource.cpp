// Browser windows by name: open, change, list, message and close them, and
// print their pages to PDF files or printers.
#include <QApplication>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "app/application.h"
#include "app/shell_settings.h"
#include "app/view.h"
#include "app/window_system.h"
#include "bridge/webshell_bridge.h"
#include "graphics2d/render_command.h"
#include "native/resource_manager.h"
#include "native/resources.h"
#include "native/shell_logger.h"
#include "native/view_control.h"

namespace bridge {

namespace {

constexpr int kMaxBrowserWindows = 12;
QString const kMainWindowName = QStringLiteral("ApplicationMain");

NativeBridgeResult done() { return NativeBridgeResult::ok(QVariant()); }
NativeBridgeResult noApplication() {
    return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Application instance is not found."));
}
NativeBridgeResult nameEmpty() {
    return NativeBridgeResult(400, QStringLiteral("BadRequestError"), QStringLiteral("name is empty."));
}
NativeBridgeResult windowNotFound() {
    return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Window is not found."));
}
WebShellBridgeApplication* shellApplication() {
    return qobject_cast<WebShellBridgeApplication*>(QCoreApplication::instance());
}
QString nameOf(QVariantMap const& params) { return params.value(QStringLiteral("name")).toString(); }
bool given(QVariantMap const& map, char const* key, QMetaType::Type type) {
    auto it = map.constFind(QLatin1String(key));
    return it != map.constEnd() && it->canConvert(QMetaType(type));
}

QVariantMap describeMainWindow(QWidget* window) {
    QVariantMap description = CommonViewControl(false).describe(window);
    description.insert(QStringLiteral("name"), kMainWindowName);
    return description;
}
QVariantMap describeView(WebShellBridgeView* view) {
    QVariantMap description = BridgeViewControl(false).describe(view);
    description.insert(QStringLiteral("url"), view->url().toString());
    description.insert(QStringLiteral("zoomFactor"), view->zoomFactor());
    return description;
}

// A URL without scheme names a file of the page package.
QUrl targetUrl(QString const& text, QString const& htmlFolder) {
    QUrl url(text, QUrl::TolerantMode);
    if (!url.scheme().isEmpty()) return url;
    QString const query = url.query(QUrl::FullyEncoded);
    QString const fragment = url.fragment(QUrl::FullyEncoded);
    QUrl file = QUrl::fromLocalFile(resolveHtmlPath(htmlFolder, url.path(QUrl::FullyDecoded)));
    if (!query.isEmpty()) file.setQuery(query, QUrl::StrictMode);
    if (!fragment.isEmpty()) file.setFragment(fragment, QUrl::StrictMode);
    return file;
}

}  // namespace

std::optional<double> zoomFactorOf(QVariant const& value) {
    // The engine's range; a factor outside it is no factor, so the zoom stays as it was.
    constexpr double kMinimum = 0.25, kMaximum = 5.0;
    int const type = value.typeId();
    if (!value.isValid() || type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
        !value.canConvert<double>())
        return std::nullopt;
    bool ok = false;
    double const factor = value.toDouble(&ok);
    if (!ok || !(factor >= kMinimum && factor <= kMaximum)) return std::nullopt;
    return factor;
}

NativeBridgeResult Window::Get(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const&) {
    ResourceManager* resources = ResourceManager::instance();
    WebShellBridgeApplication* app = shellApplication();
    QString const name = nameOf(params);
    if (name.isEmpty()) {
        QVariantList list;
        if (app && app->mainWindow()) list << describeMainWindow(app->mainWindow());
        for (QString const& viewName : resources->bridgeViewNames())
            if (WebShellBridgeView* view = resources->bridgeView(viewName)) list << describeView(view);
        return NativeBridgeResult::ok(list);
    }
    uri += QLatin1Char('/') + name;
    if (name == kMainWindowName) {
        if (app && app->mainWindow()) return NativeBridgeResult::ok(describeMainWindow(app->mainWindow()));
        return windowNotFound();
    }
    WebShellBridgeView* view = resources->bridgeView(name);
    return view ? NativeBridgeResult::ok(describeView(view)) : windowNotFound();
}

NativeBridgeResult Window::Put(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const& data) {
    WebShellBridgeApplication* app = shellApplication();
    if (!app) return noApplication();
    QString const name = nameOf(params);
    if (name.isEmpty()) return nameEmpty();
    uri += QLatin1Char('/') + name;
    if (ResourceManager::instance()->graphicsView(name))
        return NativeBridgeResult(400, QStringLiteral("BadRequestError"),
                                  QStringLiteral("Graphics2DWindow is already created with requested window name."));
    QVariantMap const options = data.toMap();
    QUrl url;
    if (options.contains(QStringLiteral("url")))
        url = targetUrl(options.value(QStringLiteral("url")).toString(), owner->applicationHTMLDirectory());
    if (name == kMainWindowName)
        return NativeBridgeResult(400, QStringLiteral("BadRequestError"),
                                  QStringLiteral("ApplicationMain is not allowed to execute PUT method."));

    ResourceManager* resources = ResourceManager::instance();
    WebShellBridgeView* view = resources->bridgeView(name);
    bool const isNew = view == nullptr;
    if (view) {
        if (!url.isEmpty() && view->url() != url) view->load(url);
        if (given(options, "reload", QMetaType::Bool) && options.value(QStringLiteral("reload")).toBool()) view->reload();
    } else {
        if (resources->bridgeViewCount() >= kMaxBrowserWindows)
            return NativeBridgeResult(500, QStringLiteral("InternalError"),
                                      QStringLiteral("Number of windows reached to maximum limitation."));
        view = new WebShellBridgeView(nullptr);
        view->setWindowName(name);
        QObject::connect(view, &WebShellBridgeView::closed, resources, &ResourceManager::bridgeViewClosed);
        QObject::connect(app, &QCoreApplication::aboutToQuit, view, &QObject::deleteLater);
        if (!url.isEmpty()) view->load(url);
        resources->registerBridgeView(name, view);
        bool const debug = given(options, "debug", QMetaType::Bool) ? options.value(QStringLiteral("debug")).toBool()
                                                                     : app->isDebug();
        if (!debug) view->setContextMenuPolicy(Qt::NoContextMenu);
    }
    if (options.contains(QStringLiteral("backgroundColor")))
        view->setPageBackgroundColor(colorFromVariant(options.value(QStringLiteral("backgroundColor")), QColor()));
    if (std::optional<double> const zoom = zoomFactorOf(options.value(QStringLiteral("zoomFactor"))))
        view->setZoomFactor(*zoom);

    BridgeViewControl(isNew).apply(view, options);

    int const jitter = ShellSettings::instance().windowJitter;
    bool const raise = !options.contains(QStringLiteral("raise")) || options.value(QStringLiteral("raise")).toBool();
    if (!options.value(QStringLiteral("fullScreen")).toBool() && !options.value(QStringLiteral("hide")).toBool() && raise &&
        jitter > 0) {
        // Some window managers draw a new window's page only after it moved once.
        view->move(view->x() - 1, view->y());
        view->resize(view->width() + 1, view->height());
        QPointer<WebShellBridgeView> guarded(view);
        QTimer::singleShot(jitter, view, [guarded]() {
            if (!guarded) return;
            guarded->move(guarded->x() + 1, guarded->y());
            guarded->resize(guarded->width() - 1, guarded->height());
            BridgeViewControl(false).apply(guarded, QVariantMap());
        });
    }
    if (options.value(QStringLiteral("titleBarMenu")).typeId() == QMetaType::QVariantList) {
        view->titleBarMenuItems() = options.value(QStringLiteral("titleBarMenu")).toList();
        buildTitleBarMenu(view->titleBarMenuItems(), view);
    }
    return done();
}

NativeBridgeResult Window::Post(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const& data) {
    WebShellBridgeApplication* app = shellApplication();
    if (!app) return noApplication();
    QString const name = nameOf(params);
    if (name.isEmpty()) return nameEmpty();
    uri += QLatin1Char('/') + name;
    WebShellBridgeView* view = ResourceManager::instance()->bridgeView(name);
    if (!view && name == kMainWindowName) view = app->mainView();
    if (!view) return windowNotFound();
    if (!view->windowInfo())
        return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Window info is not found."));
    emit view->windowInfo()->onMessage(data);
    return done();
}

NativeBridgeResult Window::Delete(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const& data) {
    QString const name = nameOf(params);
    if (name.isEmpty()) return nameEmpty();
    uri += QLatin1Char('/') + name;
    ResourceManager* resources = ResourceManager::instance();
    WebShellBridgeView* view = resources->bridgeView(name);
    if (!view) return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("view is not found."));
    for (WebShellBridgeView* other : resources->bridgeViews()) {
        if (other == view || other->windowModality() != Qt::WindowModal) continue;
        auto* parent = qobject_cast<WebShellBridgeView*>(other->parentWidget());
        if (parent && parent->windowName() == name)
            return NativeBridgeResult(400, QStringLiteral("BadRequestError"),
                                      QStringLiteral("child window of the modal window is still in place."));
    }
    if (!data.isNull() && data.isValid()) view->setCloseData(data);
    if (view->isFullScreen()) view->setWindowState(view->windowState() ^ Qt::WindowFullScreen);
    view->setPreventCloseEvent(false);
    view->close();
    return done();
}

// ---- PDF and printing --------------------------------------------------------

void PDFPrintFunctor::operator()(QByteArray const& pdf) const {
    WebShellBridgeLogger const& logger = WebShellBridgeLogger::instance();
    QVariantMap event{{QStringLiteral("name"), windowName}, {QStringLiteral("filePath"), filePath}};
    QString const window = QStringLiteral("\twindow:") + escapeLogField(windowName);
    if (pdf.isEmpty()) {
        event.insert(QStringLiteral("error"), QStringLiteral("PDFCreationError"));
        logger.logEvent(kLogError, QStringLiteral("finishPrintPDF"), QStringLiteral("Failed to create PDF.") + window);
    } else {
        QFile file(filePath);
        bool const written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(pdf) == pdf.size();
        file.close();
        if (written) {
            logger.logEvent(QStringLiteral("finishPrintPDF"), QStringLiteral("Print PDF.") + window);
        } else {
            event.insert(QStringLiteral("error"), QStringLiteral("FileIOError"));
            logger.logEvent(kLogError, QStringLiteral("finishPrintPDF"), QStringLiteral("Failed to write PDF.") + window);
        }
    }
    WebShellBridge::instance()->raiseEvent(QStringLiteral("finishPrintPDF"), event);
}

namespace {
// Sets each margin given as a number; the layout refuses one that does not fit the page.
void applyMargins(QPageLayout& layout, QVariant const& value) {
    if (!value.canConvert<QVariantMap>()) return;
    QVariantMap const margins = value.toMap();
    auto number = [&margins](char const* key, double* out) {
        auto it = margins.constFind(QLatin1String(key));
        if (it == margins.constEnd() || !it->canConvert<double>()) return false;
        *out = it->toDouble();
        return true;
    };
    double v = 0;
    if (number("left", &v)) layout.setLeftMargin(v);
    if (number("top", &v)) layout.setTopMargin(v);
    if (number("right", &v)) layout.setRightMargin(v);
    if (number("bottom", &v)) layout.setBottomMargin(v);
}

QString printerStateText(QPrinter::PrinterState state) {
    switch (state) {
    case QPrinter::Idle: return QStringLiteral("idle");
    case QPrinter::Active: return QStringLiteral("active");
    case QPrinter::Aborted: return QStringLiteral("aborted");
    case QPrinter::Error: return QStringLiteral("error");
    }
    return QStringLiteral("unknown");
}
}  // namespace

NativeBridgeResult WindowPDF::Post(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const& data) {
    if (!shellApplication()) return noApplication();
    QString const name = nameOf(params);
    if (name.isEmpty()) return nameEmpty();
    uri += QLatin1Char('/') + name + QStringLiteral("/PDF");
    WebShellBridgeView* view = ResourceManager::instance()->bridgeView(name);
    if (!view) return windowNotFound();
    QVariantMap const options = data.toMap();
    QString const filePath = options.value(QStringLiteral("filePath")).toString();
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point,
                       QMarginsF(0, 0, 0, 0));
    if (given(options, "size", QMetaType::Int))
        layout.setPageSize(QPageSize(QPageSize::PageSizeId(options.value(QStringLiteral("size")).toInt())), QMarginsF());
    if (options.contains(QStringLiteral("orientation")) &&
        options.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape"))
        layout.setOrientation(QPageLayout::Landscape);
    applyMargins(layout, options.value(QStringLiteral("margin")));
    view->page()->printToPdf(PDFPrintFunctor{name, filePath}, layout, QPageRanges());
    return done();
}

NativeBridgeResult WindowPrint::Post(QVariantMap const&, QVariantMap const& params, QVariantMap const&, QVariant const& data) {
    if (!shellApplication()) return noApplication();
    QString const name = nameOf(params);
    if (name.isEmpty()) return nameEmpty();
    uri += QLatin1Char('/') + name + QStringLiteral("/Print");
    WebShellBridgeView* view = ResourceManager::instance()->bridgeView(name);
    if (!view) return windowNotFound();
    QVariantMap const options = data.toMap();
    auto printer = std::make_unique<QPrinter>(options.value(QStringLiteral("mode")).toString() == QLatin1String("high")
                                                  ? QPrinter::HighResolution
                                                  : QPrinter::ScreenResolution);
    QPointer<WebShellBridgeView> guarded(view);
    QPrintDialog dialog(printer.get(), view);
    if (dialog.exec() != QDialog::Accepted)
        return NativeBridgeResult::ok(QVariantMap{{QStringLiteral("status"), QStringLiteral("cancel")}});
    QVariantMap const answer{{QStringLiteral("status"), QStringLiteral("start")},
                             {QStringLiteral("printer"),
                              QVariantMap{{QStringLiteral("name"), printer->printerName()},
                                          {QStringLiteral("state"), printerStateText(printer->printerState())}}}};
    QPageLayout layout = printer->pageLayout();
    applyMargins(layout, options.value(QStringLiteral("margin")));
    printer->setPageLayout(layout);
    ResourceManager* resources = ResourceManager::instance();
    if (resources->printer())
        return NativeBridgeResult(500, QStringLiteral("InternalError"), QStringLiteral("Printer is already used."));
    if (!guarded) return windowNotFound();  // closed while the dialog was open
    QPrinter* job = printer.release();
    resources->startPrinting(job, guarded);
    guarded->print(job);
    return NativeBridgeResult::ok(answer);
}

}  // namespace bridge
