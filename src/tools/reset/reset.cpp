#include "reset.h"

#include <cstring>

#include "libmmc.h"
#include "libmmc_caldata.h"
#include "libmmc_calibration.h"
#include "messages.h"

namespace twreset {

namespace {

// Shows one message: a line end and a flush after it.
void show(std::ostream& out, std::string const& text) { out << text << std::endl; }

// Exit code of a run that did not reset: the application runs, or a folder
// or monitor could not be reset. A reset or a cancel ends with 0.
constexpr int kFailed = 1;

// Keeps the console open until the user presses Enter.
void waitForEnter(std::istream& in) { in.get(); }

}  // namespace

std::vector<Monitor> findMonitors() {
    std::vector<Monitor> monitors;
    int32_t const count = MmCtrlFind(nullptr, nullptr);
    for (int32_t index = 0; index < count; ++index) {
        char serial[MMC_SERIAL_SIZE] = {};
        char product[MMC_PRODUCT_SIZE] = {};
        if (MmCtrlGetSerialProduct(static_cast<uint32_t>(index), serial, product) < 0) continue;
        Monitor m;
        // The buffers end in a NUL whatever the library wrote.
        serial[MMC_SERIAL_SIZE - 1] = '\0';
        product[MMC_PRODUCT_SIZE - 1] = '\0';
        m.serial = serial;
        m.product = product;
        if (MmCtrlFSGetCalDataSize(serial, product, &m.calDataSize, &m.calDataCount) < 0) m.calDataSize = 0;
        m.supportedFamily = inSupportedFamily(m.product);
        m.excludedModel = isExcludedModel(m.product);
        if (m.resettable()) monitors.push_back(m);
    }
    return monitors;
}

bool eraseCalibrationData(Monitor const& monitor) {
    if (!monitor.resettable()) return false;
    std::vector<uint8_t> const blank(monitor.calDataSize, 0xFF);
    for (uint32_t slot = 0; slot < monitor.calDataCount; ++slot) {
        if (MmCtrlFSSetCalDataData(monitor.serial.c_str(), monitor.product.c_str(), slot, blank.data(),
                                   monitor.calDataSize) < 0)
            return false;
    }
    return true;
}

int run(std::istream& in, std::ostream& out, Host& host) {
    auto message = [&](Message m) { return messageText(m, host.localeLanguage()); };

    if (host.applicationRunning()) {
        show(out, message(Message::ApplicationRunning));
        waitForEnter(in);
        return kFailed;
    }

    std::vector<Monitor> const monitors = findMonitors();
    if (monitors.empty()) {
        show(out, message(Message::NoMonitor));
    } else {
        std::string text;
        for (Monitor const& m : monitors) text += m.displayName() + "\n";
        show(out, text + message(Message::Detected));
    }

    std::string answer;
    std::getline(in, answer);
    if (answer != "Y" && answer != "y") return 0;

    std::string const base = host.commonDataFolder();
    if (!emptyDataFolder(base, "db") || !emptyDataFolder(base, "db.0")) {
        show(out, message(Message::DatabaseFailed));
        waitForEnter(in);
        return kFailed;
    }
    if (!emptyDataFolder(base, "cache")) {
        show(out, message(Message::CacheFailed));
        waitForEnter(in);
        return kFailed;
    }

    for (Monitor const& m : monitors) {
        if (!eraseCalibrationData(m)) {
            show(out, monitorFailedText(m.displayName(), host.localeLanguage()));
            MmCtrlRelease();
            waitForEnter(in);
            return kFailed;
        }
        MmCtrlReset(m.serial.c_str(), m.product.c_str(), 0);
    }
    MmCtrlRelease();
    show(out, message(Message::Completed));
    waitForEnter(in);
    return 0;
}

}  // namespace twreset
