// The frame exports: library version, apartment set-up, thread tokens, the
// two activate exports and the release of both controllers.
#include "abx_frame.h"
#include "acrobat_controller.h"
#include "photoshop_controller.h"

using namespace abx;

extern "C" {

uint32_t ABXVersion(void) { return ABX_LIBRARY_VERSION; }

int32_t ABXInitializeForThread(void) {
    if (!processState().photoshop) processState().photoshop = PhotoshopController::inTemporaryFolder();
    return 0;
}

void ABXReleaseForThread(int32_t) {}

int32_t ABXAcrobatActivate(void) { return ABX_E_NOTIMPL; }

int32_t ABXPhotoshopActivate(void) { return ABX_E_NOTIMPL; }

}  // extern "C"

MmError ABXInitialize() { return enterApartment() ? ABX_OK : ABX_E_FAIL; }

MmError ABXRelease() {
    delete processState().acrobat;
    processState().acrobat = nullptr;
    delete processState().photoshop;
    processState().photoshop = nullptr;
    leaveApartment();
    return ABX_OK;
}
