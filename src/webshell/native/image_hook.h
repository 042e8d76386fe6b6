// Image hook libraries: a library named by the page reads or writes an image
// file in place of Qt's codecs, through the exports WebShellBridgeHookImageLoad
// and WebShellBridgeHookImageSave. The library is loaded by the bridge object
// from its library search folder only (names that leave it are refused) and
// stays loaded with the other bridge libraries. GUI thread only.
#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

// Result codes of both calls; any other value is the hook's own.
enum ImageHookResult {
    kImageHookOk = 0,
    kImageHookNoLibrary = -1,
    kImageHookNoExport = -2,
    kImageHookBadDepth = -3,     // load: bits per pixel not 8, 24 or 32
    kImageHookBadLineLength = -4,  // load: rows padded, or a size that does not fit
};

// Reads `path` through the hook's two-call load (sizes, then pixels). `image`
// is only changed on success; it then owns the hook-filled buffer.
int loadImageWithHook(QImage& image, QString const& path, QString const& library);
// Hands the image's own pixels and `options` (compact JSON of an object or a
// list, else the empty text) to the hook's save.
int saveImageWithHook(QImage const& image, QString const& path, QString const& library, QVariant const& options);
