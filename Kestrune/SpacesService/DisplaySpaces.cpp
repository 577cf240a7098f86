/*
 * Turns the loosely typed property list of display Spaces into ids, types and Desktop numbers.
 * Small readers check the kind and range of one value, a shared walk visits the Spaces of an
 * entry, and the list-wide methods combine them. No state is held: returned pointers refer into
 * the caller's list and last only as long as it does.
 */
#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <limits>

namespace kestrune {

namespace {

// The pointer is into the dictionary, and null means the key is absent.
const PlistValue* member(const PlistDictionary& dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// A negative signed value gives none, because the cast would turn -1 into a huge id.
std::optional<SpaceId> idValue(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (const auto* id = value->asUnsigned()) return *id;
    if (const auto* id = value->asInteger(); id && *id >= 0) return static_cast<SpaceId>(*id);
    return std::nullopt;
}

// An entry without a "Spaces" array yields no calls, and array items that are not dictionaries are
// skipped.
template <class Take>
void forEachSpace(const PlistDictionary& entry, Take&& take) {
    const PlistArray* list = DisplaySpaces::spaces(entry);
    if (!list) return;
    for (const auto& value : *list)
        if (const auto* space = value.asDictionary()) take(*space);
}

}  // namespace

const std::string* DisplaySpaces::identifier(const PlistDictionary& entry) {
    const PlistValue* value = member(entry, "Display Identifier");
    return value ? value->asString() : nullptr;
}

const PlistArray* DisplaySpaces::spaces(const PlistDictionary& entry) {
    const PlistValue* value = member(entry, "Spaces");
    return value ? value->asArray() : nullptr;
}

std::optional<SpaceId> DisplaySpaces::spaceID(const PlistDictionary& space) {
    // The second key is tried also when "id64" is present but unusable, such as -3.
    if (auto id = idValue(member(space, "id64"))) return id;
    return idValue(member(space, "ManagedSpaceID"));
}

// The server gives no type outside the 32-bit range; such a value is no type.
std::optional<std::int32_t> DisplaySpaces::rawType(const PlistDictionary& space) {
    const PlistValue* value = member(space, "type");
    if (!value) return std::nullopt;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    if (const auto* type = value->asInteger(); type && *type >= low && *type <= high)
        return static_cast<std::int32_t>(*type);
    // Only the upper bound needs a test for an unsigned value: 2147483648 gives none instead of
    // wrapping to a negative type.
    if (const auto* type = value->asUnsigned(); type && *type <= static_cast<std::uint64_t>(high))
        return static_cast<std::int32_t>(*type);
    return std::nullopt;
}

const PlistDictionary* DisplaySpaces::entryFor(const DisplaySpacesList& list, std::string_view uuid) {
    // The first match in list order wins, so a "Main" entry ahead of the display's own entry is
    // the one returned.
    for (const auto& entry : list)
        if (const std::string* id = identifier(entry); id && (*id == uuid || *id == sharedIdentifier)) return &entry;
    return nullptr;
}

std::vector<SpaceId> DisplaySpaces::userDesktopIDs(const PlistDictionary& entry) {
    std::vector<SpaceId> out;
    forEachSpace(entry, [&](const PlistDictionary& space) {
        // An empty optional is unequal to 0, so a Space with no readable type is not taken for a
        // Desktop.
        if (rawType(space) != 0) return;
        if (auto id = spaceID(space)) out.push_back(*id);
    });
    return out;
}

bool DisplaySpaces::holdsUserDesktop(const PlistDictionary& entry, SpaceId space) {
    bool held = false;
    forEachSpace(entry, [&](const PlistDictionary& each) {
        held = held || (rawType(each) == 0 && spaceID(each) == space);
    });
    return held;
}

std::vector<SpaceId> DisplaySpaces::allSpaceIDs(const PlistDictionary& entry) {
    std::vector<SpaceId> out;
    forEachSpace(entry, [&](const PlistDictionary& space) {
        if (auto id = spaceID(space)) out.push_back(*id);
    });
    return out;
}

std::map<SpaceId, int> DisplaySpaces::desktopNumbers(const DisplaySpacesList& list) {
    std::map<SpaceId, int> out;
    int number = 0;
    for (const auto& entry : list)
        forEachSpace(entry, [&](const PlistDictionary& space) {
            if (rawType(space) != 0) return;
            // The counter also advances for an id seen before: ids 5,6,5 give 6 the number 2 and 5
            // the number 3, and number 1 is left unused.
            if (auto id = spaceID(space)) out.insert_or_assign(*id, ++number);
        });
    return out;
}

std::optional<int> DisplaySpaces::desktopNumber(const DisplaySpacesList& list, SpaceId space) {
    std::optional<int> found;
    int number = 0;
    for (const auto& entry : list)
        forEachSpace(entry, [&](const PlistDictionary& each) {
            if (rawType(each) != 0) return;
            const auto id = spaceID(each);
            if (!id) return;
            ++number;
            // The walk goes on after a match so that a later listing replaces the number, as in
            // the map: for 5,6,5 the answer for 5 is 3.
            if (*id == space) found = number;
        });
    return found;
}

std::vector<std::string> DisplaySpaces::identifiers(const DisplaySpacesList& list) {
    std::vector<std::string> out;
    for (const auto& entry : list)
        if (const std::string* id = identifier(entry)) out.push_back(*id);
    return out;
}

}  // namespace kestrune
