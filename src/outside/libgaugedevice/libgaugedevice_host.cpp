// The host program's entry over the world: booked and open to fault
// injection like every other call, so a test can give the host any result.
#include "libgaugedevice_host.h"

#include <mutex>

#include "twsim/world.hpp"

MmError GDExecSubprocess(int32_t argc, char** argv) {
  tws::World& w = tws::World::get();
  std::lock_guard worldLock(w.lock());
  if (auto injected = w.enter(__func__, tws::args(argc, argv))) return static_cast<MmError>(*injected);
  if (argc < 1 || !argv || !argv[0]) return TWS_E_INVALID_ARGUMENT;
  return TWS_OK;
}
