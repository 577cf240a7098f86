/*
 * Takes one observation of the displays' Desktops for layout recovery, cross-checking the display
 * model, the active display list and the window server's Space list. Identifiers from all three
 * are merged, and each gets its Desktops, a current Desktop if one is found, and a text signature.
 * Disagreement between the sources does not drop a display: its data is kept and its identifier is
 * marked uncertain. The text helpers write numbers in one fixed way, so equal observations give
 * equal signatures.
 */
#include "Kestrune/SpacesService/DisplaySpaces.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <charconv>
#include <cmath>

namespace kestrune {

namespace {

// Uses the shortest text that reads back as the same double, then adds ".0" when there is neither
// a point nor an exponent: 5 becomes "5.0", while 0.5 and 1e+30 stay as they are. Infinities and
// NaN get no suffix.
std::string shortestFractional(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc{} ? end : buffer);
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

const PlistValue* recoveryMember(const PlistDictionary& dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

}  // namespace

// Sizes are written as absolute values, so a width of -800 reads "800.0"; the origin is written
// unchanged.
std::string SpacesService::boundsText(const Rect& rect) {
    return shortestFractional(rect.origin.x) + "," + shortestFractional(rect.origin.y) + "," +
           shortestFractional(std::fabs(rect.size.width)) + "," + shortestFractional(std::fabs(rect.size.height));
}

std::string SpacesService::joinedSignatures(const std::map<std::string, std::string>& signatures) {
    std::string out;
    for (const auto& [key, value] : signatures) {
        if (!out.empty()) out += "|";
        out += key + "=" + value;
    }
    return out;
}

SpacesService::RecoveryObservation SpacesService::currentSpacesByDisplay(ProcessContext& context) {
    RecoveryObservation observation;
    // Without separate Spaces the observation stays empty, with separate false.
    if (!displaysHaveSeparateSpaces(context)) return observation;
    observation.separate = true;

    const auto displays = DisplayInfo::all(context.displayModel());
    Graphics& graphics = context.host().graphics();
    std::map<std::string, Rect> bounds;
    const DisplayIds active = graphics.activeDisplayList(32);
    // A failed list leaves bounds empty, and the flag then makes every identifier uncertain.
    const bool activeFailed = active.error != 0;
    if (!activeFailed)
        for (DisplayId id : active.ids)
            if (auto uuid = graphics.displayUUID(id)) bounds[*uuid] = graphics.displayBounds(id);

    const auto list = context.skyLight().managedDisplaySpaces();
    std::set<std::string> identifiers;
    if (list)
        for (const auto& entry : *list)
            if (const std::string* identifier = DisplaySpaces::identifier(entry)) identifiers.insert(*identifier);
    // Taking the union lets a display known to just one source still get a signature and be marked
    // uncertain.
    for (const auto& display : displays) identifiers.insert(display.uuid);
    for (const auto& [uuid, rect] : bounds) identifiers.insert(uuid);

    for (const std::string& identifier : identifiers) {
        const PlistDictionary* entry = nullptr;
        int carriers = 0;
        if (list)
            for (const auto& candidate : *list)
                if (const std::string* name = DisplaySpaces::identifier(candidate); name && *name == identifier) {
                    // The first entry with this identifier supplies the Spaces; the count goes on
                    // so that a duplicate can be noticed.
                    if (!entry) entry = &candidate;
                    ++carriers;
                }
        const DisplayInfo* display = nullptr;
        for (const auto& candidate : displays)
            if (candidate.uuid == identifier) {
                display = &candidate;
                break;
            }
        const auto bound = bounds.find(identifier);
        const PlistArray* spaces = entry ? DisplaySpaces::spaces(*entry) : nullptr;
        // The order matters: a missing display or bound ends the test before the frame comparison
        // reads through them.
        bool uncertain = identifier == DisplaySpaces::sharedIdentifier || activeFailed || !list || !display ||
                         bound == bounds.end() || carriers != 1 || display->frameFull != bound->second || !spaces;

        std::vector<LayoutRecovery::Desktop> collected;
        if (spaces)
            for (const auto& value : *spaces) {
                const auto* space = value.asDictionary();
                const auto type = space ? DisplaySpaces::rawType(*space) : std::nullopt;
                if (!type) {
                    // An unreadable type might hide a Desktop, so it makes the display uncertain,
                    // whereas a readable type other than 0 is simply passed over.
                    uncertain = true;
                    continue;
                }
                if (*type != 0) continue;
                const auto id = DisplaySpaces::spaceID(*space);
                const PlistValue* uuidValue = recoveryMember(*space, "uuid");
                const std::string* uuid = uuidValue ? uuidValue->asString() : nullptr;
                if (!id || !uuid) {
                    uncertain = true;
                    continue;
                }
                // The position counts collected Desktops only: with types 0, 4, 0 the two Desktops
                // get positions 0 and 1.
                collected.push_back(LayoutRecovery::Desktop{identifier, *uuid,
                                                            static_cast<std::int64_t>(collected.size()), *id});
            }
        std::set<SpaceId> ids;
        int emptyUUIDs = 0;
        for (const auto& desktop : collected) {
            // A repeated id stays in the collected list but makes the display uncertain.
            if (!ids.insert(desktop.id).second) uncertain = true;
            emptyUUIDs += desktop.uuid.empty();
        }
        // One empty UUID is tolerated because it is still distinct from the others; two could not
        // be told apart by UUID.
        if (collected.empty() || emptyUUIDs >= 2) uncertain = true;
        if (uncertain) observation.uncertain.insert(identifier);
        observation.desktops.insert(observation.desktops.end(), collected.begin(), collected.end());

        if (const auto current = context.skyLight().managedDisplayCurrentSpace(identifier)) {
            auto found = std::find_if(collected.begin(), collected.end(),
                                      [&](const LayoutRecovery::Desktop& d) { return d.id == *current; });
            // The current Space may be a full-screen one or one passed over above, and then the
            // display has no current Desktop.
            if (found != collected.end()) {
                observation.current[identifier] = *found;
            } else {
                observation.current.erase(identifier);
            }
        }

        // For example "0.0,0.0,1440.0,900.0:U1:3,U2:5:uncertain=false", with each Desktop as UUID
        // and id. Since the flag is part of the text, a change in certainty alone changes the
        // signature.
        std::string signature = bound == bounds.end() ? std::string("unknown") : boundsText(bound->second);
        signature += ":";
        for (std::size_t i = 0; i < collected.size(); ++i) {
            if (i) signature += ",";
            signature += collected[i].uuid + ":" + std::to_string(collected[i].id);
        }
        signature += std::string(":uncertain=") + (uncertain ? "true" : "false");
        observation.signatures[identifier] = std::move(signature);
    }
    return observation;
}

}  // namespace kestrune
