// 2-D drawing windows by name: create or update them, change what they draw,
// report and close them. Their names share one space with browser windows.
#include <QApplication>

#include "graphics2d/graphics2d_view.h"
#include "native/resource_manager.h"
#include "native/resources.h"
#include "native/view_control.h"

namespace bridge {

namespace {

NativeBridgeResult done() { return NativeBridgeResult::ok(QVariant()); }
NativeBridgeResult badRequest(QString const& message) {
    return NativeBridgeResult(400, QStringLiteral("BadRequestError"), message);
}
QString nameOf(QVariantMap const& params) { return params.value(QStringLiteral("name")).toString(); }

// The keys that both PUT and Render apply; each only when given with its type.
void applyRenderKeys(Graphics2DView* view, QVariantMap const& data) {
    QVariant const commands = data.value(QStringLiteral("renderCommands"));
    if (commands.typeId() == QMetaType::QVariantList) view->setRenderCommands(commands.toList());
    QVariant const offset = data.value(QStringLiteral("renderOffset"));
    if (offset.typeId() == QMetaType::QVariantMap) view->setRenderOption(QStringLiteral("renderOffset"), offset);
    QVariant const scale = data.value(QStringLiteral("scaleFactor"));
    int const t = scale.typeId();
    if (scale.isValid() && t != QMetaType::QVariantMap && t != QMetaType::QVariantList && scale.canConvert<double>())
        view->setRenderOption(QStringLiteral("scaleFactor"), scale);
}

}  // namespace

NativeBridgeResult Graphics2DWindow::Put(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                         QVariant const& requestData) {
    QString const name = nameOf(params);
    if (name.isEmpty()) return badRequest(QStringLiteral("name is empty."));
    uri += QLatin1Char('/') + name;
    ResourceManager* resources = ResourceManager::instance();
    if (resources->bridgeView(name))
        return badRequest(QStringLiteral("Window is already created with requested window name."));
    QVariantMap const data = requestData.toMap();
    Graphics2DView* view = resources->graphicsView(name);
    bool const isNew = view == nullptr;
    if (isNew) {
        view = new Graphics2DView();
        view->setName(name);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        resources->registerGraphicsView(name, view);
        QObject::connect(view, &Graphics2DView::closed, resources, &ResourceManager::graphicsViewClosed);
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, view, &QObject::deleteLater);
    }
    if (data.contains(QStringLiteral("backgroundImage"))) view->setBackgroundImage(data.value(QStringLiteral("backgroundImage")));
    if (data.contains(QStringLiteral("backgroundColor"))) view->setBackgroundColor(data.value(QStringLiteral("backgroundColor")));
    applyRenderKeys(view, data);
    QVariant const raise = data.value(QStringLiteral("raiseBrowserWindowOnActivated"));
    if (raise.isValid() && raise.canConvert<bool>()) view->setRaiseBrowserWindowOnActivated(raise.toBool());
    if (data.contains(QStringLiteral("raiseBrowserWindowException")))
        view->setRaiseBrowserWindowException(data.value(QStringLiteral("raiseBrowserWindowException")));
    CommonViewControl(isNew).apply(view, data);
    view->update();
    return done();
}

NativeBridgeResult Graphics2DWindow::Get(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                         QVariant const&) {
    ResourceManager* resources = ResourceManager::instance();
    QString const name = nameOf(params);
    if (name.isEmpty()) {
        QVariantList all;
        for (QString const& n : resources->graphicsViewNames())
            all << CommonViewControl(false).describe(resources->graphicsView(n));
        return NativeBridgeResult::ok(all);
    }
    uri += QLatin1Char('/') + name;
    Graphics2DView* view = resources->graphicsView(name);
    if (!view) return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("Window is not found."));
    return NativeBridgeResult::ok(CommonViewControl(false).describe(view));
}

NativeBridgeResult Graphics2DWindow::Delete(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                            QVariant const&) {
    QString const name = nameOf(params);
    if (name.isEmpty()) return badRequest(QStringLiteral("name is empty."));
    uri += QLatin1Char('/') + name;
    ResourceManager* resources = ResourceManager::instance();
    Graphics2DView* view = resources->graphicsView(name);
    if (!view) return NativeBridgeResult(404, QStringLiteral("NotFoundError"), QStringLiteral("view is not found."));
    // A window-modal child would be destroyed with its owner, unseen by its page.
    if (resources->hasWindowModalChild(view))
        return badRequest(QStringLiteral("child window of the modal window is still in place."));
    if (view->isFullScreen()) view->setWindowState(view->windowState() ^ Qt::WindowFullScreen);
    view->close();
    view->deleteLater();
    resources->unregisterWindow(name);
    return done();
}

NativeBridgeResult Graphics2DWindowRender::Post(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                                QVariant const& requestData) {
    QString const name = nameOf(params);
    if (name.isEmpty()) return badRequest(QStringLiteral("name is empty."));
    uri += QLatin1Char('/') + name + QStringLiteral("/Render");
    Graphics2DView* view = ResourceManager::instance()->graphicsView(name);
    if (!view) return badRequest(QStringLiteral("Graphics2DWindow is not found."));
    applyRenderKeys(view, requestData.toMap());
    view->update();
    return done();
}

}  // namespace bridge
