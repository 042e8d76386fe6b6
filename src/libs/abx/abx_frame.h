// What both application controllers share: the controller base, the
// process-wide state, the per-thread apartment count and the failure log.
#pragma once

#include <cstdint>
#include <string>

#include "abx/abx.h"
#include "inkprint/logger.h"

namespace abx {

class AnotherAppController {
public:
    virtual ~AnotherAppController() = default;
    virtual bool launch() = 0;
    virtual bool quit() = 0;
    // Kept for the layout of the interface; nothing calls it.
    virtual bool reserved() { return false; }
};

class AcrobatController;
class PhotoshopController;

// Process-wide, guarded by nothing: callers make one call at a time.
struct ProcessState {
    AcrobatController* acrobat = nullptr;
    PhotoshopController* photoshop = nullptr;
    std::u16string scriptFolder;
};
ProcessState& processState();

// The apartment set-up of the calling thread: a count, as the platform's
// initialise and uninitialise calls keep it. The first initialise answers
// true (S_OK), each further one false (S_FALSE) but still counts.
bool enterApartment();
void leaveApartment();
int apartmentCount();

class AbxLogger final : public inkprint::Logger {
public:
    // Made on first use (safe when two threads arrive together).
    static AbxLogger& Instance();

private:
    AbxLogger() : inkprint::Logger("libabx") {}
};

// "<message>: command=<command>, code=<code as unsigned decimal>".
std::string reportLine(std::string const& message, std::string const& command, std::uint32_t code);
void report(std::string const& message, std::string const& command, std::uint32_t code);

}  // namespace abx
