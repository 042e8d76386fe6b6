// Export: the linear video-card gamma table.
#include "icc_tag_vcgt.h"
#include "iccwrap_internal.h"

using namespace iccwrap;

extern "C" IccProfError IccProfSetVCGTTagLiner(int32_t handle) {
  ICCWRAP_LOOKUP(profile, handle);
  // Removes an earlier table first, so repeated calls leave one 'vcgt', placed at the end of the
  // tag directory.
  profile->deleteTag(sig("vcgt"));
  auto tag = std::make_shared<CIccTagVcgt>(CIccTagVcgt::linear());
  return profile->attachTag(sig("vcgt"), tag) ? IccProfSuccess : IccProfErrFailed;
}
