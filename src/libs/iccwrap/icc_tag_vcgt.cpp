/*
 * Builds and writes the video-card gamma tag: linear() fills in an identity table, and encode
 * writes either nine formula numbers or the table, as gammaType selects.
 */
#include "icc_tag_vcgt.h"

namespace iccwrap {

CIccTagVcgt CIccTagVcgt::linear() {
  CIccTagVcgt t;
  t.channels = 3, t.entryCount = 256, t.entrySize = 2;
  t.table.resize(3 * 256);
  for (size_t c = 0; c < 3; ++c)
    for (uint32_t i = 0; i < 256; ++i) t.table[c * 256 + i] = uint64_t(i) * 65535 / 255;  // = i * 257
  return t;
}

bool CIccTagVcgt::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0), out.u32(gammaType);
  if (gammaType == kFormula) {
    for (float f : formula) out.s32(toS15Fixed16(f));
    return true;
  }
  if (gammaType != kTable || (entrySize != 2 && entrySize != 4 && entrySize != 8)) return false;
  // A table shorter than its description would write entries that don't exist.
  if (table.size() < size_t(channels) * entryCount) return false;
  out.u16(channels), out.u16(entryCount), out.u16(entrySize);
  // Entries are narrowed, not rescaled, to entrySize bytes: at size 2 the low 16 bits are written,
  // so values must already suit the chosen size.
  for (size_t i = 0; i < size_t(channels) * entryCount; ++i) {
    if (entrySize == 2) out.u16(uint16_t(table[i]));
    else if (entrySize == 4) out.u32(uint32_t(table[i]));
    else out.u64(table[i]);
  }
  return true;
}

}  // namespace iccwrap
