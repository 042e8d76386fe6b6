// The document viewers that put CMYK patches on the screen: the PDF viewer
// showing the validation document and the image editor showing a document
// the plug-in creates and fills, both through libabx. The viewer objects
// hold no data and live for the process; a ThreadInitializer sets up the
// calling thread for libabx for the length of one resource call.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/bridge_template.h"

namespace tw7::cmyk_viewer {

// The name of the image editor's validation document.
inline constexpr char kDocumentName[] = "Tintwise Validation";
inline constexpr char kAcrobat[] = "Acrobat";
inline constexpr char kPhotoshop[] = "Photoshop";

class Viewer {
public:
    virtual ~Viewer() = default;
    // Running, and in that version unless it is 0.
    virtual bool isRunning(int32_t version) = 0;
    virtual int32_t runningVersion() = 0;
    virtual int32_t launch(int32_t version) = 0;
    virtual int32_t quit(int32_t version) = 0;
    virtual int32_t activate() = 0;
    virtual int32_t createDocument() = 0;
    virtual int32_t closeDocument() = 0;
};

class Acrobat final : public Viewer {
public:
    bool isRunning(int32_t version) override;
    int32_t runningVersion() override;
    int32_t launch(int32_t version) override;
    int32_t quit(int32_t version) override;
    int32_t activate() override;
    int32_t createDocument() override;
    int32_t closeDocument() override;
};

class Photoshop final : public Viewer {
public:
    bool isRunning(int32_t version) override;
    int32_t runningVersion() override;
    int32_t launch(int32_t version) override;
    int32_t quit(int32_t version) override;
    int32_t activate() override;
    int32_t createDocument() override;
    int32_t closeDocument() override;
};

class NullViewer final : public Viewer {
public:
    bool isRunning(int32_t) override { return false; }
    int32_t runningVersion() override { return 0; }
    int32_t launch(int32_t) override;
    int32_t quit(int32_t) override;
    int32_t activate() override;
    int32_t createDocument() override;
    int32_t closeDocument() override;
};

// "Acrobat", "Photoshop" (exact), else the null viewer.
Viewer& viewerForName(std::string const& name);

// The calling thread's set-up for libabx. A request whose settings say
// "nonblocking" runs on a worker thread; the apartment set-up such a thread
// needs belongs to libabx's per-thread layer here (there is no separate
// one), so only the flag is kept.
class ThreadInitializer {
public:
    explicit ThreadInitializer(BridgeData const& request);
    virtual ~ThreadInitializer();
    ThreadInitializer(ThreadInitializer const&) = delete;
    ThreadInitializer& operator=(ThreadInitializer const&) = delete;
    bool nonblocking() const { return m_nonblocking; }

private:
    bool m_nonblocking = false;
    int32_t m_handle = 0;
};

}  // namespace tw7::cmyk_viewer
