#include "bridge/fwmfw.h"

namespace brioche {

void FWMfwFileRelease(FWMfwFile* file) { libfwflashLoader::loader().execThrows<void>("FWMfwFileRelease", file); }

SharedMfwFile ShareMfwFile(FWMfwFile* file) {
  return SharedMfwFile(file, [](FWMfwFile* owned) {
    try {
      FWMfwFileRelease(owned);
    } catch (...) {
    }
  });
}

MfwFileManager& MfwFileManager::manager() {
  // The loader must outlive the manager, whose destructor still releases
  // through it: statics are destroyed in reverse order of construction.
  libfwflashLoader::loader();
  static MfwFileManager instance;
  return instance;
}

}  // namespace brioche
