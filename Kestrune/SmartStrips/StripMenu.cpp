/*
 * Describes the strip of a window for its menu and carries out what is chosen there. The state
 * carries closures that hold the manager and the canvas weakly; a choice comes back as lane,
 * display and space, and is checked against the present canvas, because the desktop may have
 * changed while the menu was open. Names and icons of Smart Strips are written to the
 * configuration file through one shared path, whereas the name of an ordinary strip lives on the
 * canvas and in the remembered window state. Refused edits end as a note on the display.
 */
#include "Kestrune/SmartStrips/StripMenu.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/SmartStrips/SmartStripEntry.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// A lane can still be named by a window or an open menu after it has left the order, so both entry
// points ask this first.
bool inOrder(const Canvas& canvas, const LaneID& lane) {
    return std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(), lane) != canvas.laneOrder.end();
}

std::string prefixed(std::string_view prefix, StripEditError error) {
    return std::string(prefix) + std::string(toString(error));
}

}  // namespace

// Looks at the raw entries of the configuration, which is a wider test than asking for a
// definition: an entry can be listed and still yield none. Entries without an id match no lane.
bool StripMenu::listedInFile(const LaneID& lane) const {
    const auto& list = manager_.context().configStore().config.smartStrips;
    return list && std::any_of(list->begin(), list->end(), [&](const SmartStripEntry& entry) {
               return entry.id && *entry.id == lane.raw;
           });
}

// Windows without a bundle identifier never match.
bool StripMenu::stripHoldsApp(const Canvas& canvas, const LaneID& lane, const std::string& bundleID) {
    const Canvas::WindowList windows = canvas.windowsInLane(lane);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const auto& window) { return window->app.bundleIdentifier == bundleID; });
}

// Gives nothing unless the window is tiled, visible and in a lane of a canvas that uses lanes, so
// a returned state refers to a strip that exists at that moment.
std::optional<StripMenuState> StripMenu::state(WindowNumber window) {
    if (manager_.tileHosting.tilingPaused) return std::nullopt;
    const auto located = manager_.locateWindow(window);
    if (!located || !located->window) return std::nullopt;
    const ManagedWindow& managed = *located->window;
    if (managed.isFloating() || managed.minimized || managed.hiddenByApp || managed.nativeFullscreenSuspended)
        return std::nullopt;
    if (!manager_.lanesAvailable(located->display)) return std::nullopt;
    const Canvas& canvas = *located->canvas;
    if (!canvas.lanesEnabled) return std::nullopt;
    const auto entry = canvas.laneOf.find(window);
    if (entry == canvas.laneOf.end() || !inOrder(canvas, entry->second)) return std::nullopt;
    const LaneID lane = entry->second;

    const LaneName::Tag tag = manager_.laneTag(lane, canvas);
    StripMenuState state;
    state.name = tag.name;
    state.storedName = tag.storedName;
    state.defaultName = tag.defaultName;
    if (const auto smart = manager_.smartStripDefinition(lane)) state.icon = smart->icon;
    for (const auto& member : canvas.windowsInLane(lane)) {
        // One entry is added per window, so an application with two windows in the strip is listed
        // twice. Without a localized name the identifier stands in for it.
        const auto& bundleID = member->app.bundleIdentifier;
        if (!bundleID) continue;
        state.apps.push_back({*bundleID, member->app.localizedName.value_or(*bundleID)});
    }
    state.preferredApp = managed.app.bundleIdentifier;
    // Asks the file, not the definition, so a strip whose entry yields no definition is not
    // offered for promotion a second time.
    state.canMakeSmart = !listedInFile(lane);

    // An open menu must not keep the manager alive; once it is gone, the closures do nothing.
    const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    state.willPresentModal = [weak] {
        if (const auto self = weak.lock())
            if (self->collaborators.willPresentModal) self->collaborators.willPresentModal();
    };
    // The canvas's key is read when the action fires, not when the menu is built, so a key that
    // changed in between is followed.
    state.perform = [weak, lane, held = std::weak_ptr<Canvas>(located->canvas)](const MinimapLaneAction& action) {
        const auto self = weak.lock();
        const auto canvas = held.lock();
        if (!self || !canvas) return;
        self->performStripMenuAction(action, lane, canvas->key.displayUUID, canvas->key.spaceID);
    };
    return state;
}

