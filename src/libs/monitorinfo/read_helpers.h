// Reading steps that several objects share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "monitorinfo/xml.h"

namespace tw {

// Reads every named integer child of the parent (all of them, no stopping at
// the first); true when at least one had a text.
inline bool readAnyInt(XMLElement const& parent, std::initializer_list<std::pair<char const*, int32_t*>> children) {
    bool any = false;
    for (auto const& [name, out] : children) any = parent.getChildText(name, *out).isValid() || any;
    return any;
}

// A nested object read from the first child of its element name; the flag is
// the object's fromXML result.
template <class T>
void readNested(XMLElement const& parent, char const* name, Optional<T>& nested) {
    nested.present = nested.value.fromXML(parent.firstChildElement(name));
}

}  // namespace tw
