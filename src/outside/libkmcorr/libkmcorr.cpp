// The correction library's stand-in: one function that records its
// arguments and answers what a test chooses.
#include "libkmcorr.h"

#include <mutex>

#include "twsim/world.hpp"

extern "C" {

int32_t KMCORRRemakeUserProofWithAdjustLumi(double adjusted, double white, KMCORR_CALDATA_USERPROOF const* current,
                                            KMCORR_CALDATA_USERPROOF* output) {
  tws::World& w = tws::World::get();
  std::lock_guard worldLock(w.lock());
  if (auto injected = w.enter(__func__, tws::args(adjusted, white, current, output)))
    return static_cast<int32_t>(*injected);
  if (!current || !output || white == 0) return 1;
  KMCORR_CALDATA_USERPROOF made = *current;
  double const scale = adjusted / white;
  made.XYZ0.X *= scale;
  made.XYZ0.Y *= scale;
  made.XYZ0.Z *= scale;
  *output = made;
  return 0;
}

}  // extern "C"
