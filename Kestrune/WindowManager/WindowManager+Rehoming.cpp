/*
 * Moves windows off desktops that no display lists any more and onto the desktops where they now
 * are. For each such canvas, windows that are gone are forgotten, and the others are matched to a
 * desktop through their spaces and inserted into its strip. Focus is recorded for all canvases
 * before the first move, and a cursor per target carries the insertion position from one window to
 * the next. A canvas is erased only once it is empty, so windows that couldn't be matched stay for
 * a later call.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Membership/DesktopOwnership.hpp"
#include "KestruneRules/Membership/SpaceBinning.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using Lists = std::vector<DesktopOwnership::DisplayDesktops>;

// Where each Space lies: the home display's own list wins over any other
// display that lists the same Space.
std::map<std::uint64_t, SpaceBinning::Bin> spaceBins(const Lists& lists, std::size_t home) {
    // Home entries overwrite and the others only fill free places, so the order of displays
    // doesn't matter for home. If display 0 lists space 7 at position 2 and home display 1 lists
    // it at 0, the bin is display 1, position 0.
    std::map<std::uint64_t, SpaceBinning::Bin> bins;
    for (std::size_t d = 0; d < lists.size(); ++d)
        for (std::size_t p = 0; p < lists[d].desktops.size(); ++p) {
            const SpaceBinning::Bin bin{static_cast<std::int64_t>(d), static_cast<std::int64_t>(p)};
            if (d == home)
                bins[lists[d].desktops[p]] = bin;
            else
                bins.emplace(lists[d].desktops[p], bin);
        }
    return bins;
}

// Counts tiled windows only, because focusedIndex is an index into that list and not into
// canvas.windows.
std::optional<std::size_t> tiledPosition(const Canvas& canvas, WindowNumber window) {
    const auto tiled = canvas.tiledWindows();
    for (std::size_t i = 0; i < tiled.size(); ++i)
        if (tiled[i]->windowID == window) return i;
    return std::nullopt;
}

}  // namespace

// Canvases without a focused window have no entry, which callers read as no focus to keep.
std::map<SpaceKey, WindowNumber> WindowManager::focusSnapshot(
    const std::map<SpaceKey, std::shared_ptr<Canvas>>& canvases) const {
    std::map<SpaceKey, WindowNumber> out;
    for (const auto& [key, canvas] : canvases)
        if (const auto focused = canvas->focusedWindow()) out[key] = focused->windowID;
    return out;
}

void WindowManager::rehomeMovedWindows() {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    Lists lists;
    lists.reserve(displays.size());
    for (const DisplayInfo& display : displays)
        lists.push_back({display.uuid, SpacesService::spaceIDs(context_, display)});
    const auto focusBefore = focusSnapshot(model.canvases);
    std::map<SpaceKey, std::int64_t> cursor;
    const double now = context_.host().processInfo().uptime();

    // Moves add canvases to the model and the end of each round may erase one, so the loop runs
    // over its own list. The shared pointers also keep a canvas alive after it leaves the model.
    std::vector<std::shared_ptr<Canvas>> snapshot;
    for (const auto& [key, canvas] : model.canvases) snapshot.push_back(canvas);
    for (const auto& old : snapshot) {
        if (old->key.spaceID == 0) continue;
        if (DesktopOwnership::resolve(old->key.spaceID, lists, std::nullopt) != DesktopOwnership::gone()) continue;
        const auto homeAt = std::find_if(displays.begin(), displays.end(),
                                         [&](const DisplayInfo& d) { return d.uuid == old->key.displayUUID; });
        // Falls back to the first display when the canvas's own display is no longer connected.
        const std::size_t home = homeAt == displays.end() ? 0 : static_cast<std::size_t>(homeAt - displays.begin());
        const std::optional<SpaceId> homeCurrent = context_.skyLight().managedDisplayCurrentSpace(displays[home].uuid);
        const auto bins = spaceBins(lists, home);

        // Iterates over a copy, as forgetting and moving both change old->windows. The membership
        // check skips a window that an earlier step already took out.
        for (const auto& window : std::vector(old->windows)) {
            const WindowNumber wid = window->windowID;
            if (!old->containsWindow(wid)) continue;
            if (rehomeFindsGone(*window)) {
                forgetRehomedWindow(window, *old, now);
                continue;
            }
            if (window->nativeFullscreenSuspended) continue;
            const auto spaces = context_.spaceMover().bridgedSpacesForWindow(wid);
            // Without an answer about its spaces, or without a matching desktop, the window stays
            // where it is rather than being placed by guess.
            if (!spaces) continue;
            const auto bin =
                SpaceBinning::bin(std::nullopt, *spaces, bins, static_cast<std::int64_t>(home), homeCurrent);
            if (!bin) continue;
            const auto d = static_cast<std::size_t>(bin->monitor);
            // The bin's numbers index both displays and lists, which works because lists was
            // filled in the order of displays.
            const SpaceKey target{displays[d].uuid, lists[d].desktops[static_cast<std::size_t>(bin->desktop)]};
            const auto focused = focusBefore.find(target);
            moveRehomedWindow(window, *old, displays, d, target,
                              focused == focusBefore.end() ? std::nullopt : std::optional(focused->second), cursor,
                              now);
        }

        if (!old->windows.empty()) continue;
        clearPendingArrangement(old->key);
        prewarm.prewarmOrderSources.erase(old->key);
        eraseCanvas(old->key);
    }
}

// A window is gone if its application has ended, if its number now belongs to another process, or
// if it is off screen and its element no longer answers as valid. Doubt favours keeping it: an
// unknown owner proves nothing, and only a definite off-screen answer leads to the accessibility
// read.
bool WindowManager::rehomeFindsGone(const ManagedWindow& window) {
    const auto app = context_.host().workspace().application(window.pid);
    if (!app || app->terminated) return true;
    if (const auto owner = windowOwnerPID(window.windowID); owner && *owner != window.pid) return true;
    if (windowIsOnscreen(window.windowID) != false) return false;
    AXClient& ax = context_.axClient();
    const auto bracket = ax.withTimeout(window.element);
    const AXClient::MinimizedState read = ax.minimizedState(window.element);
    // Both halves are needed, so an invalid read alone, without a definite false for minimized,
    // doesn't condemn the window.
    return !read.valid && read.minimized == false;
}

// The window reference must not point into canvas.windows, since the erase would shift or destroy
// what it refers to. The caller passes an element of its copied list. Focus is read before the
// erase and restored after it, so losing a neighbour doesn't shift it.
void WindowManager::forgetRehomedWindow(const std::shared_ptr<ManagedWindow>& window, Canvas& canvas, double now) {
    const WindowNumber wid = window->windowID;
    const auto focused = canvas.focusedWindow();
    const std::optional<WindowNumber> remembered =
        focused ? std::optional(focused->windowID) : std::nullopt;
    std::erase_if(canvas.windows, [&](const auto& each) { return each->windowID == wid; });
    forgetManagedWindow(window, canvas, now);
    canvas.refocusAfterRemoval(remembered);
}

void WindowManager::moveRehomedWindow(const std::shared_ptr<ManagedWindow>& window, Canvas& old,
                                      const std::vector<DisplayInfo>& displays, std::size_t displayIndex,
                                      const SpaceKey& targetKey, std::optional<WindowNumber> focusedID,
                                      std::map<SpaceKey, std::int64_t>& cursor, double now) {
    const WindowNumber wid = window->windowID;
    const DisplayInfo& display = displays[displayIndex];
    // A reference into the map stays valid when other canvases are added, so it can be used to the
    // end of the method.
    auto& target = model.canvases[targetKey];
    if (!target) target = std::make_shared<Canvas>(targetKey);
    // Worked out before the window leaves, while the old canvas's solo state is still untouched.
    // The stretch carries over only if the main axis is the same and a saved width exists to
    // return to.
    const bool keepSolo =
        old.soloStretched.count(wid) && old.lastAxis && *old.lastAxis == display.mainAxis && window->savedWidth;
    leaveOldCanvas(wid, old, display);
    window->resetPresenceEvidence();

    ReconcilePassContext context;
    context.canvas = target;
    context.display = display;
    context.displays = displays;
    context.spaceID = targetKey.spaceID;
    context.now = now;
    // The offset starts at 0 for a new target and is stored back after the insertion. If the first
    // window leaves it at 1, the next one for that desktop continues from 1.
    AdoptionCursor placing{focusedID, cursor[targetKey]};
    insertIntoStrip(window, true, context, placing);
    cursor[targetKey] = placing.siblingOffset;
    // Before a desktop's first visit the window is listed as retained; primeFirstVisit clears that
    // list.
    if (!target->firstReconciledAt) target->prewarmRetainedWindows.insert(wid);
    if (keepSolo) target->soloStretched.insert(wid);
    target->normalizeArrangement();
    // Inserting can shift positions, so the index is looked up again by window number: focus at 2
    // becomes 3 if the newcomer landed before it. If the focused window isn't tiled, the index is
    // left alone.
    if (focusedID)
        if (const auto at = tiledPosition(*target, *focusedID)) {
            target->focusedIndex = static_cast<std::int64_t>(*at);
            target->recordFocusSelection();
        }
}

}  // namespace kestrune
