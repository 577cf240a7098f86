/*
 * Turns the focus and the remembered anchors into the displays to dim and the windows to keep lit.
 * One pass over the desktops settles dimming and spotlights; the windows are scanned afterwards,
 * and only when whole applications stay lit. The resulting Selection then feeds the live
 * transition, so it has to be computed first, from the same focus.
 */
#include "KestruneRules/Overlays/LimelightFocus.hpp"

namespace kestrune {

LimelightHighlight LimelightFocus::effectiveHighlight(LimelightHighlight requested, LimelightMethod method) {
    return method == LimelightMethod::backdrop ? LimelightHighlight::window : requested;
}

LimelightFocus::Selection LimelightFocus::selection(const std::set<Context>& contexts,
                                                    const std::set<std::string>& excludedDisplays,
                                                    std::span<const Window> windows,
                                                    const std::optional<Focus>& focus, const History& history,
                                                    LimelightFocusScope scope, LimelightHighlight highlight,
                                                    LimelightMethod method) {
    Selection result;
    const bool perMonitor = scope == LimelightFocusScope::perMonitor;
    // Per-monitor scope carries on without a focus because anchors alone can light a display. Past
    // this point a missing focus implies per-monitor scope, which is what makes the plain
    // focus->pid read in the last branch below valid.
    if (!perMonitor && !focus) {
        result.needsGlobalNilHide = true;
        return result;
    }
    const bool lightApps = effectiveHighlight(highlight, method) == LimelightHighlight::app;
    // The process whose windows stay lit, per dimmed desktop.
    std::map<Context, std::int32_t> litProcesses;

    for (const Context& context : contexts) {
        if (excludedDisplays.contains(context.displayUUID)) continue;
        // A focus whose context is unknown equals no desktop, so it counts as being elsewhere.
        const bool focused = focus && focus->context == context;
        const auto anchor = history.anchors.find(context);
        const bool anchored = anchor != history.anchors.end();
        // A desktop with neither focus nor memory does not cause its display to be dimmed. It also
        // guarantees that the per-monitor branch below has an anchor to dereference.
        if (perMonitor && !focused && !anchored) continue;
        result.dimmedDisplays.insert(context.displayUUID);

        std::optional<WindowID> spotlight;
        std::optional<std::int32_t> process;
        // The current focus takes precedence over the anchor. Its id may be unknown, and then this
        // desktop dims its display without naming a spotlight.
        if (focused) {
            spotlight = focus->id;
            process = focus->pid;
        } else if (perMonitor) {
            spotlight = anchor->second.id;
            process = anchor->second.pid;
        } else {
            // In global scope a desktop without the focus gets no spotlight, yet the focused
            // application's windows there can still stay lit.
            process = focus->pid;
        }
        if (spotlight) {
            result.spotlights.insert_or_assign(context.displayUUID, *spotlight);
            // If a later desktop of the same display replaces the spotlight, the earlier window
            // still remains in this set.
            result.highlighted.insert(*spotlight);
        }
        if (lightApps && process) litProcesses.emplace(context, *process);
    }

    if (!litProcesses.empty()) {
        for (const Window& window : windows) {
            // The process is matched per desktop: with process 10 lit on one and 20 on another, a
            // window of 20 on the first is not added here.
            const auto lit = litProcesses.find(window.context);
            if (lit != litProcesses.end() && lit->second == window.pid) result.highlighted.insert(window.id);
        }
    }
    return result;
}

LimelightFocus::LiveTransition LimelightFocus::liveTransition(const std::optional<Focus>& previous,
                                                              const std::optional<Focus>& focus,
                                                              const Selection& selection) {
    if (!focus || !focus->id || !focus->context) return {};
    const std::string& display = focus->context->displayUUID;
    const auto spotlight = selection.spotlights.find(display);
    // The two can differ, for instance when the focus is on an excluded display and so has no
    // spotlight there.
    if (spotlight == selection.spotlights.end() || spotlight->second != *focus->id) return {};
    // Only the window and its display count: the same window on another
    // desktop of the display needs no restacking.
    const bool unmoved = previous && previous->id == focus->id && previous->context &&
                         previous->context->displayUUID == display;
    return {focus, unmoved ? std::nullopt : std::optional<std::string>(display)};
}

}  // namespace kestrune