void StripMenu::perform(const MinimapLaneAction& action, const LaneID& lane, const std::string& displayUUID,
                        SpaceId spaceID) {
    if (manager_.tileHosting.tilingPaused) return;
    // The copied pointer keeps the canvas alive during the action, even if the action makes the
    // manager drop it from the map.
    const auto held = manager_.model.canvases.find(SpaceKey{displayUUID, spaceID});
    if (held == manager_.model.canvases.end() || !held->second) return;
    const std::shared_ptr<Canvas> canvas = held->second;
    if (!canvas->lanesEnabled || !inOrder(*canvas, lane)) return;
    ProcessContext& context = manager_.context();
    std::optional<DisplayInfo> display;
    for (const DisplayInfo& each : DisplayInfo::all(context.displayModel()))
        if (each.uuid == displayUUID) display = each;
    if (!display) return;

    // Opens a bracket that is closed after the switch with the value returned here. The cases
    // therefore leave with break; a return inside one would skip the closing call.
    const auto before = manager_.beginLayoutEdit();
    const bool labs = manager_.settings().labsSmartStripsEnabled();
    switch (action.kind) {
        case MinimapLaneAction::Kind::rename: rename(action.text, lane, *canvas, *display); break;
        case MinimapLaneAction::Kind::makeSmart:
            if (labs) makeSmart(action.text, action.app, lane, *canvas, *display);
            break;
        case MinimapLaneAction::Kind::changeIcon: {
            const auto& choices = SmartStripIcon::choices();
            // Only symbols from the fixed choices reach the file, and choosing the present icon
            // writes nothing.
            if (std::find(choices.begin(), choices.end(), action.text) == choices.end()) break;
            const auto smart = manager_.smartStripDefinition(lane);
            if (smart && smart->icon == action.text) break;
            if (const auto refusal = writeIcon(action.text, lane))
                manager_.showNote(prefixed("Could not change icon: ", *refusal), *display);
            else
                manager_.publishAllMinimaps();
            break;
        }
        case MinimapLaneAction::Kind::assignApp: {
            // The application may have left the strip since the menu was built, so its presence is
            // checked again; only a Smart Strip can have one assigned.
            if (!manager_.smartStripDefinition(lane) || !stripHoldsApp(*canvas, lane, action.text)) break;
            if (const auto refusal = manager_.assignApp(action.text, lane.raw, canvas->key))
                manager_.showNote(prefixed("Could not assign app: ", *refusal), *display);
            break;
        }
        // Passing the key sorts the desktop of this menu, not the one under the pointer.
        case MinimapLaneAction::Kind::sort: (void)manager_.sortThisDesktop(std::nullopt, canvas->key); break;
        case MinimapLaneAction::Kind::edit:
            if (!labs) break;
            if (const auto path = context.configStore().ensureFileURL())
                (void)context.host().workspace().openURL("file://" + *path);
            break;
    }
    manager_.endLayoutEdit(before);
}

void StripMenu::rename(const std::string& text, const LaneID& lane, Canvas& canvas, const DisplayInfo& display) {
    const auto smart = manager_.smartStripDefinition(lane);
    // With Labs on, a strip that is listed but has no definition is left alone: there is no Smart
    // Strip to rename, and a name on the canvas would stand beside the entry in the file.
    if (manager_.settings().labsSmartStripsEnabled() && !smart && listedInFile(lane)) return;
    const LaneName::Rename decided = LaneName::rename(text, manager_.laneTag(lane, canvas).name, smart.has_value());
    const auto* set = std::get_if<LaneName::Set>(&decided);
    if (!set) return;

    if (smart) {
        // A decision without a name clears the custom name of an ordinary strip; for a Smart Strip
        // it changes nothing.
        if (!set->name) return;
        if (const auto refusal = writeName(*set->name, lane))
            manager_.showNote(prefixed("Could not rename strip: ", *refusal), display);
        else
            manager_.publishAllMinimaps();
        return;
    }

    // Compares with the stored name, not the one displayed. A strip showing its default has none
    // stored, so clearing it again stops here without a save or a publish.
    const auto stored = canvas.laneNames.find(lane);
    const std::optional<std::string> current =
        stored == canvas.laneNames.end() ? std::nullopt : std::optional<std::string>(stored->second);
    if (current == set->name) return;
    if (set->name) {
        canvas.laneNames[lane] = *set->name;
        canvas.laneNameSources[lane] = LaneNameSource::user;
    } else {
        canvas.laneNames.erase(lane);
        canvas.laneNameSources.erase(lane);
    }

    // A board still pending for this desktop holds its own copy of the name. It gets the same name
    // and source, so that the two do not disagree; after a clear both are empty.
    auto& boards = manager_.refreshing.pendingLaneBoards;
    if (const auto board = boards.find(canvas.key); board != boards.end())
        for (LaneBoardRecord::Lane& record : board->second.lanes) {
            if (record.id != lane.raw) continue;
            record.name = set->name;
            const auto source = canvas.laneNameSources.find(lane);
            record.nameSource = source == canvas.laneNameSources.end()
                                    ? std::nullopt
                                    : std::optional<std::string>(std::string(toString(source->second)));
        }

    manager_.rememberWindowState(canvas);
    manager_.requestMinimapPublish(canvas, display, false, false);
}

