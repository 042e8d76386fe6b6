/*
 * Converts the sync signal settings with one table of names and member pointers that serves both
 * directions. The table's order is therefore the order of the written mapping children.
 */
#include "monitorinfo/sync_signal.h"

#include <utility>

namespace tw {

namespace {

using Member = Optional<uint32_t> SyncSignalV2::*;
constexpr std::pair<char const*, Member> kMappings[] = {
    {"SdrBt709", &SyncSignalV2::sdrBt709},   {"SdrOther", &SyncSignalV2::sdrOther},
    {"PqBt2020", &SyncSignalV2::pqBt2020},   {"PqOther", &SyncSignalV2::pqOther},
    {"HlgBt2020", &SyncSignalV2::hlgBt2020}, {"HlgOther", &SyncSignalV2::hlgOther},
    {"OtherOther", &SyncSignalV2::otherOther},
};

}  // namespace

bool SyncSignalV2::fromXML(XMLElement const& element) {
    if (!beginRead(element, "SyncSignalV2")) return false;
    element.getChildText("Enable", enable);
    XMLElement const mapping = element.firstChildElement("ColorModeMapping");
    // If ColorModeMapping is missing, each lookup finds nothing and clears its member's flag, so
    // no old mapping stays marked as present.
    for (auto const& [name, member] : kMappings) mapping.getChildText(name, this->*member);
    return true;
}

XMLElement SyncSignalV2::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "SyncSignalV2");
    element.addChildElement("Enable", enable);
    // Written without a condition, so an object with no mappings still yields an empty
    // ColorModeMapping.
    XMLElement const mapping = element.addChildElement("ColorModeMapping");
    for (auto const& [name, member] : kMappings) mapping.addChildElement(name, this->*member);
    return element;
}

}  // namespace tw
