// The fixed model lists of the monitor-control layer. The names are this
// system's own; the world's monitors take them to get each behaviour.
#pragma once

#include <string>

namespace tw::netagent::device {

bool IsCSFlatModel(std::string const& product);          // nine flat models
bool IsCSFlatV1Model(std::string const& product);        // eight of them keep the first flat control
bool IsCriticalSectionExemptModel(std::string const& product);  // seven
bool IsUnsupportSelfModel(std::string const& product);   // the one model without self functions
bool IsSensorExceptionModel(std::string const& product);  // two models reading usage by self index
bool IsPictureResetModel(std::string const& product);     // five models reset after a mode-type switch

}  // namespace tw::netagent::device