// Promotion works through a window, so the first one of the chosen application stands for the
// strip. If the lane is gone, is already smart or holds no such window, the note at the end is
// shown.
void StripMenu::makeSmart(const std::string& name, const std::string& app, const LaneID& lane, Canvas& canvas,
                          const DisplayInfo& display) {
    if (inOrder(canvas, lane) && !manager_.smartStripDefinition(lane)) {
        for (const auto& window : canvas.windowsInLane(lane)) {
            if (window->app.bundleIdentifier != app) continue;
            const auto promoted = manager_.promoteStrip(window->windowID, name, app);
            if (const auto* refusal = std::get_if<StripEditError>(&promoted))
                manager_.showNote(prefixed("Could not make Smart Strip: ", *refusal), display);
            // Leaves after one attempt, whether it succeeded or not, so the loop does not go on
            // over a lane that the promotion may have changed.
            return;
        }
    }
    manager_.showNote(prefixed("Could not make Smart Strip: ", StripEditError::notInStrip), display);
}

std::optional<StripEditError> StripMenu::writeName(const std::string& name, const LaneID& lane) {
    // The lambda captures nothing, as it has to convert to a plain function pointer; the value
    // travels as an argument.
    return writeField(lane, [](SmartStripEntry& entry, const std::string& value) { entry.name = value; }, name);
}

std::optional<StripEditError> StripMenu::writeIcon(const std::string& symbol, const LaneID& lane) {
    return writeField(lane, [](SmartStripEntry& entry, const std::string& value) { entry.icon = value; }, symbol);
}

// Returns nothing on success, which includes a value that was already there. The checks run from
// what is in memory to what is on disk, and the file is written only after all have passed.
std::optional<StripEditError> StripMenu::writeField(const LaneID& lane,
                                                    void (*change)(SmartStripEntry&, const std::string&),
                                                    const std::string& value) {
    ConfigStore& store = manager_.context().configStore();
    // The file has this key in a form that was not understood, and saving the list would overwrite
    // it.
    if (store.isUnknownKey({"smart-strips"})) return StripEditError::unrecognizedValue;
    const auto& list = store.config.smartStrips;
    if (!list || list->empty()) return StripEditError::notInStrip;
    const auto found = std::find_if(list->begin(), list->end(),
                                    [&](const SmartStripEntry& entry) { return entry.id && *entry.id == lane.raw; });
    if (found == list->end()) return StripEditError::notInStrip;
    // The entry exists but gives no usable strip, so it is reported differently from a lane that
    // is not listed.
    if (!manager_.smartStripDefinition(lane)) return StripEditError::unrecognizedValue;
    SmartStripEntry changed = *found;
    change(changed, value);
    if (changed == *found) return std::nullopt;
    // The file may have been edited by hand since it was loaded; if it cannot be parsed now, it is
    // not overwritten.
    if (store.onDiskUnparseable()) return StripEditError::writeFailed;
    // The change goes into a copy, so a failed save leaves the loaded configuration as it was. The
    // iterator belongs to the original list, so its offset picks the entry in the copy: the third
    // entry has offset 2.
    KestruneConfig edited = store.config;
    (*edited.smartStrips)[static_cast<std::size_t>(found - list->begin())] = std::move(changed);
    if (!store.persist(edited)) return StripEditError::writeFailed;
    // Announced only after a successful save.
    store.scheduleSettingsChanged();
    return std::nullopt;
}

}  // namespace kestrune
