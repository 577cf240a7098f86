/*
 * Switches a display between Spaces by trying three routes in turn: a posted Dock swipe, the
 * Dock's hot key for the Desktop, then bridged window server operations. A request raises the
 * display's generation, and an issued switch stores a pending entry with a token. A timer or an
 * early SkyLight confirmation fires that entry, which runs its settle step; a stale token or
 * generation makes old work stop. A swipe that lands elsewhere is sent again at most once before
 * the hot key is tried. The pending, recent and polarity records live in switching_, keyed by
 * display.
 */
#include "Kestrune/Shell/DockSwipeGesture.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <algorithm>
#include <cstdlib>

namespace kestrune {

namespace {

constexpr const char* setSymbolicValue = "CGSSetSymbolicHotKeyValue";
constexpr const char* getSymbolicValue = "CGSGetSymbolicHotKeyValue";
constexpr const char* isSymbolicEnabled = "CGSIsSymbolicHotKeyEnabled";
constexpr const char* setSymbolicEnabled = "CGSSetSymbolicHotKeyEnabled";
// Added to a Desktop number that starts at 1, so Desktop 1 is hot key 118 and Desktop 16 is 133.
constexpr std::int32_t firstDesktopHotKey = 117;
constexpr std::uint16_t noKeyCode = 0xFFFF;
/// What a disabled Desktop hot key is given for the moment it is pressed.
constexpr SymbolicHotKeyValue temporaryHotKeyValue{0xFFFF, 254, modifierFlag::function};
// Has to stay below hotKeyDisableDelay: the key goes up at 0.02 s, and a hot key enabled just for
// the press is disabled at 0.2 s.
constexpr double keyUpDelay = 0.02;
constexpr double hotKeyDisableDelay = 0.2;
// How long a hot-key or bridged switch stays pending. Its settle step only ends the switch; it
// does not check the landing as a gesture's does.
constexpr double hotKeySettleDelay = 0.75;
constexpr double cursorRestoreDelay = 0.25;
constexpr double warpPause = 0.02;

std::string shortDisplay(std::string_view display) { return std::string(display.substr(0, 8)); }

std::optional<std::size_t> indexOf(const std::vector<SpaceId>& list, SpaceId space) {
    auto found = std::find(list.begin(), list.end(), space);
    if (found == list.end()) return std::nullopt;
    return static_cast<std::size_t>(found - list.begin());
}

}  // namespace

// --- Supporting queries.

std::optional<SpaceId> SpaceMover::managedSpaceID(const PlistDictionary& space) {
    // A Space without a readable type is left out of the swipe order here, whereas desktopNumber
    // counts it.
    const auto type = DisplaySpaces::rawType(space);
    if (!type || (*type != 0 && *type != 4)) return std::nullopt;
    return DisplaySpaces::spaceID(space);
}

// The order matters: switchByGesture takes the distance between two indices as the number of
// swipes. An unreadable list or an unknown display gives an empty vector, and the gesture route
// then declines.
std::vector<SpaceId> SpaceMover::spacesOfDisplay(const std::string& display) {
    std::vector<SpaceId> out;
    const auto list = services_.skyLight.managedDisplaySpaces();
    if (!list) return out;
    const PlistDictionary* entry = DisplaySpaces::entryFor(*list, display);
    const PlistArray* spaces = entry ? DisplaySpaces::spaces(*entry) : nullptr;
    if (!spaces) return out;
    for (const auto& value : *spaces)
        if (const auto* space = value.asDictionary())
            if (auto id = managedSpaceID(*space)) out.push_back(*id);
    return out;
}

// Numbers run on across displays instead of restarting on each. With types 0, 4, 0 on the first
// display and 0 on the second, the Spaces get 1, none, 2 and 3. A Space without a number cannot be
// reached by hot key.
std::optional<int> SpaceMover::desktopNumber(SpaceId space) {
    const auto list = services_.skyLight.managedDisplaySpaces();
    if (!list) return std::nullopt;
    int count = 0;
    for (const auto& entry : *list) {
        const PlistArray* spaces = DisplaySpaces::spaces(entry);
        if (!spaces) continue;
        for (const auto& value : *spaces) {
            const auto* dictionary = value.asDictionary();
            if (!dictionary) continue;
            // Only the kinds 2 and 4 are passed over: any other dictionary counts.
            const auto type = DisplaySpaces::rawType(*dictionary);
            if (type && (*type == 2 || *type == 4)) continue;
            ++count;
            if (DisplaySpaces::spaceID(*dictionary) == space) return count;
        }
    }
    return std::nullopt;
}

// Finds the numeric id whose UUID matches, among at most 16 displays. On nullopt, switchByGesture
// leaves the pointer where it is.
std::optional<Rect> SpaceMover::displayBounds(const std::string& display) {
    const DisplayIds ids = services_.graphics.activeDisplayList(16);
    if (ids.error != 0) return std::nullopt;
    for (DisplayId id : ids.ids)
        if (services_.graphics.displayUUID(id) == display) return services_.graphics.displayBounds(id);
    return std::nullopt;
}

// --- State helpers.

int SpaceMover::generationOf(std::string_view display) const {
    auto found = switching_.switchGeneration.find(display);
    return found == switching_.switchGeneration.end() ? 0 : found->second;
}

// The callbacks capture this, so each one checks a weak reference to alive_ and does nothing once
// the mover is gone.
void SpaceMover::later(double seconds, std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    services_.mainQueue.after(seconds, [alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

// Replaces the display's earlier entry without running its settle step. The older timer still goes
// off, but its token no longer matches.
int SpaceMover::storePendingSwitch(const std::string& display, SpaceId target, std::function<void()> settle) {
    const int token = ++switching_.switchTokenCounter;
    switching_.pendingSwitches[display] = PendingSwitch{target, token, std::move(settle)};
    return token;
}

void SpaceMover::recordRecentSwitch(const std::string& display, SpaceId target) {
    // Also clears the landing time, which firePendingSwitch fills in when the entry for this
    // target fires.
    switching_.recentSwitches[display] = RecentSwitch{target, services_.processInfo.uptime(), std::nullopt};
}

// Called by the timer and by confirmLandingEarly. Whichever comes first erases the entry; the
// other finds none, or a different token, and returns.
void SpaceMover::firePendingSwitch(const std::string& display, int token) {
    auto found = switching_.pendingSwitches.find(display);
    if (found == switching_.pendingSwitches.end() || found->second.token != token) return;
    // Moved out, with the entry erased before the call, because verifyGestureLanding may store a
    // new entry for the same display while it is still reading the context captured in this
    // function.
    auto settle = std::move(found->second.settle);
    if (auto recent = switching_.recentSwitches.find(display);
        recent != switching_.recentSwitches.end() && recent->second.space == found->second.target)
        recent->second.landedAt = services_.processInfo.uptime();
    switching_.pendingSwitches.erase(found);
    if (settle) settle();
}

// Stays silent if a newer request has raised the generation, since the end callback then belongs
// to that request.
void SpaceMover::endSwitchIfCurrent(const std::string& display, int generation) {
    if (generationOf(display) != generation) return;
    if (switching_.onSwitchEnded) switching_.onSwitchEnded(display);
}

void SpaceMover::setOnSwitchStarted(std::function<void(const std::string&, SpaceId)> callback) {
    switching_.onSwitchStarted = std::move(callback);
}

void SpaceMover::setOnSwitchEnded(std::function<void(const std::string&)> callback) {
    switching_.onSwitchEnded = std::move(callback);
}

// --- Requests.

bool SpaceMover::switchSpace(const std::string& display, SpaceId from, SpaceId to, bool restoreCursor) {
    // Equal ends cancel whatever was pending on the display; false tells the caller that no switch
    // was issued.
    if (from == to) {
        supersedeSwitch(display);
        return false;
    }
    // Raised before anything is posted, so settle steps left over from an earlier switch see
    // another number and stop.
    const int generation = ++switching_.switchGeneration[display];
    if (switching_.onSwitchStarted) switching_.onSwitchStarted(display, to);

    // Starts with the polarity that last landed on its target on this display, or false if none
    // has.
    const bool polarity = switching_.gesturePolarity.count(display) ? switching_.gesturePolarity[display] : false;
    if (switchByGesture(display, from, to, restoreCursor, false, polarity)) {
        recordRecentSwitch(display, to);
        return true;
    }
    if (const auto n = desktopNumber(to); n && switchByHotKey(*n)) {
        services_.logger.log(LogLevel::info, "switch D" + std::to_string(*n) + " (Dock hotkey) " +
                                                 shortDisplay(display) + " space " + std::to_string(from) + " → " +
                                                 std::to_string(to));
        recordRecentSwitch(display, to);
        awaitHotKeySettle(display, to, generation);
        return true;
    }
    // The bridge serves only moves between two user Spaces. Any other request that gets this far
    // ends here, with the end callback given at once.
    const bool userSpaces = services_.skyLight.spaceType(from) == SpaceType::user &&
                            services_.skyLight.spaceType(to) == SpaceType::user;
    if (userSpaces && canBridge()) return switchByBridge(display, from, to, generation);
    endSwitchIfCurrent(display, generation);
    return false;
}

bool SpaceMover::switchByBridge(const std::string& display, SpaceId from, SpaceId to, int generation) {
    services_.logger.log(LogLevel::warn,
                         "switchSpace: no Dock path to space " + std::to_string(to) +
                             " — bridged fallback (risks corrupting Mission Control's arrangement of the touched "
                             "Space until Dock restarts)");
    // The animating flag brackets the show, hide and set-current operations and is cleared
    // whatever they return. Only the set-current result decides success.
    constexpr const char* animating = "SLSBridgedManagedDisplaySetIsAnimatingOperation";
    constexpr const char* animatingInit = "initWithDisplayIdentifier:isAnimating:";
    sendAsync(animating, animatingInit, {display, true});
    sendAsync("SLSBridgedShowSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{to}}});
    sendAsync("SLSBridgedHideSpacesOperation", "initWithSpaces:", {BridgeSpaceList{{from}}});
    const bool performed = sendAsync("SLSBridgedManagedDisplaySetCurrentSpaceOperation",
                                     "initWithDisplayIdentifier:spaceID:", {display, to});
    sendAsync(animating, animatingInit, {display, false});
    if (performed) recordRecentSwitch(display, to);
    // Runs after a failed send too, so the end callback still arrives once the settle delay is
    // over.
    awaitHotKeySettle(display, to, generation);
    return performed;
}

// The end callback is given only if an entry was still pending, so a switch that has already ended
// is not reported twice.
void SpaceMover::supersedeSwitch(const std::string& display) {
    ++switching_.switchGeneration[display];
    const bool hadPending = switching_.pendingSwitches.erase(display) > 0;
    switching_.recentSwitches.erase(display);
    if (hadPending && switching_.onSwitchEnded) switching_.onSwitchEnded(display);
}

// A pending switch counts however old it is; seconds limits only the recent record, measured from
// when the switch was issued.
std::optional<SpaceId> SpaceMover::intendedSpace(const std::string& display, double seconds) {
    if (auto pending = switching_.pendingSwitches.find(display); pending != switching_.pendingSwitches.end())
        return pending->second.target;
    if (auto recent = switching_.recentSwitches.find(display); recent != switching_.recentSwitches.end() &&
                                                              services_.processInfo.uptime() - recent->second.at < seconds)
        return recent->second.space;
    return std::nullopt;
}

bool SpaceMover::awaitsLanding(const std::string& display) const {
    return switching_.pendingSwitches.contains(display);
}

// Measures from the landing time, while isRecentSwitch measures from the issue time. A record
// without a landing time gives false.
bool SpaceMover::landedWithin(const std::string& display, double seconds) {
    const auto recent = switching_.recentSwitches.find(display);
    return recent != switching_.recentSwitches.end() && recent->second.landedAt &&
           services_.processInfo.uptime() - *recent->second.landedAt < seconds;
}

bool SpaceMover::isRecentSwitch(const std::string& display, SpaceId space, double seconds) {
    auto recent = switching_.recentSwitches.find(display);
    return recent != switching_.recentSwitches.end() && recent->second.space == space &&
           services_.processInfo.uptime() - recent->second.at < seconds;
}

void SpaceMover::confirmLandingEarly(SpaceId space) {
    // Collected first because firePendingSwitch erases entries and its settle step may add one,
    // which must not happen while the map is being walked. The display must also report the Space
    // as current.
    std::vector<std::pair<std::string, int>> landed;
    for (const auto& [display, pending] : switching_.pendingSwitches)
        if (pending.target == space && services_.skyLight.managedDisplayCurrentSpace(display) == space)
            landed.emplace_back(display, pending.token);
    for (const auto& [display, token] : landed) {
        services_.logger.log(LogLevel::info, "switch landing on space " + std::to_string(space) +
                                                 " confirmed early by SkyLight event (" + shortDisplay(display) + ")");
        firePendingSwitch(display, token);
    }
}

// --- Gesture.

bool SpaceMover::switchByGesture(const std::string& display, SpaceId from, SpaceId to, bool restoreCursor,
                                 bool retry, bool polarity) {
    // Both Spaces must be in this display's list. From index 1 to index 3 gives steps = 2; the way
    // back gives -2, and the sign picks the swipe direction.
    const auto spaces = spacesOfDisplay(display);
    const auto fromIndex = indexOf(spaces, from);
    const auto toIndex = indexOf(spaces, to);
    if (!fromIndex || !toIndex || *fromIndex == *toIndex) return false;
    const int steps = static_cast<int>(*toIndex) - static_cast<int>(*fromIndex);

    auto events = dockSwipeEvents(DockSwipeServices{services_.graphics, services_.defaults, services_.processInfo},
                                  steps > 0, polarity);
    if (!events) return false;

    Graphics& graphics = services_.graphics;
    const auto probe = graphics.createEvent();
    Point pointer = probe ? probe->location : Point{0, 0};
    bool moved = false;
    // The swipe carries the pointer's location, so a pointer on another display is first moved to
    // the middle of this one.
    if (const auto bounds = displayBounds(display); bounds && !bounds->contains(pointer)) {
        // Keeps only the first position: if another switch starts before the restore, the pointer
        // may already have been warped, and saving that spot would lose the user's own.
        if (restoreCursor && !switching_.savedCursorPosition) switching_.savedCursorPosition = pointer;
        pointer = Point{bounds->midX(), bounds->midY()};
        graphics.warpCursor(pointer);
        services_.executors.sleep(warpPause);
        moved = true;
    }
    for (auto& event : *events) event.location = pointer;
    for (int step = 0; step < std::abs(steps); ++step)
        for (const auto& event : *events) graphics.post(EventTapLocation::session, event);

    if (moved && restoreCursor)
        later(cursorRestoreDelay, [this] {
            if (!switching_.savedCursorPosition) return;
            services_.graphics.warpCursor(*switching_.savedCursorPosition);
            switching_.savedCursorPosition.reset();
        });

    services_.logger.log(LogLevel::info, "switch (Dock gesture, " + std::string(steps > 0 ? "+" : "") +
                                             std::to_string(steps) + ") " + shortDisplay(display) + " space " +
                                             std::to_string(from) + " → " + std::to_string(to));

    // A re-issued gesture does not raise the generation, so it stays part of the same request and
    // can still end it.
    const GestureLandingContext context{generationOf(display), display, to, polarity, from, steps, retry,
                                        restoreCursor};
    const int token = storePendingSwitch(display, to, [this, context] { verifyGestureLanding(context); });
    // The wait grows with the distance: one step is checked after 0.75 s, four steps after 1.5 s.
    later(std::abs(steps) / 4.0 + 0.5, [this, display, token] { firePendingSwitch(display, token); });
    return true;
}

void SpaceMover::verifyGestureLanding(const GestureLandingContext& context) {
    if (generationOf(context.display) != context.generation) return;
    const auto current = services_.skyLight.managedDisplayCurrentSpace(context.display);
    if (!current) return endSwitchIfCurrent(context.display, context.generation);
    if (*current == context.target) {
        // Remembered only after landing on the target, so a flipped retry that misses leaves the
        // stored polarity alone.
        switching_.gesturePolarity[context.display] = context.polarity;
        return endSwitchIfCurrent(context.display, context.generation);
    }
    const auto spaces = spacesOfDisplay(context.display);
    if (!indexOf(spaces, context.target)) return endSwitchIfCurrent(context.display, context.generation);
    const auto fromIndex = indexOf(spaces, context.from);
    const auto currentIndex = indexOf(spaces, *current);
    // Negative when the display moved against the wanted direction: from index 2 with steps = 1 to
    // index 1 gives (1 - 2) * 1 = -1.
    const bool wrongWay =
        fromIndex && currentIndex &&
        (static_cast<long>(*currentIndex) - static_cast<long>(*fromIndex)) * context.steps < 0;
    // Here a reversed swipe has nowhere to go: from index 0 with steps = 1 it would leave the
    // display where it was. Staying put at such an edge therefore points to the polarity.
    const bool atEdge =
        fromIndex && (context.steps > 0 ? *fromIndex == 0 : *fromIndex + 1 == spaces.size());

    const std::string reissued = "switch gesture landed on space " + std::to_string(*current) + ", not " +
                                 std::to_string(context.target) + " — re-issued gesture";
    // Starts from the Space shown now, so the distance is worked out afresh. The true marks it as
    // a retry, which sends the next miss to the hot key. False means no swipe was issued, and the
    // hot key is tried right away.
    auto reissue = [&](bool polarity) {
        return switchByGesture(context.display, *current, context.target, context.restoreCursor, true, polarity);
    };
    auto polarityRetry = [&] {
        if (!reissue(!context.polarity)) return false;
        services_.logger.log(LogLevel::info,
                             "switch gesture polarity retry for " + shortDisplay(context.display));
        services_.logger.log(LogLevel::info, reissued);
        return true;
    };
    auto samePolarity = [&] {
        if (!reissue(context.polarity)) return false;
        services_.logger.log(LogLevel::info, reissued);
        return true;
    };

    // Below major version 27 the polarity is not questioned: a miss gets one more swipe of the
    // same polarity, then the hot key.
    if (services_.processInfo.osVersion().major < 27) {
        if (!context.retry && samePolarity()) return;
        return hotKeyRetry(context, *current);
    }
    if (wrongWay) {
        if (!context.retry && polarityRetry()) return;
        return hotKeyRetry(context, *current);
    }
    // The display moved, but short of the target or past it, or its place in the list is unknown;
    // the polarity is kept.
    if (*current != context.from) {
        if (!context.retry && samePolarity()) return;
        return hotKeyRetry(context, *current);
    }
    if (context.retry) return hotKeyRetry(context, *current);
    if (atEdge ? polarityRetry() : samePolarity()) return;
    hotKeyRetry(context, *current);
}

// Keeps the request's generation, so the end callback waits for the hot key to settle. If no key
// can be pressed, the switch ends here.
void SpaceMover::hotKeyRetry(const GestureLandingContext& context, SpaceId current) {
    const std::string target = std::to_string(context.target);
    if (const auto n = desktopNumber(context.target); n && switchByHotKey(*n)) {
        services_.logger.log(LogLevel::warn, "switch gesture didn't land on space " + target +
                                                 " — retrying via Dock hotkey D" + std::to_string(*n));
        awaitHotKeySettle(context.display, context.target, context.generation);
        return;
    }
    services_.logger.log(LogLevel::warn, "switch gesture didn't land on space " + target +
                                             " and no Dock-hotkey retry is possible (Desktop number missing or "
                                             "beyond 16) — display stays on " +
                                             std::to_string(current));
    endSwitchIfCurrent(context.display, context.generation);
}

// --- Hot key.

bool SpaceMover::symbolResolved(std::string_view name) {
    // Misses are cached too, so an absent symbol is looked up only once.
    auto found = symbols_.find(name);
    if (found != symbols_.end()) return found->second;
    const bool resolved = services_.loader.lookup(Library::process(), name).has_value();
    symbols_.emplace(std::string(name), resolved);
    return resolved;
}

void SpaceMover::awaitHotKeySettle(const std::string& display, SpaceId target, int generation) {
    const int token = storePendingSwitch(display, target,
                                         [this, display, generation] { endSwitchIfCurrent(display, generation); });
    later(hotKeySettleDelay, [this, display, token] { firePendingSwitch(display, token); });
}

// True means that the key press was posted, not that the display has switched.
bool SpaceMover::switchByHotKey(int desktop) {
    if (desktop < 1 || desktop > 16) return false;
    if (!symbolResolved(setSymbolicValue) || !symbolResolved(isSymbolicEnabled) ||
        !symbolResolved(setSymbolicEnabled))
        return false;
    WindowServer& server = services_.loader;
    const std::int32_t hotKey = firstDesktopHotKey + desktop;
    SymbolicHotKeyValue value;
    bool temporarilyEnabled = false;
    // An enabled hot key is pressed with the keys it is assigned, and the method declines if they
    // cannot be read. A disabled one gets the temporary value and is enabled for the press.
    if (server.isSymbolicHotKeyEnabled(hotKey)) {
        if (!symbolResolved(getSymbolicValue)) return false;
        const SymbolicHotKeyRead read = server.getSymbolicHotKeyValue(hotKey);
        if (read.status != wsStatus::success || read.value.keyCode == noKeyCode) return false;
        value = read.value;
    } else {
        if (server.setSymbolicHotKeyValue(hotKey, temporaryHotKeyValue) != wsStatus::success) return false;
        if (server.setSymbolicHotKeyEnabled(hotKey, true) != wsStatus::success) return false;
        value = temporaryHotKeyValue;
        temporarilyEnabled = true;
    }

    Graphics& graphics = services_.graphics;
    auto down = graphics.createKeyboardEvent(EventSourceState::hidSystemState, value.keyCode, true);
    auto up = graphics.createKeyboardEvent(EventSourceState::hidSystemState, value.keyCode, false);
    if (!down || !up) {
        // No press will follow, so the hot key is disabled at once instead of by the timer.
        if (temporarilyEnabled) server.setSymbolicHotKeyEnabled(hotKey, false);
        return false;
    }
    down->flags = value.flags;
    up->flags = value.flags;
    graphics.post(EventTapLocation::hid, *down);
    later(keyUpDelay, [this, up = *up] { services_.graphics.post(EventTapLocation::hid, up); });
    // The assigned value stays; only the enabled flag goes back.
    if (temporarilyEnabled)
        later(hotKeyDisableDelay, [this, hotKey] { services_.loader.setSymbolicHotKeyEnabled(hotKey, false); });
    return true;
}

// Builds the press without posting it. Unlike switchByHotKey, it returns nothing for a disabled
// hot key and changes no setting.
std::optional<std::pair<Event, Event>> SpaceMover::symbolicHotKeyEvents(std::int32_t hotKey) {
    if (!symbolResolved(getSymbolicValue) || !symbolResolved(isSymbolicEnabled)) return std::nullopt;
    WindowServer& server = services_.loader;
    if (!server.isSymbolicHotKeyEnabled(hotKey)) return std::nullopt;
    const SymbolicHotKeyRead read = server.getSymbolicHotKeyValue(hotKey);
    if (read.status != wsStatus::success || read.value.keyCode == noKeyCode) return std::nullopt;
    auto down = services_.graphics.createKeyboardEvent(EventSourceState::hidSystemState, read.value.keyCode, true);
    auto up = services_.graphics.createKeyboardEvent(EventSourceState::hidSystemState, read.value.keyCode, false);
    if (!down || !up) return std::nullopt;
    down->flags = read.value.flags;
    up->flags = read.value.flags;
    return std::pair{std::move(*down), std::move(*up)};
}

bool SpaceMover::canBridge() {
    return hasAsyncPerform() && hasObjcMsgSend() && classNamed("SLSBridgedMoveWindowsToManagedSpaceOperation");
}

}  // namespace kestrune
