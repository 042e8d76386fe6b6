#include "native/image_hook.h"

#include <QDir>
#include <QJsonDocument>

#include <cstdlib>
#include <limits>

#include "bridge/webshell_bridge.h"

namespace {

using LoadHook = int (*)(char const* path, int* width, int* height, int* bitsPerPixel, int* bytesPerLine,
                         unsigned char* buffer);
using SaveHook = int (*)(char const* path, int width, int height, int depth, int bytesPerLine,
                         unsigned char const* bits, char const* options);

// A page-given name must stay inside the library search folder: no absolute
// paths and no ".." climbing out of it.
bool staysInSearchFolder(QString const& name, QString const& folder) {
    if (name.isEmpty() || folder.isEmpty()) return false;
    QString const root = QDir::cleanPath(QDir(folder).absolutePath());
    QString const file = QDir::cleanPath(NativeLibrary::resolve(name, QDir(root)));
    return file.startsWith(root + QLatin1Char('/'));
}

QFunctionPointer hookExport(QString const& library, char const* exportName, int* failure) {
    WebShellBridge* bridge = WebShellBridge::instance();
    NativeLibrary::Ptr loaded = bridge->libraryByName(library);
    if (!loaded && staysInSearchFolder(library, bridge->librarySearchPath())) loaded = bridge->loadLibrary(library, true);
    if (!loaded) {
        *failure = kImageHookNoLibrary;
        return nullptr;
    }
    QFunctionPointer const function = loaded->resolveFunction(QString::fromLatin1(exportName));
    if (!function) *failure = kImageHookNoExport;
    return function;
}

}  // namespace

int loadImageWithHook(QImage& image, QString const& path, QString const& library) {
    int failure = 0;
    auto const load = reinterpret_cast<LoadHook>(hookExport(library, "WebShellBridgeHookImageLoad", &failure));
    if (!load) return failure;
    QByteArray const file = path.toUtf8();
    int width = 0, height = 0, bitsPerPixel = 0, bytesPerLine = 0;
    if (int const r = load(file.constData(), &width, &height, &bitsPerPixel, &bytesPerLine, nullptr)) return r;
    QImage::Format format;
    switch (bitsPerPixel) {
    case 8: format = QImage::Format_Grayscale8; break;
    case 24: format = QImage::Format_RGB888; break;
    case 32: format = QImage::Format_RGBA8888; break;
    default: return kImageHookBadDepth;
    }
    if (width < 0 || height < 0 || bytesPerLine != bitsPerPixel * width / 8) return kImageHookBadLineLength;
    // The hook's sizes are outside input: a buffer that cannot be sized is refused before the second call.
    long long const bytes = static_cast<long long>(bytesPerLine) * height;
    if (bytes > std::numeric_limits<int>::max()) return kImageHookBadLineLength;
    if (bytes == 0) {
        image = QImage();
        return kImageHookOk;
    }
    auto* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!buffer) return kImageHookBadLineLength;
    // The second call writes into copies: the image keeps the sizes its buffer was made for.
    int w2 = width, h2 = height, bpp2 = bitsPerPixel, bpl2 = bytesPerLine;
    if (int const r = load(file.constData(), &w2, &h2, &bpp2, &bpl2, buffer)) {
        std::free(buffer);
        return r;
    }
    image = QImage(buffer, width, height, bytesPerLine, format, [](void* data) { std::free(data); }, buffer);
    return kImageHookOk;
}

int saveImageWithHook(QImage const& image, QString const& path, QString const& library, QVariant const& options) {
    int failure = 0;
    auto const save = reinterpret_cast<SaveHook>(hookExport(library, "WebShellBridgeHookImageSave", &failure));
    if (!save) return failure;
    int const t = options.typeId();
    QByteArray const text = t == QMetaType::QVariantMap || t == QMetaType::QVariantList
                                ? QJsonDocument::fromVariant(options).toJson(QJsonDocument::Compact)
                                : QByteArray();
    return save(path.toUtf8().constData(), image.width(), image.height(), image.depth(),
                static_cast<int>(image.bytesPerLine()), image.constBits(), text.constData());
}
