// TW7Reset: empties the application's database and cache folders and blanks
// the stored calibration data of the supported monitors, after the user
// answers "Y" on the console. Reads no argument; the exit code is 0 after a
// reset or a cancel, 1 when nothing could be reset.
#include <iostream>

#include "bridge/path.h"
#include "reset.h"
#include "sightsys/sightsys.h"

namespace {

// The main program's file name on this system.
constexpr char kApplicationProcess[] = "tintwise7";
constexpr int kDirectProcessList = 1;

class SystemHost final : public twreset::Host {
public:
    bool applicationRunning() override { return SgSysIsProcessRunning(kApplicationProcess, kDirectProcessList) != 0; }
    std::string localeLanguage() override {
        char const* language = SgSysGetLocaleLanguage();
        return language ? language : "";
    }
    std::string commonDataFolder() override { return fs::common_application_data_directory().string(); }
};

}  // namespace

int main() {
    SystemHost host;
    return twreset::run(std::cin, std::cout, host);
}
