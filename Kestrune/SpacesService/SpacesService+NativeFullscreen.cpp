/*
 * Finds a display's native full-screen Spaces with their windows and owning apps, and answers
 * ownership and layout questions from the same server list. Space ids come from the display's
 * entry, and members come from matching each Space's window numbers against the system window
 * list. Results are stored per display UUID in the context's service, and a reading that fails
 * falls back to what was stored before. The complete flag tells callers whether an absent app may
 * be taken as truly absent.
 */
#include "Kestrune/SpacesService/DisplaySpaces.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>
#include <set>

namespace kestrune {

namespace {

const PlistValue* fullscreenMember(const PlistDictionary& dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// An unsigned value above INT64_MAX gives none, since it has no signed equivalent.
std::optional<std::int64_t> fullscreenInteger(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (const auto* n = value->asInteger()) return *n;
    if (const auto* n = value->asUnsigned(); n && *n <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(*n);
    return std::nullopt;
}

std::optional<WindowNumber> windowNumberOf(const PlistDictionary& entry) {
    auto n = fullscreenInteger(fullscreenMember(entry, "kCGWindowNumber"));
    // The range is tested before the cast, so a number such as 4294967296 is refused and not cut
    // down to another window's number.
    if (!n || *n < 0 || *n > UINT32_MAX) return std::nullopt;
    return static_cast<WindowNumber>(*n);
}

// Works on a copy of the stored records: the current mark is set afresh, members are marked as not
// known, and the stored list stays as it was. The answer's complete flag keeps its default of
// false, also when nothing was stored.
SpacesService::NativeFullscreenDestinations fallbackList(ProcessContext& context, const std::string& uuid,
                                                         std::optional<SpaceId> current) {
    SpacesService::NativeFullscreenDestinations out;
    auto& stored = context.spacesService().lastNativeFullscreenDestinations;
    if (auto found = stored.find(uuid); found != stored.end()) out.destinations = found->second;
    for (auto& record : out.destinations) {
        record.isCurrent = current && *current == record.id;
        record.membersKnown = false;
    }
    return out;
}

}  // namespace

SpacesService::NativeFullscreenDestinations SpacesService::nativeFullscreenDestinations(ProcessContext& context,
                                                                                     const DisplayInfo& display) {
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    const auto list = context.skyLight().managedDisplaySpaces();
    // The entry and its Spaces point into the list, so the list has to be held until the last use
    // of them.
    const PlistDictionary* entry = list ? DisplaySpaces::entryFor(*list, display.uuid) : nullptr;
    const PlistArray* spaces = entry ? DisplaySpaces::spaces(*entry) : nullptr;
    if (!spaces) return fallbackList(context, display.uuid, current);

    std::vector<SpaceId> fullscreen;
    for (const auto& value : *spaces) {
        const auto* space = value.asDictionary();
        const auto type = space ? DisplaySpaces::rawType(*space) : std::nullopt;
        const auto id = space ? DisplaySpaces::spaceID(*space) : std::nullopt;
        // One Space without an id, or of a type other than 0, 2 or 4, discards the whole reading.
        // Nothing has been stored at this point, so the last list survives for the fallback.
        if (!type || (*type != 0 && *type != 2 && *type != 4) || !id) return fallbackList(context, display.uuid, current);
        if (*type == 4) fullscreen.push_back(*id);
    }
    auto& stored = context.spacesService().lastNativeFullscreenDestinations;
    if (fullscreen.empty()) {
        // No full-screen Spaces is a definite answer. Storing it keeps a later fallback from
        // bringing back Spaces that are gone.
        stored[display.uuid] = {};
        return NativeFullscreenDestinations{{}, true};
    }

    const auto windowList = context.host().graphics().windowList(windowListOption::all, 0);
    const PlistArray* entries = windowList ? windowList->asArray() : nullptr;
    // Collects window numbers of any layer and owner, because the completeness test below compares
    // unfiltered sets.
    std::set<WindowNumber> listed;
    if (entries)
        for (const auto& value : *entries)
            if (const auto* window = value.asDictionary())
                if (auto number = windowNumberOf(*window)) listed.insert(*number);
    bool complete = entries != nullptr;

    Workspace& workspace = context.host().workspace();
    // Must be looked up before the new records are stored at the end, as the loop copies old
    // members through it.
    const auto previous = stored.find(display.uuid);
    std::vector<NativeFullscreenDestination> built;
    for (SpaceId id : fullscreen) {
        NativeFullscreenDestination record;
        record.id = id;
        const auto onSpace = context.skyLight().windowsOnSpace(id, true);
        if (onSpace && entries) {
            const std::set<WindowNumber> members(onSpace->begin(), onSpace->end());
            // Walking the window list, not the Space's own window numbers, is what gives the
            // records window-list order.
            for (const auto& value : *entries) {
                const auto* window = value.asDictionary();
                const auto number = window ? windowNumberOf(*window) : std::nullopt;
                if (!number || !members.count(*number)) continue;
                const PlistValue* layer = fullscreenMember(*window, "kCGWindowLayer");
                if (!layer || !layer->asInteger() || *layer->asInteger() != 0) continue;
                const auto owner = fullscreenInteger(fullscreenMember(*window, "kCGWindowOwnerPID"));
                // The process id is checked against the 32-bit range before it is narrowed for the
                // lookup.
                if (!owner || *owner < INT32_MIN || *owner > INT32_MAX) continue;
                const auto app = workspace.application(static_cast<Pid>(*owner));
                // Windows whose owner is not found or is not a regular application are left out of
                // the record, though they still count in the completeness test.
                if (!app || app->policy != ActivationPolicy::regular) continue;
                record.windows.push_back(*number);
                if (std::none_of(record.apps.begin(), record.apps.end(),
                                 [&](const RunningApp& known) { return known.pid == app->pid; }))
                    record.apps.push_back(*app);
            }
            // Completeness needs at least one kept window and every window of the Space present in
            // the window list. If the Space holds 10 and 11 but the list has only 10, the answer
            // is incomplete, yet the members count as known.
            if (complete)
                complete = !record.windows.empty() &&
                           std::all_of(onSpace->begin(), onSpace->end(),
                                       [&](WindowNumber w) { return listed.count(w) != 0; });
            record.membersKnown = true;
        } else if (previous != stored.end()) {
            // When the members could not be read, the last stored ones for the same id are carried
            // over and membersKnown stays false. A Space with no earlier record gets empty lists.
            for (const auto& old : previous->second)
                if (old.id == id) {
                    record.windows = old.windows;
                    record.apps = old.apps;
                }
        }
        record.isCurrent = current && *current == id;
        built.push_back(std::move(record));
    }
    // Needed beside complete, which a Space whose windows could not be read does not lower when
    // the window list itself was read.
    const bool allKnown = std::all_of(built.begin(), built.end(), [](const auto& r) { return r.membersKnown; });
    // Stores a copy, and has to come before the records are moved into the result.
    stored[display.uuid] = built;
    return NativeFullscreenDestinations{std::move(built), complete && allKnown};
}

std::optional<bool> SpacesService::ownsNativeFullscreenSpace(ProcessContext& context, Pid pid,
                                                             const std::vector<DisplayInfo>& displays) {
    // With no displays to look at, the loop would end in a false that nothing supports.
    if (displays.empty()) return std::nullopt;
    bool everyComplete = true;
    for (const auto& display : displays) {
        const auto answer = nativeFullscreenDestinations(context, display);
        for (const auto& record : answer.destinations)
            for (const auto& app : record.apps)
                if (app.pid == pid) return true;
        everyComplete = everyComplete && answer.complete;
    }
    // False needs a complete answer from all the displays; one incomplete display turns a miss
    // into none.
    if (everyComplete) return false;
    return std::nullopt;
}

std::string SpacesService::topologySignature(ProcessContext& context) {
    const auto list = context.skyLight().managedDisplaySpaces();
    if (!list) return "";
    std::string out;
    for (const auto& entry : *list) {
        const std::string* identifier = DisplaySpaces::identifier(entry);
        const PlistArray* spaces = DisplaySpaces::spaces(entry);
        if (!identifier || !spaces) continue;
        std::string ids;
        for (const auto& value : *spaces) {
            const auto* space = value.asDictionary();
            const auto type = space ? DisplaySpaces::rawType(*space) : std::nullopt;
            const auto id = space ? DisplaySpaces::spaceID(*space) : std::nullopt;
            // Unlike the destination reading, an unsuitable Space is just skipped here: types 0, 2
            // and 4 with ids 1, 2 and 3 give "1,3".
            if (!type || (*type != 0 && *type != 4) || !id) continue;
            if (!ids.empty()) ids += ",";
            ids += std::to_string(*id);
        }
        // An entry with no counted Spaces adds nothing, not even its identifier.
        if (ids.empty()) continue;
        if (!out.empty()) out += "|";
        out += *identifier + ":" + ids;
    }
    return out;
}

}  // namespace kestrune
