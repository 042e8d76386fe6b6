// The video-card gamma table tag ('vcgt'), which an operating system may load
// into the graphics card when the profile is applied. Written only: profiles
// read back hold it as an unknown tag, whose bytes survive unchanged.
#pragma once

#include <array>

#include "icc_tag.h"

namespace iccwrap {

class CIccTagVcgt final : public CIccTag {
 public:
  static constexpr uint32_t kTable = 0, kFormula = 1;
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagVcgt>(*this); }
  uint32_t type() const override { return sig("vcgt"); }
  const char* className() const override { return "CIccTagVcgt"; }

  uint32_t gammaType = kTable;
  // Gamma, minimum, maximum for red, green and blue in turn.
  std::array<float, 9> formula{1, 0, 1, 1, 0, 1, 1, 0, 1};
  uint16_t channels = 0, entryCount = 0, entrySize = 0;
  // channels * entryCount entries, channel after channel.
  std::vector<uint64_t> table;

  // 3 channels of 256 16-bit entries i * 257.
  static CIccTagVcgt linear();

 protected:
  bool parse(std::span<const uint8_t>) override { return false; }
  bool encode(IccWriter& out) const override;
};

}  // namespace iccwrap
