/*
 * Plants a thin marker window on each desktop and reads back where the window server puts it. A
 * display's current desktop gets a new panel at once through currentMarker; another desktop goes
 * through ensureMarker, which moves a panel there and confirms it on a later call. Both keep a
 * desktop's key in at most one of `markers` and `pendingMarkers`, so a panel has one record and is
 * closed once. windowPositions touches neither map, which lets driver threads call it.
 */
#include "Kestrune/Motion/DesktopTransition.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

// The left edge sits at the display's own minX, the value a driver subtracts from each reading, so
// a marker at rest gives an offset of 0.
PanelId DesktopTransition::makeMarkerPanel(const DisplayInfo& display) {
    ProcessContext& context = owner_.context();
    Panels& panels = context.host().panels();
    // One point tall, as wide as the display, two points below the visible top.
    const Rect topLeft{display.frameFull.minX(), display.nativeVisibleFrame.minY() + 2, display.frameFull.width(), 1};
    PanelOptions options;
    options.title = markerTitle;
    options.frame = Rect{0, 0, display.frameFull.width(), 1};
    options.level = 0;
    options.alpha = 0.01;
    options.nonActivating = true;
    options.opaque = false;
    options.hasShadow = false;
    options.floating = false;
    options.becomesKeyOnlyIfNeeded = true;
    options.hidesOnDeactivate = false;
    options.movableByBackground = false;
    options.appearance = "NSAppearanceNameDarkAqua";
    options.collection = 72;
    options.ignoresMouse = true;
    const PanelId panel = panels.create(options);
    // The rectangle's y counts down from the top, hence the flip against the primary screen's
    // height.
    panels.setFrame(panel, flipped(topLeft, primaryScreenHeight(context.host().workspace())), false);
    panels.orderFrontRegardless(panel);
    return panel;
}

std::optional<PanelId> DesktopTransition::currentMarker(const DisplayInfo& display, SpaceId space) {
    const SpaceKey key{display.uuid, space};
    if (auto found = markers.find(key); found != markers.end()) return found->second;
    SkyLight& skyLight = owner_.context().skyLight();
    // An unreadable current Space compares unequal too, so no panel is made on a guess.
    if (skyLight.managedDisplayCurrentSpace(display.uuid) != space) return std::nullopt;
    if (skyLight.spaceType(space) != SpaceType::user) return std::nullopt;
    // A pending panel may still be on some other desktop; a new one ordered in here needs no move.
    if (auto pending = pendingMarkers.find(key); pending != pendingMarkers.end()) {
        owner_.context().host().panels().close(pending->second.panel);
        pendingMarkers.erase(pending);
    }
    const PanelId panel = makeMarkerPanel(display);
    markers[key] = panel;
    return panel;
}

MarkerPlacement DesktopTransition::ensureMarker(const DisplayInfo& display, SpaceId space) {
    ProcessContext& context = owner_.context();
    SkyLight& skyLight = context.skyLight();
    if (skyLight.rawSpaceType(space) != 0) return MarkerPlacement::skipped;
    const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
    // Unknown for now, so the caller hears pending; the current desktop itself is left to
    // currentMarker.
    if (!current) return MarkerPlacement::pending;
    if (*current == space) return MarkerPlacement::skipped;
    const SpaceKey key{display.uuid, space};
    if (markers.count(key)) return MarkerPlacement::placed;
    const double now = context.host().processInfo().uptime();
    const auto pending = pendingMarkers.find(key);
    // Until nextAt the last answer is repeated, without asking for the window's Spaces or moving
    // it again.
    if (pending != pendingMarkers.end() && now < pending->second.nextAt)
        return pending->second.skipping ? MarkerPlacement::skipped : MarkerPlacement::pending;
    const PanelId panel = pending != pendingMarkers.end() ? pending->second.panel : makeMarkerPanel(display);
    const int attempts = pending != pendingMarkers.end() ? pending->second.attempts : 0;
    Panels& panels = context.host().panels();
    const WindowNumber window = panels.windowNumber(panel);
    // Only a window in this Space alone counts as planted. The check precedes any move, so a
    // move's outcome is seen by the next call after its wait.
    if (skyLight.spacesForWindow(window) == std::vector<SpaceId>{space}) {
        markers[key] = panel;
        pendingMarkers.erase(key);
        return MarkerPlacement::placed;
    }
    const int made = attempts + 1;
    // Six moves at most, followed by waits of 0.25, 0.5, 1, 2, 4 and 4 s; the last would be 8 but
    // for the cap. A seventh try that still finds the window elsewhere skips the desktop.
    if (made < 7) {
        context.spaceMover().moveWindowToSpace(static_cast<std::int32_t>(window), space);
        const double wait = std::min(0.25 * std::pow(2.0, attempts), 4.0);
        pendingMarkers[key] = PendingMarker{panel, made, now + wait, false};
        return MarkerPlacement::pending;
    }
    context.logger().log(LogLevel::info, "desktop transition: marker for space " + std::to_string(space) +
                                             " never read back, skipping it for 60 s");
    // The panel is kept and the count returns to 0, so a full round of moves can follow the skip.
    pendingMarkers[key] = PendingMarker{panel, 0, now + markerSkipSeconds, true};
    return MarkerPlacement::skipped;
}

void DesktopTransition::closeMarkers() {
    Panels& panels = owner_.context().host().panels();
    for (const auto& [key, panel] : markers) panels.close(panel);
    for (const auto& [key, pending] : pendingMarkers) panels.close(pending.panel);
    markers.clear();
    pendingMarkers.clear();
}

std::map<WindowNumber, DesktopTransition::Reading> DesktopTransition::windowPositions(
    Graphics& graphics, std::span<const WindowNumber> windows) {
    std::map<WindowNumber, Reading> out;
    // A transition driver reads its markers 60 times a second for its whole
    // life: each thread's description is made in the room of its last one.
    thread_local std::optional<PlistValue> answer;
    graphics.describeWindowsInto(windows, answer);
    // `list` points into the thread's `answer`, which the next call reuses, so the results are
    // copied out.
    const auto* list = answer ? answer->asArray() : nullptr;
    if (!list) return out;
    for (const PlistValue& value : *list) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        const auto number = entry->find("kCGWindowNumber");
        const auto bounds = entry->find("kCGWindowBounds");
        const auto onScreen = entry->find("kCGWindowIsOnscreen");
        if (number == entry->end() || bounds == entry->end() || onScreen == entry->end()) continue;
        const auto* box = bounds->second.asDictionary();
        const auto id = number->second.asInteger();
        const bool* shown = onScreen->second.asBool();
        if (!box || !id || !shown) continue;
        const auto x = box->find("X");
        if (x == box->end()) continue;
        // A property list may hold X as a real or an integer: 1440 and 1440.0 give the same
        // reading.
        const auto* real = x->second.asReal();
        const auto integer = x->second.asInteger();
        if (!real && !integer) continue;
        out[static_cast<WindowNumber>(*id)] = Reading{real ? *real : static_cast<double>(*integer), *shown};
    }
    return out;
}

}  // namespace kestrune
