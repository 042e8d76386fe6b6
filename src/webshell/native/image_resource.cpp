// Images for the page: their sizes and depths, resizing between files, the
// image store and Base64 text, command lists rendered off screen, and the
// box a text takes. Every file may go through an image hook library instead.
#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>

#include <cmath>

#include "graphics2d/render_command.h"
#include "graphics2d/renderer.h"
#include "native/image_hook.h"
#include "native/resource_manager.h"
#include "native/resources.h"
#include "native/view_control.h"

namespace bridge {

namespace {

NativeBridgeResult done() { return NativeBridgeResult::ok(QVariant()); }
NativeBridgeResult badRequest(char const* message) {
    return NativeBridgeResult(400, QStringLiteral("BadRequestError"), QString::fromLatin1(message));
}
NativeBridgeResult internalError(char const* message) {
    return NativeBridgeResult(500, QStringLiteral("InternalError"), QString::fromLatin1(message));
}

bool givenText(QVariantMap const& map, char const* key) {
    auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd()) return false;
    int const t = it->typeId();
    return t != QMetaType::QVariantMap && t != QMetaType::QVariantList && it->canConvert<QString>();
}
QString textOf(QVariantMap const& map, char const* key) { return givenText(map, key) ? map.value(QLatin1String(key)).toString() : QString(); }
bool flagOf(QVariantMap const& map, char const* key, bool fallback) {
    return givenText(map, key) ? map.value(QLatin1String(key)).toBool() : fallback;
}
// A number read as the font reader reads one: unreadable text counts as 0.
double spacingPercent(QVariant const& value) {
    bool ok = false;
    double const percent = value.toDouble(&ok);
    return ok && std::isfinite(percent) ? percent : 0;
}
bool isA(QVariantMap const& map, char const* key, QMetaType::Type type) {
    return map.value(QLatin1String(key)).typeId() == type;
}

Qt::AspectRatioMode aspectOf(QString const& mode) {
    if (mode == QLatin1String("keepAspectRatio")) return Qt::KeepAspectRatio;
    if (mode == QLatin1String("keepAspectRatioByExpanding")) return Qt::KeepAspectRatioByExpanding;
    return Qt::IgnoreAspectRatio;
}

QVariantMap sizeAnswer(QImage const& image) {
    return {{QStringLiteral("imageSize"), sizeToMap(image.size())}, {QStringLiteral("depth"), image.depth()}};
}

// Scales to the target and, in the two aspect modes, cuts or centres as asked.
QImage resized(QImage const& source, QSize const& target, QVariantMap const& data) {
    if (source.size() == target) return source;
    Qt::AspectRatioMode const aspect = aspectOf(textOf(data, "resizeMode"));
    Qt::TransformationMode const transform =
        textOf(data, "scalingMode") == QLatin1String("fast") ? Qt::FastTransformation : Qt::SmoothTransformation;
    QImage const scaled = source.scaled(target, aspect, transform);
    bool const center = flagOf(data, "moveToCenter", false);
    bool const crop = flagOf(data, "crop", false);
    // 64-bit products: page sizes may be large.
    qint64 const sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    bool const wider = sh * tw < sw * th;
    if (aspect == Qt::KeepAspectRatioByExpanding && crop) {
        QPoint corner;
        if (center) corner = wider ? QPoint((scaled.width() - int(tw)) / 2, 0) : QPoint(0, (scaled.height() - int(th)) / 2);
        return scaled.copy(QRect(corner, target));
    }
    if (aspect == Qt::KeepAspectRatio && center) {
        QPoint corner;
        if (wider) corner = QPoint(0, -int((th - (sw ? sh * tw / sw : 0)) / 2));
        else corner = QPoint(-int((tw - (sh ? sw * th / sh : 0)) / 2), 0);
        return scaled.copy(QRect(corner, target));  // outside the picture: zero pixels
    }
    return scaled;
}

}  // namespace

NativeBridgeResult Image::Get(QVariantMap const&, QVariantMap const&, QVariantMap const& query, QVariant const&) {
    QString const path = textOf(query, "filePath");
    if (path.isEmpty()) return badRequest("filePath is empty.");
    QImage image;
    if (givenText(query, "hookLibrary")) {
        if (loadImageWithHook(image, path, textOf(query, "hookLibrary")) != kImageHookOk)
            return internalError("Failed to load image with hook library.");
    } else if (!image.load(path)) {
        return internalError("Failed to load image.");
    }
    return NativeBridgeResult::ok(sizeAnswer(image));
}

