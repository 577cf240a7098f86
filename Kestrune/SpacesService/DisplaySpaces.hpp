#pragma once

// Readings of one managed-display-spaces list, as the window server gave it.
// A value of the wrong kind counts as missing; a Space's id is its "id64",
// else its "ManagedSpaceID", and a Space with neither is passed over; a user
// Desktop is a Space of type 0; a display's entry is the first whose
// "Display Identifier" is the display's UUID or "Main". Pure; any thread.

#include "Kestrune/SkyLight/SkyLight.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct DisplaySpaces {
    static constexpr std::string_view sharedIdentifier = "Main";

    /// The entry's "Display Identifier", when it is a string.
    static const std::string* identifier(const PlistDictionary& entry);
    /// The entry's "Spaces" array; null when it has none of that kind.
    static const PlistArray* spaces(const PlistDictionary& entry);
    /// The Space's id; none without a usable "id64" or "ManagedSpaceID".
    static std::optional<SpaceId> spaceID(const PlistDictionary& space);
    /// The Space's "type" as a 32-bit raw value; none when not an integer in range.
    static std::optional<std::int32_t> rawType(const PlistDictionary& space);

    /// The display's entry; null when there is none.
    static const PlistDictionary* entryFor(const DisplaySpacesList& list, std::string_view uuid);
    /// The ids of the entry's user Desktops, in Mission Control order.
    static std::vector<SpaceId> userDesktopIDs(const PlistDictionary& entry);
    /// The ids of all the entry's Spaces, whatever their kind.
    static std::vector<SpaceId> allSpaceIDs(const PlistDictionary& entry);
    /// Whether the entry lists the Space as one of its user Desktops.
    static bool holdsUserDesktop(const PlistDictionary& entry, SpaceId space);
    /// Every user Desktop's 1-based number, counted over all entries in
    /// order; an id listed twice keeps its later number.
    static std::map<SpaceId, int> desktopNumbers(const DisplaySpacesList& list);
    /// The number `desktopNumbers` gives one Space, without building the map.
    static std::optional<int> desktopNumber(const DisplaySpacesList& list, SpaceId space);
    /// The identifiers of the entries that have one, in list order.
    static std::vector<std::string> identifiers(const DisplaySpacesList& list);
};

}  // namespace kestrune
