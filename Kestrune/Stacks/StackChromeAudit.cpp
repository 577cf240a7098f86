/*
 * Runs the delayed check of the stack chrome. Scheduling replaces the one pending work item in the
 * process context, and that item re-enters through the manager with its trigger and remaining
 * re-checks. A pass sorts obstacles in two kinds: states such as a paused tiling end the chain,
 * while motion and recent input only put it off. Once the screen is quiet it refreshes and heals
 * the chrome, then hands the same canvases to the hidden-child audit.
 */
#include "Kestrune/Stacks/StackChromeAudit.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/InputEvents.hpp"

namespace kestrune {

namespace {

// Window lists: on screen only, no desktop elements.
constexpr std::uint32_t chromeAuditListOptions = 17;

}  // namespace

// Cancelling first keeps a single chain alive: a new trigger also ends the re-polls of the
// previous one.
void StackChromeAudit::schedule(std::string_view trigger, double after, std::int64_t remaining) {
    ProcessContext& context = manager_.context();
    if (context.stackChromeAuditWork) context.stackChromeAuditWork->cancel();
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    context.stackChromeAuditWork =
        context.host().mainQueue().after(after, [weak, trigger = std::string(trigger), remaining] {
            if (auto self = weak.lock()) self->auditStackChrome(trigger, remaining);
        });
}

void StackChromeAudit::repoll(const std::string& trigger, std::int64_t remaining) {
    // With remaining 2, two more passes follow, carrying 1 and 0; the last one can't queue
    // another.
    if (remaining > 0) schedule(trigger, repollDelay, remaining - 1);
}

void StackChromeAudit::pass(const std::string& trigger, std::int64_t remaining) {
    WindowManager& wm = manager_;
    // These states end the pass without a re-poll, as do an unreadable window list and an Exposé
    // shield below.
    if (!wm.isSessionActive() || wm.zoom || wm.tileHosting.tilingPaused || wm.tileHosting.tileOverviewHeld) return;
    ProcessContext& context = wm.context();
    Host& host = context.host();
    const auto list = host.graphics().windowList(chromeAuditListOptions, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return;
    for (const PlistValue& entry : *entries)
        if (const auto* dictionary = entry.asDictionary();
            dictionary && MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *dictionary))
            return;
    // From here on the obstacles pass by themselves, so each of them spends one re-check instead
    // of giving up.
    if (wm.snapshotScroll().isActive()) return repoll(trigger, remaining);
    if (host.processInfo().uptime() < context.deadlines().pollQuietUntil) return repoll(trigger, remaining);
    if (host.graphics().pressedMouseButtons() != 0 ||
        host.graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState, eventType::anyInput) <=
            quietInput)
        return repoll(trigger, remaining);
    const auto canvases = wm.currentCanvases();
    // A transition on one display puts off the pass for all of them.
    for (const auto& [canvas, display] : canvases)
        if (wm.desktopTransition().isRunning(display.uuid)) return repoll(trigger, remaining);
    StackBackdropController& chrome = wm.stackBackdrops();
    // Chrome still following or riding, or a host glide, means positions are in motion and can't
    // be judged yet.
    if (!chrome.following.empty() || !chrome.riding.empty() || context.hostGlide().isActive())
        return repoll(trigger, remaining);

    // The switch covers only the chrome part; with it off, the hidden-child audit below still
    // runs.
    if (context.benchSwitches().isOn(BenchSwitch::chromeaudit)) {
        for (const auto& [canvas, display] : canvases) {
            if (!canvas->lanesEnabled || canvas->stackOf.empty()) continue;
            if (context.skyLight().managedDisplayCurrentSpace(display.uuid) != std::optional(canvas->key.spaceID))
                continue;
            // The manager's items (none in the program: the chrome drops what it shows there).
            wm.updateStackBackdrops(*canvas, display);
        }
        // Only whether it could decide matters here; what it found it logged and mended.
        if (!chrome.heal(trigger)) {
            if (remaining > 0)
                schedule(trigger, repollDelay, remaining - 1);
            else
                context.logger().log(LogLevel::warn, "stacks: chrome audit trigger=" + trigger +
                                                         " undecided after 2 s (moving or unreadable)");
        }
    }
    wm.auditHiddenStackVisibility(canvases, trigger);
}

}  // namespace kestrune
