#pragma once

// The World's choices where the platform's behaviour is left open, with their
// defaults: the one table, read by the facades, set from C++ or from a
// scenario's `knobs` object (knob name -> value).

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Sim/Scenario/JSONPath.hpp"

#include <cstdint>
#include <map>
#include <string_view>

namespace kestrune::sim {

/// Which windows "AXWindows" lists. Windows on other Desktops are never listed.
enum class AXWindowsScope {
    liveSpaces,              // "live-spaces": windows drawn by a live Space
    withHiddenContainers,    // "with-hidden-containers": also those in hidden containers
};

/// Where a window goes when the only Space it was in is destroyed.
enum class OrphanTo {
    currentDesktop,  // "current-desktop": the current Desktop of the display under it
    nowhere,         // "nowhere": it is left without a Space
};

/// What the uptime processes read does while the Mac sleeps.
enum class UptimeInSleep {
    runs,   // "runs": it goes on counting
    stops,  // "stops": it stands still until the wake
};

/// When a program's own preference writes outlive it.
enum class Durability {
    onSet,          // "on-set": at once, as with a preferences daemon
    onSynchronize,  // "on-synchronize": once synchronised, or when it quits; a crash drops the rest
};

/// How a panel's alpha moves during `animateAlpha`.
enum class AlphaCurve {
    linear,     // "linear": in proportion to the time gone by
    easeInOut,  // "ease-in-out": NSAnimationContext's default timing, slow at both ends
};

/// Auto-repeat of a held key: the first repeat after `delay` seconds, then one every `interval`.
struct KeyRepeat {
    double delay = 0.5;
    double interval = 0.083;
    friend bool operator==(const KeyRepeat&, const KeyRepeat&) = default;
};

struct Knobs {
    AXWindowsScope axWindowsScope = AXWindowsScope::liveSpaces;
    /// The Accessibility code for a process that is not trusted.
    std::int32_t untrustedCode = -25211;
    /// Seconds an Accessibility call waits when neither the element nor the
    /// process set a timeout.
    double messagingTimeout = 6.0;
    /// Seconds a connection's update hold may stay unchanged before the window
    /// server ends it (a hazard).
    double holdTimeout = 1.0;
    /// Seconds a destroyed container stays, findable by name, before it goes.
    double destroyDelay = 0;
    OrphanTo orphanTo = OrphanTo::currentDesktop;
    /// The status a hot-key registration gets for a chord already held.
    std::int32_t hotKeyClash = -9878;
    KeyRepeat keyRepeat;
    AlphaCurve alphaCurve = AlphaCurve::linear;
    /// windowLevelForKey: level key -> window level. A scenario sets single keys.
    /// Key 18 is the desktop icons' level: below every normal window, above the desktop picture.
    std::map<std::int32_t, std::int32_t> levels{
        {3, -20}, {10, 8}, {14, 2147483631}, {16, 200}, {18, -2147483603}, {19, 2147483630}};
    /// Seconds a Desktop switch animates before the current Space changes.
    double switchSeconds = 0.3;
    /// Whether the current Space (and 1329) changes when a switch starts rather than when it ends.
    bool currentChangesAtStart = false;
    /// Seconds after Mission Control opens until its shield is listed and its tree published.
    double shieldDelay = 0.1;
    double treeDelay = 0.2;
    /// After the tree, how long each display's overview takes to show its buttons (ready).
    double readyDelay = 0;
    /// How long the shield stays listed after a click on a window closed the overview.
    double shieldLingerSeconds = 0;
    /// Mission Control's Desktop thumbnails: their share of the display's
    /// width and height, and the points between two of them.
    double mcTileFraction = 0.12;
    double mcTileGap = 16;
    /// The most Desktops (type 0) Mission Control's add button makes on one display.
    std::int32_t desktopCap = 16;
    /// Whether the program's posted events count as the user's input (pressed keys, flags).
    bool postedCountsAsInput = true;
    UptimeInSleep uptimeInSleep = UptimeInSleep::runs;
    /// Media time (display-link times) minus the uptime processes read, in seconds.
    double mediaOffset = 0;
    /// Seconds a modal call (an alert) takes before it answers.
    double modalSeconds = 0.5;
    /// Whether the caller's main-queue work runs nested in a modal call meanwhile.
    bool modalRunsMain = true;
    /// Whether activating an application with no window showing switches to its front window's Desktop.
    bool switchOnActivate = true;
    /// The raw Space type (SLSSpaceGetType) of a container a program made:
    /// none of user (0), system (2) and full screen (4).
    std::int32_t containerSpaceType = 6;
    Durability durability = Durability::onSet;
    /// Seconds each screen capture (shareable content, a display or a window) takes to answer.
    double captureLatency = 0.02;
    /// Seconds an active event tap may hold an event before it is disabled and the event passes.
    double tapTimeout = 1.0;
    /// Points outside a resizable window's edge where a press starts its
    /// application's own edge resize.
    double resizeMargin = 4;
    /// Points at a window's top where a press starts its application's title drag.
    double titleBar = 28;

    /// Sets the knobs `json` names (an object at `path`); an unknown knob or a
    /// value of the wrong kind is refused, and then none changes.
    Result<void, PathError> apply(const JSONValue& json, std::string_view path);

    friend bool operator==(const Knobs&, const Knobs&) = default;
};

std::string_view toString(AXWindowsScope scope);
std::string_view toString(OrphanTo place);
std::string_view toString(UptimeInSleep mode);
std::string_view toString(Durability mode);
std::string_view toString(AlphaCurve curve);

}  // namespace kestrune::sim
