/*
 * Answers questions about a display's Desktops by reading the window server's list and handing it
 * to the pure list readers. An unreadable list is replaced by a shared empty one, so most methods
 * need no failure path of their own. Methods about the current Space fetch it separately and look
 * it up in the ids read from the list, giving none when it is not there.
 */
#include "Kestrune/SpacesService/SpacesService.hpp"

#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Lives as long as the program, so a reference to it can be returned freely.
const DisplaySpacesList emptyList;

std::shared_ptr<const DisplaySpacesList> readList(ProcessContext& context) {
    return context.skyLight().managedDisplaySpaces();
}

// The result refers into the caller's list, so the shared pointer must outlive its use.
const DisplaySpacesList& orEmpty(const std::shared_ptr<const DisplaySpacesList>& list) {
    return list ? *list : emptyList;
}

// Turns a place in the list into a 1-based index: with ids 4, 9, 7 and current 9 the result is 2.
std::optional<int> spacesIndexIn(const std::vector<SpaceId>& ids, std::optional<SpaceId> current) {
    if (!current) return std::nullopt;
    auto found = std::find(ids.begin(), ids.end(), *current);
    if (found == ids.end()) return std::nullopt;
    return static_cast<int>(found - ids.begin()) + 1;
}

}  // namespace

std::vector<SpaceId> SpacesService::spaceIDs(ProcessContext& context, const DisplayInfo& display) {
    const auto list = readList(context);
    const PlistDictionary* entry = DisplaySpaces::entryFor(orEmpty(list), display.uuid);
    return entry ? DisplaySpaces::userDesktopIDs(*entry) : std::vector<SpaceId>{};
}

std::vector<SpaceId> SpacesService::missionControlSpaceIDs(ProcessContext& context, const DisplayInfo& display) {
    // The temporary pointer holds the list until the call returns, and the result is a separate
    // vector of ids.
    return missionControlSpaceIDs(readList(context).get(), display);
}

std::vector<SpaceId> SpacesService::missionControlSpaceIDs(const DisplaySpacesList* list, const DisplayInfo& display) {
    const PlistDictionary* entry = DisplaySpaces::entryFor(list ? *list : emptyList, display.uuid);
    return entry ? DisplaySpaces::allSpaceIDs(*entry) : std::vector<SpaceId>{};
}

std::map<SpaceId, int> SpacesService::desktopNumbers(ProcessContext& context) {
    // The list that was read stays alive to the end of this expression, which is long enough to
    // build the map.
    return DisplaySpaces::desktopNumbers(orEmpty(readList(context)));
}

std::optional<int> SpacesService::currentDesktopNumber(ProcessContext& context, const DisplayInfo& display) {
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current) return std::nullopt;
    // This number counts over all displays, unlike the index below. If the first display has three
    // Desktops, the second display's first one has number 4 but index 1.
    const auto numbers = desktopNumbers(context);
    auto found = numbers.find(*current);
    return found == numbers.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<int> SpacesService::currentDesktopIndex(ProcessContext& context, const DisplayInfo& display) {
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current) return std::nullopt;
    return spacesIndexIn(spaceIDs(context, display), current);
}

bool SpacesService::displaysHaveSeparateSpaces(ProcessContext& context) {
    // The sources are tried in order: the management mode, where 1 means separate, then the list's
    // identifiers, and last the workspace setting.
    if (const auto mode = context.skyLight().spaceManagementMode()) return *mode == 1;
    const auto identifiers = DisplaySpaces::identifiers(orEmpty(readList(context)));
    // A "Main" entry means the displays share their Spaces. An empty set of identifiers proves
    // nothing, so the question passes on to the workspace.
    if (!identifiers.empty())
        return std::find(identifiers.begin(), identifiers.end(), DisplaySpaces::sharedIdentifier) == identifiers.end();
    return context.host().workspace().screensHaveSeparateSpaces();
}

std::string SpacesService::describeDisplay(ProcessContext& context, const DisplayInfo& display) {
    const auto ids = spaceIDs(context, display);
    // The index is sought in the same ids whose count is printed, so both parts of "2/3" come from
    // one reading. With no ids the text ends in "?/0".
    const auto index = spacesIndexIn(ids, context.skyLight().managedDisplayCurrentSpace(display.uuid));
    return "display " + std::to_string(display.displayID) + " desktop " +
           (index ? std::to_string(*index) : std::string("?")) + "/" + std::to_string(ids.size());
}

std::string SpacesService::displaySummary(ProcessContext& context) {
    std::string out;
    for (const auto& display : DisplayInfo::all(context.displayModel())) {
        if (!out.empty()) out += ", ";
        out += describeDisplay(context, display);
    }
    return out;
}

}  // namespace kestrune
