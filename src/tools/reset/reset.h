// TW7Reset: returns the application's data and the connected monitors'
// stored calibration data to an unconfigured state, after the user confirms
// on the console. One run per process, on the main thread; it owns nothing
// beyond the run.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace twreset {

// One connected monitor the tool will reset.
class Monitor {
public:
    virtual ~Monitor() = default;

    std::string serial;   // at most 8 characters
    std::string product;  // at most 16 characters
    uint32_t calDataSize = 0;   // bytes of one calibration-data slot
    uint32_t calDataCount = 0;  // slots
    bool supportedFamily = false;
    bool excludedModel = false;

    // "product(serial)".
    std::string displayName() const { return product + "(" + serial + ")"; }
    bool resettable() const { return calDataSize > 0 && calDataCount > 0 && supportedFamily && !excludedModel; }
};

// What the tool asks of the system; the program's own answers come from the
// system information library and the standard folders.
class Host {
public:
    virtual ~Host() = default;
    virtual bool applicationRunning() = 0;
    virtual std::string localeLanguage() = 0;
    // The all-users application-data folder; "" when it can't be found.
    virtual std::string commonDataFolder() = 0;
};

// Product names: the model families the tool resets, and the models it never touches.
bool inSupportedFamily(std::string const& product);
bool isExcludedModel(std::string const& product);

// Searches the monitors through the monitor library; only resettable ones are kept.
std::vector<Monitor> findMonitors();

// Writes 0xFF into every slot; false at the first slot that was not written.
bool eraseCalibrationData(Monitor const& monitor);

// Empties `<base>/Mirelo/Tintwise 7/<name>`, keeping the folder itself. A
// missing folder is success. Refuses (false) when a folder on the way below
// `base` is a link, so nothing outside these folders is ever removed; links
// inside are removed as links, never followed.
bool emptyDataFolder(std::string const& base, std::string const& name);

// The whole dialogue. Exit code 0 after a reset or a cancel; 1 when the
// application runs or a folder or monitor could not be reset, so a script
// running the tool can tell.
int run(std::istream& in, std::ostream& out, Host& host);

}  // namespace twreset