NativeBridgeResult ImageResize::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& requestData) {
    uri += QStringLiteral("/Resize");
    QVariantMap const data = requestData.toMap();
    QString const srcPath = textOf(data, "srcPath"), srcId = textOf(data, "srcId");
    if (srcPath.isEmpty() && srcId.isEmpty()) return badRequest("srcPath is empty.");
    QString const dstPath = textOf(data, "dstPath"), dstFormat = textOf(data, "dstBase64Format");
    if (dstPath.isEmpty() && dstFormat.isEmpty()) return badRequest("dstPath is empty.");
    QSize const target = sizeFromMap(data.value(QStringLiteral("imageSize")), QSize());
    if (target.width() < 0 || target.height() < 0) return badRequest("imageSize is invalid.");

    bool const hook = givenText(data, "hookLibrary");
    QString const library = textOf(data, "hookLibrary");
    QImage source;
    if (hook && flagOf(data, "hookLoad", true)) {
        if (loadImageWithHook(source, srcPath, library) != kImageHookOk)
            return internalError("Failed to load image with hook library.");
    } else if (srcId.isEmpty()) {
        if (!source.load(srcPath)) return internalError("Failed to load image.");
    } else {
        source = ResourceManager::instance()->image(srcId).toImage();
        if (source.isNull()) return internalError("Source image is not found.");
    }

    QImage const result = resized(source, target, data);
    if (hook && flagOf(data, "hookSave", true)) {
        if (saveImageWithHook(result, dstPath, library, data.value(QStringLiteral("hookOptions"))) != kImageHookOk)
            return internalError("Failed to save image with hook library.");
        return done();
    }
    if (dstFormat.isEmpty()) return result.save(dstPath) ? done() : internalError("Failed to save image.");
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QByteArray const format = dstFormat.toLatin1();
    if (!result.save(&buffer, format.constData())) return internalError("Failed to output image.");
    return NativeBridgeResult::ok(QString::fromLatin1(encoded.toBase64()));
}

NativeBridgeResult Graphics2DImage::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    return NativeBridgeResult::ok(ResourceManager::instance()->imageIds());
}

NativeBridgeResult Graphics2DImage::Post(QVariantMap const&, QVariantMap const&, QVariantMap const&,
                                         QVariant const& requestData) {
    QVariantMap const data = requestData.toMap();
    if (!isA(data, "imageSize", QMetaType::QVariantMap)) return badRequest("imageSize is not specified.");
    if (!isA(data, "renderCommands", QMetaType::QVariantList)) return badRequest("commands is not specified.");
    QPixmap pixmap(sizeFromMap(data.value(QStringLiteral("imageSize")), QSize()));
    // A size that gives no pixmap (a side missing or negative, or too large) renders nothing.
    if (pixmap.isNull()) return internalError("Failed to render image.");
    pixmap.fill(QColor(0, 0, 0, 255));
    {
        Graphics2DRenderer renderer(&pixmap);
        if (!renderer.render(data.value(QStringLiteral("renderCommands")).toList(), data))
            return internalError("Failed to render image.");
        renderer.painter().end();
    }
    QImage image = pixmap.toImage();
    if (flagOf(data, "invert", false)) image.invertPixels(QImage::InvertRgb);
    if (flagOf(data, "grayscale", false)) image.convertTo(QImage::Format_Grayscale8);
    if (givenText(data, "filePath")) {
        QString const path = textOf(data, "filePath");
        if (givenText(data, "hookLibrary")) {
            if (saveImageWithHook(image, path, textOf(data, "hookLibrary"), data.value(QStringLiteral("hookOptions"))) !=
                kImageHookOk)
                return internalError("Failed to save image with hook library.");
            return done();
        }
        return image.save(path) ? done() : internalError("Failed to save image.");
    }
    return NativeBridgeResult::ok(ResourceManager::instance()->addImage(QPixmap::fromImage(image)));
}

NativeBridgeResult Graphics2DImage::Delete(QVariantMap const&, QVariantMap const& params, QVariantMap const&,
                                           QVariant const&) {
    ResourceManager* resources = ResourceManager::instance();
    if (givenText(params, "id")) resources->removeImage(textOf(params, "id"));
    else resources->removeAllImages();
    return done();
}

NativeBridgeResult Graphics2DTextBounds::Get(QVariantMap const&, QVariantMap const&, QVariantMap const&,
                                             QVariant const& requestData) {
    QVariantMap const data = requestData.toMap();
    if (!givenText(data, "text")) return badRequest("text is empty.");
    if (!isA(data, "rectangle", QMetaType::QVariantMap)) return badRequest("rectangle is empty.");
    QPixmap scratch(1, 1);
    QPainter painter(&scratch);
    if (isA(data, "font", QMetaType::QVariantMap)) {
        QVariantMap const fontObject = data.value(QStringLiteral("font")).toMap();
        QFont font = fontFromVariant(fontObject, QFont());
        QVariant const spacing = fontObject.value(QStringLiteral("letterSpacing"));
        // A spacing given as text is a number all the same, as the font reader takes it.
        if (givenText(fontObject, "letterSpacing"))
            font.setLetterSpacing(QFont::PercentageSpacing, spacingPercent(spacing) / graphics2DScreenFactor());
        painter.setFont(font);
    }
    QRectF const rect = rectFromVariant(data.value(QStringLiteral("rectangle")), QRectF());
    QTextOption const option(alignmentFromVariant(data.value(QStringLiteral("alignment"))) |
                             verticalAlignmentFromVariant(data.value(QStringLiteral("verticalAlignment"))));
    QRectF const box = painter.boundingRect(rect, data.value(QStringLiteral("text")).toString(), option);
    painter.end();
    QVariantMap const origin{{QStringLiteral("x"), box.x()}, {QStringLiteral("y"), box.y()}};
    QVariantMap const size{{QStringLiteral("width"), box.width()}, {QStringLiteral("height"), box.height()}};
    return NativeBridgeResult::ok(QVariantMap{
        {QStringLiteral("bounds"), QVariantMap{{QStringLiteral("origin"), origin}, {QStringLiteral("size"), size}}}});
}

}  // namespace bridge
