#include "netagent/device/model_lists.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "netagent/device/conversions.h"

namespace tw::netagent::device {

namespace {

template <size_t N>
bool listed(std::array<std::string_view, N> const& names, std::string const& product) {
  return std::find(names.begin(), names.end(), product) != names.end();
}

constexpr std::array<std::string_view, 9> kFlat = {"TW24FL1", "TW24FL2", "TW24FL3", "TW27FL1", "TW27FL2",
                                                   "TW27FL3", "TW32FL1", "TW32FL2", "TW32FL3"};
constexpr std::array<std::string_view, 8> kFlatV1 = {"TW24FL1", "TW24FL2", "TW24FL3", "TW27FL1",
                                                     "TW27FL2", "TW27FL3", "TW32FL1", "TW32FL2"};
constexpr char kUnsupportSelf[] = "TW19US1";
constexpr std::array<std::string_view, 7> kExempt = {"TW24FL1", "TW27FL1", kUnsupportSelf, "TW20EX1",
                                                     "TW22EX1", "TW23EX1", "TW26EX1"};
constexpr std::array<std::string_view, 17> kModeData = {
    "TW24MD1", "TW24MD2", "TW24MD3", "TW24MD4", "TW24MD5", "TW24MD6", "TW24MD7", "TW24MD8", "TW24MD9",
    "TW27MD1", "TW27MD2", "TW27MD3", "TW27MD4", "TW27MD5", "TW27MD6", "TW27MD7", "TW27MD8"};
constexpr std::array<std::string_view, 12> kMonitorInfoFlag = {"TW24HG1", "TW24HG2", "TW24HG3", "TW24HG4",
                                                               "TW24HG5", "TW24HG6", "TW27HG1", "TW27HG2",
                                                               "TW27HG3", "TW27HG4", "TW27HG5", "TW27HG6"};

constexpr std::array<std::string_view, 2> kSensorException = {"TW21SE", "TW23SE"};
// Four of the five are also exempt from the critical section.
constexpr std::array<std::string_view, 5> kPictureReset = {"TW20EX1", "TW22EX1", "TW23EX1", "TW26EX1", "TW24PR1"};

}  // namespace

bool IsSensorExceptionModel(std::string const& product) { return listed(kSensorException, product); }
bool IsPictureResetModel(std::string const& product) { return listed(kPictureReset, product); }
bool IsCSFlatModel(std::string const& product) { return listed(kFlat, product); }
bool IsCSFlatV1Model(std::string const& product) { return listed(kFlatV1, product); }
bool IsCriticalSectionExemptModel(std::string const& product) { return listed(kExempt, product); }
bool IsUnsupportSelfModel(std::string const& product) { return product == kUnsupportSelf; }
bool IsModeDataModel(std::string const& product) { return listed(kModeData, product); }
bool IsMonitorInfoFlagModel(std::string const& product) { return listed(kMonitorInfoFlag, product); }

}  // namespace tw::netagent::device
