// libpanelcal2 opened at run time, only to ask whether an optional export is
// present before it is called; everything else is linked directly. A missing
// function answers 404 "FunctionNotFoundError" with
// "libpanelcal2 does not have a requested function.".
#pragma once

#include "bridge/library_loaders.h"

namespace brioche {

class libpanelcal2Loader final : public LibraryLoader<libpanelcal2Loader> {
 public:
  static constexpr char kWord[] = "libpanelcal2";
};

}  // namespace brioche
