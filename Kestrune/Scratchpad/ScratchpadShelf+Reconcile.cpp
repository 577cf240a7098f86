/*
 * Checks each member against the window list, its application and its accessibility element, then
 * drops it, returns it to a Desktop or keeps it with fresh flags. The steps after that pass work
 * from those flags and the corrected membership to settle hiding, clipping, occlusion, attachment
 * and focus, so their order counts. The toggle command and the switching off both ask for a sync
 * before they look at the shelf, because a sync can empty it. Commands, minimap, menu list and
 * dump share the one Scratchpad state and its canvas.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/Store/ScratchpadLifecycle.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Commands/ScratchpadCommandRouting.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <string>

// Keeping the shelf true to the window server and the applications (members
// whose windows went, or that were minimised or hidden by their application),
// its three commands, their refusal while the Labs switch is off, the switch
// itself, the minimap's pill, the menus' list and a developer dump. A read
// that fails is unknown and keeps a member.

namespace kestrune {

namespace {

constexpr const char* hideWhenEmptyKey = "minimap.hide-scratchpad-when-empty";

std::string flagText(bool value) { return value ? "true" : "false"; }

// An unknown list prints as "nil" and an empty one as "[]", so a failed read can be told from a
// window on no Space. The values 3 and 7 give "[3, 7]".
std::string spacesText(const std::optional<std::vector<SpaceId>>& spaces) {
    if (!spaces) return "nil";
    std::string text = "[";
    for (std::size_t i = 0; i < spaces->size(); ++i) text += (i ? ", " : "") + std::to_string((*spaces)[i]);
    return text + "]";
}

std::string pointText(const Point& point) { return logNumberText(point.x) + "," + logNumberText(point.y); }

}  // namespace

// Reconciles in two halves: first each member's fate and flags, then the window server state that
// follows from them. The changed flag collects whether the first half altered anything, and only
// then is a visible shelf laid out again.
void ScratchpadShelf::syncScratchpad() {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    Workspace& workspace = context.host().workspace();
    Logger& logger = context.logger();
    bool changed = false;

    // A copy, because dropping or returning a member replaces the live map while this loop runs.
    const Scratchpad::Members members = pad.members();
    for (const auto& [window, member] : members) {
        // The copy can go stale as the loop proceeds, so the live map is asked again before
        // anything is done for the window.
        if (!pad.isMember(window)) continue;
        const auto record = shelfRecord(window);
        if (!record) continue;
        // An application the workspace no longer knows counts as terminated. Its accessibility
        // element is then not read, and minimized and live both stay unknown.
        const auto app = workspace.application(record->pid);
        const bool terminated = !app || app->terminated;
        std::optional<bool> minimized;
        std::optional<bool> live;
        if (!terminated) {
            // One read feeds two answers: a valid state gives the minimised flag, and elementLive
            // turns the same state into alive, gone or unknown.
            const AXClient::MinimizedState state = readMinimized(*record);
            if (state.valid) minimized = state.minimized;
            live = elementLive(state);
        }
        // An empty optional means the window list gave no answer, which is different from false,
        // the answer that the window is not listed.
        const std::optional<bool> listed = manager_.windowIsOnscreen(window);
        switch (ScratchpadLifecycle::memberDisposition(listed, terminated, minimized, live)) {
            case ScratchpadLifecycle::MemberDisposition::remove: {
                logger.log(LogLevel::info,
                           "scratchpad: member gone wid=" + std::to_string(window) + " '" + record->lastKnownTitle + "'");
                // Observer and preview state go while the record is at hand. The record is a
                // shared pointer held by this turn of the loop, so it survives the removal from
                // the canvas below.
                manager_.observers().dropObservedWindow(window);
                manager_.discardWindowPreviewState(*record);
                bool released = false;
                // With the application ended or the element gone there is no window to bring
                // along, so the release gets no primary. For other removals, or when no display or
                // current Desktop is found, released stays false and the container is kept for
                // cleanup.
                if (terminated || live == false)
                    if (const auto display = pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID)
                                                             : std::nullopt)
                        if (const auto desktop = context.skyLight().managedDisplayCurrentSpace(display->uuid))
                            released = releaseScratchpadContainer(member.space, member.name, *desktop, std::nullopt);
                // Still recorded, so that the orphan cleanup hands back what it may hold.
                if (!released) pad.leftForCleanup.insert(member.name);
                // Comes after the release, which finds members by their Space to restore
                // occlusion, and after the cleanup entry, so the name is already noted when
                // forgetting writes the ledger.
                forgetScratchpadMember(window);
                changed = true;
                break;
            }
            case ScratchpadLifecycle::MemberDisposition::returnToDesktop:
                record->minimized = true;
                // The call stands on the left of the || on purpose: with changed first, a pass
                // that had already changed something would skip the return altogether.
                changed = returnMinimizedFromScratchpad(record, member.space, member.name) || changed;
                break;
            case ScratchpadLifecycle::MemberDisposition::keep:
                // A changed hidden or minimised flag also clears the window's capture attempts, so
                // earlier attempts do not count against it in its new state.
                if (app && app->hidden != record->hiddenByApp) {
                    record->hiddenByApp = app->hidden;
                    pad.captureAttempts.erase(window);
                    changed = true;
                }
                // An unknown minimised state leaves the recorded flag alone; only a definite
                // answer that differs is taken over.
                if (minimized && *minimized != record->minimized) {
                    record->minimized = *minimized;
                    pad.captureAttempts.erase(window);
                    changed = true;
                }
                break;
        }
    }

    // While a slide is running the members are left to it, even if the shelf already counts as not
    // visible.
    if (!pad.visible() && !pad.slideTimer) hideScratchpadMembers();
    const auto display =
        pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    // Copied after the member pass, so windows dropped or returned above are no longer in it, and
    // the loops below do not depend on the live list staying unchanged.
    const auto windows = pad.canvas->windows;
    if (pad.visible() && display)
        for (const auto& window : windows)
            if (window->parked)
                if (const auto member = pad.members().find(window->windowID); member != pad.members().end())
                    hideScratchpadMember(*window, member->second.space, *display);
    // Minimised and application-hidden members stay on the shelf but should show nothing, so their
    // containers are hidden whether or not the shelf is visible.
    for (const auto& window : windows) {
        if (!window->hiddenByApp && !window->minimized) continue;
        const auto member = pad.members().find(window->windowID);
        if (member == pad.members().end()) continue;
        (void)hideScratchpadContainer(window->windowID, member->second.space);
        // The clip comes off only once the container is on record as hidden. The set is consulted
        // instead of the call's result, which is discarded.
        if (pad.hiddenContainers.count(window->windowID))
            (void)unpinScratchpadContainer(window->windowID, member->second.space, true);
    }
    for (const auto& window : windows) {
        if (!pad.occlusionMuted.count(window->windowID)) continue;
        // Occlusion stays muted only while compatibility is on and the window is out of view. With
        // it on, a parked window on a visible shelf stays muted, while an unparked one there is
        // restored.
        if (!computerUseCompatibility() || (pad.visible() && !window->parked))
            (void)restoreScratchpadOcclusion(window->windowID);
    }
    if (!pad.visible()) return;

    const bool attachedAll = attachScratchpadToDesktop();
    // Focus owed from earlier is handed over only when every attachment succeeded. Otherwise the
    // flag stays set and a later sync tries again.
    if (attachedAll && pad.handBackOwed) {
        pad.handBackOwed = false;
        syncScratchpadFocus(nullptr);
    }
    // The layout runs even when an attachment failed, but focus does not: a member that is not
    // attached to the Desktop may not be there to receive it.
    if (changed && pad.visible() && display) {
        layoutScratchpad(*display);
        if (attachedAll) syncScratchpadFocus(nullptr);
    }
}

// For moving and toggling, the result tells whether the action worked, not merely whether the
// command was recognised. False therefore covers unknown commands, missing focus and failed moves
// alike.
bool ScratchpadShelf::handleScratchpadCommand(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    switch (command.kind()) {
        case K::cycleScratchpadBackdrop: cycleScratchpadBackdropOpacity(); return true;
        case K::moveToScratchpad: {
            if (!containerPrimitivesAvailable()) return false;
            const auto focus = manager_.confirmCommandFocus();
            if (!focus) return false;
            // One command serves both directions: a focused member goes back to the Desktop, and a
            // focused window outside the shelf is sent to it.
            return pad().isMember(focus->windowID) ? returnFromScratchpad(focus->windowID)
                                                   : sendToScratchpad(focus->windowID);
        }
        case K::toggleScratchpad: {
            if (!manager_.settings().labsScratchpadEnabled()) return false;
            // Must precede the visibility test. If the only member has closed, forgetting it
            // clears the visible flag, and the toggle then takes the showing branch instead of
            // hiding an empty shelf.
            manager_.syncScratchpad();
            if (pad().visible()) {
                hideScratchpad(true, true);
                return true;
            }
            const auto display = DisplayInfo::underPointer(manager_.context().displayModel());
            return display && showScratchpad(*display, nullptr);
        }
        default: return false;
    }
}

// True means the command was refused and has been dealt with; false means there is no objection
// and the caller may carry on.
bool ScratchpadShelf::refuseScratchpadCommand(const CommandIdentity& command, CommandOrigin origin) {
    const auto refusal = ScratchpadCommandRouting::refusal(command, manager_.settings().labsScratchpadEnabled());
    if (!refusal) return false;
    ProcessContext& context = manager_.context();
    manager_.notes.lastActionNote = *refusal;
    context.logger().log(LogLevel::info, *refusal);
    // A command-line caller reads the refusal from its reply instead.
    if (origin != CommandOrigin::cli)
        if (const auto display = DisplayInfo::underPointer(context.displayModel()))
            manager_.showNotePanel(*refusal, *display);
    return true;
}

// Switching off writes the setting last. Either early false leaves it on, though windows returned
// by then stay on their Desktop, so a further attempt deals only with the rest.
bool ScratchpadShelf::setLabsScratchpad(bool on) {
    Scratchpad& pad = this->pad();
    if (!on) {
        manager_.syncScratchpad();
        if (!returnAllFromScratchpad()) return false;
        manager_.adoptOrphanTileHosts(false);
        // Even with every window back, a hand-back still pending among the orphaned hosts stops
        // the switch-off.
        if (manager_.scratchpadHandBack.scratchpadHandBackPending) return false;
        if (pad.visible() || pad.slideTimer) hideScratchpad(pad.visible(), false);
        // Neither a stored slide completion nor an overview hold may outlive the switch-off and
        // act on the shelf after it is turned on again.
        pad.slideCompletion = nullptr;
        pad.heldForOverview = false;
    }
    manager_.settings().defaults()->setBool("labsScratchpadEnabled", on);
    refreshMinimapScratchpad();
    return true;
}

// An empty optional takes the shelf's state off the minimap. A hidden shelf with three members
// passes a count of 3 and a visible flag of false.
void ScratchpadShelf::refreshMinimapScratchpad() {
    const auto& minimap = manager_.collaborators.minimap;
    if (!manager_.settings().labsScratchpadEnabled()) {
        if (minimap) minimap->setScratchpadState(std::nullopt);
        return;
    }
    // Done before the minimap check, since the backdrop's appearance has to follow the settings
    // even when there is no minimap.
    applyScratchpadBackdropAppearance();
    if (!minimap) return;
    const Scratchpad& pad = this->pad();
    minimap->setScratchpadState(MinimapScratchpad{static_cast<std::int64_t>(pad.members().size()), pad.visible(),
                                                  manager_.settings().boolSetting(hideWhenEmptyKey, false)});
}

std::vector<WindowMenuItem> ScratchpadShelf::scratchpadWindowItems() const {
    std::vector<WindowMenuItem> items;
    for (const auto& window : pad().canvas->windows) {
        const auto& name = window->app.localizedName;
        // A missing and an empty application name both fall back to "App", so no menu entry lacks
        // an application label.
        items.push_back(WindowMenuItem{window->windowID, name && !name->empty() ? *name : "App",
                                       window->app.bundleIdentifier, window->lastKnownTitle, window->isFloating(),
                                       false});
    }
    return items;
}

// Each row sets what the shelf believes (space, written, parked, float) beside what is read back
// (spaces, t, ax, onscreen, bounds), so a mismatch shows up within one line. A Space printed as 0
// was not recorded or could not be read.
void ScratchpadShelf::scratchpadDump() {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    Logger& logger = context.logger();
    std::optional<SpaceId> current;
    if (pad.displayUUID) current = context.skyLight().managedDisplayCurrentSpace(*pad.displayUUID);
    std::string attached = "{";
    for (const auto& [window, space] : pad.attached)
        attached += (attached.size() > 1 ? ", " : "") + std::to_string(window) + ": " + std::to_string(space);
    attached += "}";
    logger.log(LogLevel::info, "scratchpad dump: visible=" + flagText(pad.visible()) +
                                   " slideDY=" + logNumberText(pad.slideDY) + " timer=" + flagText(pad.slideTimer.has_value()) +
                                   " current=" + std::to_string(current.value_or(0)) + " attached=" + attached);
    Panels& panels = context.host().panels();
    if (pad.backdrop) {
        const WindowNumber panel = panels.windowNumber(pad.backdrop->panel);
        logger.log(LogLevel::info, "scratchpad dump: backdrop wid=" + std::to_string(panel) +
                                       " space=" + std::to_string(pad.backdrop->space.value_or(0)) +
                                       " spaces=" + spacesText(mover.bridgedSpacesForWindow(panel)) +
                                       " alpha=" + logNumberText(panels.alpha(pad.backdrop->panel)));
    }
    // Fetched once for all rows, so that their on-screen flags and bounds come from the same
    // reading.
    const auto list = context.host().graphics().windowList(windowListOption::all, 0);
    for (const auto& window : pad.canvas->windows) {
        const WindowNumber id = window->windowID;
        const auto member = pad.members().find(id);
        const SpaceId space = member == pad.members().end() ? 0 : member->second.space;
        std::string transform = "nil";
        if (space != 0)
            if (const auto t = mover.spaceTransform(space)) transform = pointText(Point{t->tx, t->ty});
        const auto written = pad.written.find(id);
        const auto frame = context.axClient().readFrame(window->element);
        // A dash means the list had no entry or no usable field for the window; "false" is printed
        // only when the list says so.
        std::string onscreen = "-", bounds = "-";
        if (const auto entry = WindowServerWindowQueries::entryFor(list, id); entry && *entry) {
            if (const PlistValue* value = windowListFields::field(**entry, "kCGWindowIsOnscreen"))
                if (const bool* on = value->asBool()) onscreen = flagText(*on);
            if (const auto rect = windowListFields::finiteBounds(**entry)) bounds = frameText(*rect);
        }
        logger.log(LogLevel::info,
                   "scratchpad dump: wid=" + std::to_string(id) + " space=" + std::to_string(space) +
                       " spaces=" + spacesText(mover.bridgedSpacesForWindow(id)) + " t=" + transform +
                       " written=" + (written == pad.written.end() ? std::string("nil") : pointText(written->second)) +
                       " parked=" + flagText(window->parked) + " float=" + flagText(window->isFloating()) +
                       " ax=" + (frame ? frameText(*frame) : std::string("nil")) + " onscreen=" + onscreen +
                       " bounds=" + bounds);
    }
}

}  // namespace kestrune
