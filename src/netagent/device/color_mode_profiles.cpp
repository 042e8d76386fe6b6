// The least form until the per-mode profile writer lands: nothing is made,
// one debug line says so.
#include "netagent/device/color_mode_profiles.h"

#include "netagent/log.h"

namespace tw::netagent::device {

void CreateColorModeProfiles(std::string const& serial, std::string const& product, tw::ColorModeSettings,
                             tw::CalibrationModeResult const&) {
  GetLogStream().debug() << "<Profile> " << product << "(" << serial << ") No colour-mode profiles are made here."
                         << std::endl;
}

}  // namespace tw::netagent::device
