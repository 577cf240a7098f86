/*
 * Answers questions about the shown switcher and acts on its windows for callers outside it.
 * quickJumpDesktopKey names the desktop under the cursor, spatialJumpMap labels the windows of one
 * desktop, and quickJumpSelect checks a picked window again before it passes it on as a click. The
 * remaining methods refresh the snapshot first, so that they work on model.targets as it stands at
 * the call. Of these, the float dump needs a visible float switcher, while match and select do not
 * look at visibility.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <string>

// What reaches into the switcher from outside: the global quick jump over a
// shown switcher (the desktop its cursor is on, a label map of that
// desktop's windows, and the commit of a picked label), and the command
// bridge's float-switcher dump, query match and select by window number,
// which report only through the log.

namespace kestrune {
namespace {

// The window number is tried first; an item with neither a window nor a Space prints as
// desktop(0).
std::string hookItemDescription(const std::optional<SwitcherItemID>& item) {
    if (!item) return "none";
    if (const auto window = item->windowID()) return "window(" + std::to_string(*window) + ")";
    return "desktop(" + std::to_string(item->spaceID().value_or(0)) + ")";
}

}  // namespace

// Returns none when the switcher is hidden or has no selection. A selected desktop is looked up
// among the listed ones to learn its display, and a selected window goes through the steps below.
std::optional<SpaceKey> SwitcherController::quickJumpDesktopKey() const {
    if (!visible || !model.selectedID()) return std::nullopt;
    const SwitcherItemID item = *model.selectedID();
    if (const auto space = item.spaceID()) {
        for (const SwitcherDesktopTarget& desktop : model.desktopTargets)
            if (desktop.spaceID == *space) return SpaceKey{desktop.display.uuid, *space};
        // The selected desktop is no longer listed, so no display can be paired with its Space.
        return std::nullopt;
    }
    const auto target = model.target(*item.windowID());
    if (!target) return std::nullopt;
    // The window's own Space comes first. Without one, an ordinary window is placed on the desktop
    // that tiles it, and a utility window on the Space its display currently shows.
    if (target->spaceID) return SpaceKey{target->display.uuid, *target->spaceID};
    if (!target->window.isUtility) return canvasHome ? canvasHome(target->window.windowID) : std::nullopt;
    if (!context_) return std::nullopt;
    const auto current = context_->skyLight().managedDisplayCurrentSpace(target->display.uuid);
    if (!current) return std::nullopt;
    return SpaceKey{target->display.uuid, *current};
}

// Returns none rather than an empty map when no window passes. An unset quickJumpTargetIsValid
// rejects each window, so nothing is labelled without a check. Each entry carries its own validity
// test and select action, to be run after this call has returned.
std::optional<QuickJumpSnapshot> SwitcherController::spatialJumpMap(const std::string& displayUUID, SpaceId space,
                                                                    const std::set<int>& available) {
    if (!visible) return std::nullopt;
    QuickJumpSnapshot snapshot;
    std::vector<std::uint32_t> kept;
    for (const SwitcherTarget& target : model.targets) {
        if (target.display.uuid != displayUUID || target.spaceID != std::optional(space)) continue;
        if (!quickJumpTargetIsValid || !quickJumpTargetIsValid(target)) continue;
        const WindowNumber window = target.window.windowID;
        // A number listed twice: the first target wins.
        if (snapshot.targets.contains(window)) continue;
        // kept holds the windows in the order of model.targets, and that order is what the label
        // map is built from.
        kept.push_back(window);
        snapshot.targets.emplace(window, QuickJumpTarget{target.window.title.empty() ? target.window.appName
                                                                                    : target.window.title,
                                                         quickJumpEntryValid(target, displayUUID, space),
                                                         quickJumpEntrySelect(window, displayUUID, space)});
    }
    if (kept.empty()) return std::nullopt;
    // No lanes are given; the windows are passed as auxiliary ones, the second argument, so the
    // labels do not follow lane rows.
    snapshot.map = SpatialJump::map({}, kept, available);
    snapshot.key = SpaceKey{displayUUID, space};
    snapshot.validContext = quickJumpMapActive();
    return snapshot;
}

// The window must still be listed on the given display and pass the validity check; otherwise the
// call does nothing. What is left to settle is whether it belongs to the given Space.
void SwitcherController::quickJumpSelect(WindowNumber window, const std::string& displayUUID, SpaceId space) {
    if (!visible) return;
    const auto target = model.target(window);
    if (!target || target->display.uuid != displayUUID) return;
    if (!quickJumpTargetIsValid || !quickJumpTargetIsValid(*target)) return;
    // A window whose target names another Space, or none, still counts if the given Space is a
    // user one and is the window's tiling home. Full-screen windows get no such second chance.
    bool commit = target->spaceID == std::optional(space);
    if (!commit && !target->isFullscreen && context_ &&
        context_->skyLight().spaceType(space) == std::optional(SpaceType::user) && canvasHome)
        if (const auto home = canvasHome(window)) commit = home->spaceID == space;
    // A utility window is accepted whatever Space was asked for.
    if (!commit) commit = target->window.isUtility;
    if (commit) clickSelectWindow(window);
}

// Logs "inactive" unless a float switcher is on screen; otherwise lists the window numbers in
// target order, separated by commas, with the current selection.
void SwitcherController::floatSwitcherDump() {
    if (!context_) return;
    Logger& logger = context_->logger();
    if (!visible || !floatScope) {
        logger.log(LogLevel::info, "floatSwitcher inactive");
        return;
    }
    refreshSnapshot(true);
    // A query of white space alone does not count as a filter, so the whole list is logged.
    const bool filtered = !WhiteSpace::trimmed(model.query()).empty();
    std::string ids;
    for (const SwitcherTarget& target : model.targets) {
        const WindowNumber window = target.window.windowID;
        if (filtered && !model.highlighted().contains(SwitcherItemID::window(window))) continue;
        if (!ids.empty()) ids += ",";
        ids += std::to_string(window);
    }
    logger.log(LogLevel::info, "floatSwitcher ids=[" + ids + "] selected=" + hookItemDescription(model.selectedID()));
}

// An explicit mode overrides the stored search mode for this one call. The model's own query and
// highlights are not written here.
void SwitcherController::switcherMatch(const std::string& query, std::optional<SwitcherSearch::Mode> mode) {
    refreshSnapshot(false);
    if (!context_) return;
    Host& host = context_->host();
    const SwitcherSearch::Mode used =
        mode.value_or(Settings(context_->sharedConfigStore(), host.defaults().userDefaults().standard()).switcherSearchMode());
    // A reference into the model, taken after the refresh; the ranking below works with indices
    // into this vector, so it must not be rebuilt before the list is written.
    const std::vector<SwitcherTarget>& targets = model.targets;
    const auto fields = [&](std::int64_t i) {
        const SwitcherWindow& window = targets[static_cast<std::size_t>(i)].window;
        return std::vector<std::string>{window.appName, window.title};
    };
    const std::vector<std::int64_t> ranked = SwitcherSearch::ranked(
        query, used, static_cast<std::int64_t>(targets.size()), fields, host.processInfo().locale());
    std::string list;
    for (const std::int64_t i : ranked) {
        const SwitcherWindow& window = targets[static_cast<std::size_t>(i)].window;
        if (!list.empty()) list += ", ";
        list += oneLineTitle(window.appName) + "#" + std::to_string(window.windowID);
    }
    context_->logger().log(LogLevel::info, "switcherMatch '" + oneLineTitle(query) + "' n=" +
                                               std::to_string(ranked.size()) + " \u2192 [" + list + "]");
}

// Commits the first target with this number and returns true, or logs a warning and returns false
// when none is listed. Unlike finishWindowCommit it does not hide the switcher and does not branch
// on the presentation.
bool SwitcherController::switcherSelect(WindowNumber window) {
    refreshSnapshot(false);
    for (const SwitcherTarget& target : model.targets) {
        if (target.window.windowID != window) continue;
        if (context_)
            context_->logger().log(
                LogLevel::info, "switcherSelect: committing wid " + std::to_string(window) + " '" +
                                    oneLineTitle(target.window.appName) + "' D" +
                                    (target.desktopIndex ? std::to_string(*target.desktopIndex) : std::string("?")) +
                                    " current=" + (target.desktopIsCurrent ? "true" : "false"));
        // A utility window that its callback raises skips onCommit; if raising fails, or the
        // callback is unset, the ordinary commit runs instead.
        const bool raised = target.window.isUtility && onRaiseUtilityWindow && onRaiseUtilityWindow(window);
        if (!raised && onCommit) onCommit(target);
        if (onDidCommit) onDidCommit();
        return true;
    }
    if (context_)
        context_->logger().log(LogLevel::warn,
                               "switcherSelect: wid " + std::to_string(window) + " not enumerated in snapshot");
    return false;
}

}  // namespace kestrune
