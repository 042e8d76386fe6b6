// The page's resources over the document viewers: start, find and quit the
// application, open and close the validation document, place the PDF
// viewer's windows and fit its page. Each call sets up its thread for libabx
// for its own length.
#pragma once

#include "cmyk_validation_logger.h"
#include "runtime/bridge_template.h"

namespace tw7::bridge {

class CMYKViewer : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    CMYKViewer() : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/CMYKViewer") {}
    BridgeResult Get(BridgeData const& request) override;
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

class CMYKViewer_Document : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    CMYKViewer_Document()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/CMYKViewer/:application/Document") {}
    BridgeResult Put(BridgeData const& request) override;
    BridgeResult Delete(BridgeData const& request) override;
};

class CMYKViewer_Acrobat_Document_Bounds : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    CMYKViewer_Acrobat_Document_Bounds()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/CMYKViewer/Acrobat/Document/Bounds") {}
    BridgeResult Put(BridgeData const& request) override;
};

class CMYKViewer_Acrobat_Document_ZoomFitPage : public LoggableBridgeTemplate<ext::cmykvalidation::Logger> {
public:
    CMYKViewer_Acrobat_Document_ZoomFitPage()
        : LoggableBridgeTemplate(std::string(kPluginUriPrefix) + "/CMYKViewer/Acrobat/Document/ZoomFitPage") {}
    BridgeResult Put(BridgeData const& request) override;
};

}  // namespace tw7::bridge
