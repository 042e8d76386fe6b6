/*
 * Makes the one callback controller on the first call to instance().
 */
#include "callback.h"

namespace plg {

CallbackController& CallbackController::instance() {
    static CallbackController controller;
    return controller;
}

CallbackController::~CallbackController() = default;

}  // namespace plg
