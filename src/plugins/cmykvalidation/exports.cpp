// The resource exports of libtw7CmykValidation.
#include "cmyk_validation.h"
#include "runtime/bridge_template.h"
#include "targets.h"
#include "viewer_resources.h"

// Pairs a resource name with the class that answers it; the lines below do the same for the
// others. A new resource class in this library needs its own line here to be exported.
TW7_RESOURCE_EXPORT(Monitors_Validation_CMYK, tw7::bridge::Monitors_Validation_CMYK)
TW7_RESOURCE_EXPORT(ValidationTarget_Preset_CMYK, tw7::bridge::ValidationTarget_Preset_CMYK)
TW7_RESOURCE_EXPORT(ValidationTargetFile_CMYK, tw7::bridge::ValidationTargetFile_CMYK)
TW7_RESOURCE_EXPORT(CMYKViewer, tw7::bridge::CMYKViewer)
TW7_RESOURCE_EXPORT(CMYKViewer_Document, tw7::bridge::CMYKViewer_Document)
TW7_RESOURCE_EXPORT(CMYKViewer_Acrobat_Document_Bounds, tw7::bridge::CMYKViewer_Acrobat_Document_Bounds)
TW7_RESOURCE_EXPORT(CMYKViewer_Acrobat_Document_ZoomFitPage, tw7::bridge::CMYKViewer_Acrobat_Document_ZoomFitPage)
