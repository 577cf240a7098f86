/*
 * Keeps at most one elevated Space on record in the manager's `floats`, and creates, empties and
 * destroys it. Callers get it through ensureFloatHostSpace, which returns the recorded Space or
 * clears leftovers by name and then makes a new one. Teardown un-hosts the windows first, then
 * destroys, and trusts only a lookup by name that answers 0. Two flags carry the outcome between
 * calls: floatHostReleasePending holds creation back after an unconfirmed teardown, and
 * floatHostCreateFailed keeps isActive false while it is set.
 */
#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <set>

namespace kestrune {

namespace {

/// The lookup by name: none when it gave no answer, 0 when no Space has the name.
std::optional<SpaceId> floatHostLookup(SpaceMover& mover) {
    return mover.performWithName(bridgedClass::withName, FloatHostDesktop::spaceName());
}

}  // namespace

// Appended rather than added: GCC 12 at -O2 warns of a bounds fault that
// is not there in the inlined `operator+` of a string and a literal.
std::string FloatHostDesktop::spaceName() {
    std::string name(UserDefaultsSuites::standardDomain);
    name.append(".float-host");
    return name;
}

bool FloatHostDesktop::isActive() {
    return manager_.settings().floatHostEnabled && !manager_.floats.floatHostCreateFailed &&
           manager_.context().spaceMover().floatHostGate();
}

std::optional<SpaceId> FloatHostDesktop::ensureFloatHostSpace() {
    FloatState& floats = manager_.floats;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    // Tested before the recorded Space, because an unconfirmed teardown leaves that Space on
    // record; the other order would hand out a Space that is being destroyed.
    if (floats.floatHostReleasePending) {
        // An earlier teardown's Space may still exist: no second one meanwhile.
        if (!mover.queryGate()) return std::nullopt;
        // No answer is not taken for absence: only a lookup of 0 clears the record and lets this
        // same call go on to make a new Space.
        const auto found = floatHostLookup(mover);
        if (!found || *found != 0) return std::nullopt;
        floats.floatHostSpace.reset();
        floats.floatHostReleasePending = false;
    } else if (floats.floatHostSpace) {
        return floats.floatHostSpace;
    }
    if (!isActive()) return std::nullopt;
    // Must precede creation, or a later lookup by name could hit a leftover instead of the new
    // Space. A failed cleanup is noticed through floatHostCreateFailed, not through the return
    // value.
    destroyStaleFloatHost();
    if (!floats.floatHostCreateFailed) {
        if (const auto space = mover.createFloatHostSpace(spaceName())) {
            floats.floatHostSpace = space;
            context.logger().log(LogLevel::info, "floatHost: elevated Space " + std::to_string(*space) +
                                                     " level=" + std::to_string(level) + " confirmed");
            return space;
        }
    }
    // Reached when the cleanup failed as well as when creation gave nothing. With the flag set,
    // isActive turns later calls away before they try again.
    floats.floatHostCreateFailed = true;
    context.logger().log(LogLevel::warn, "floatHost: elevated Space unavailable — floats fall back to the plain re-raise");
    return std::nullopt;
}

bool FloatHostDesktop::destroyStaleFloatHost() {
    FloatState& floats = manager_.floats;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    // A recorded Space has the same name, so the loop below would destroy the host in use.
    if (floats.floatHostSpace || !mover.queryGate()) return false;
    // Each lookup yields one Space, so leftovers go one per pass: with two of them, the first two
    // passes destroy and the third lookup reads 0 and returns true. The limit ends the loop when
    // the same Space keeps being found.
    for (std::int64_t destroyed = 0; destroyed < staleDestroyLimit; ++destroyed) {
        const auto found = floatHostLookup(mover);
        if (!found) {
            floats.floatHostCreateFailed = true;
            context.logger().log(LogLevel::warn, "floatHost: name lookup failed — host disabled for this session");
            return false;
        }
        if (*found == 0) return true;
        mover.destroySpace(*found);
        context.logger().log(LogLevel::warn, "floatHost: destroyed stale elevated Space " + std::to_string(*found) +
                                                 " left by a previous instance");
    }
    floats.floatHostCreateFailed = true;
    context.logger().log(LogLevel::warn, "floatHost: a named Space survived destroy — host disabled for this session");
    return false;
}

void FloatHostDesktop::unhostAllFloats() {
    FloatState& floats = manager_.floats;
    // Collected before the state is cleared, since the removals at the end need the numbers.
    // Pending windows count too, as their move may already have landed.
    std::set<WindowNumber> hosted;
    for (const FloatHostPlan::State* state : {&floats.floatHostState, &floats.floatHostPanelState}) {
        hosted.insert(state->confirmed.begin(), state->confirmed.end());
        for (const auto& [wid, pending] : state->pending) hosted.insert(wid);
    }
    hosted.insert(floats.floatHostScrimHosted.begin(), floats.floatHostScrimHosted.end());
    floats.floatHostState = {};
    floats.floatHostPanelState = {};
    floats.floatHostFallback.clear();
    floats.floatHostScrimBlocked.clear();
    floats.floatHostScrimHosted.clear();
    floats.floatHostSentAway.clear();
    if (!floats.floatHostSpace || hosted.empty()) return;
    ProcessContext& context = manager_.context();
    // Sent without reading back: the caller is about to show something of its own.
    for (WindowNumber wid : hosted) context.spaceMover().removeWindowsFromSpaces(wid, *floats.floatHostSpace);
    context.logger().log(LogLevel::info, "floatHost: un-hosted all");
}

bool FloatHostDesktop::tearDownFloatHost() {
    unhostAllFloats();
    FloatState& floats = manager_.floats;
    if (!floats.floatHostSpace) return true;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    const SpaceId space = *floats.floatHostSpace;
    // Set before the first destroy and left set when every attempt fails, so that
    // ensureFloatHostSpace looks the name up before it makes another Space.
    floats.floatHostReleasePending = true;
    for (std::int64_t attempt = 0; attempt < teardownAttempts; ++attempt) {
        mover.destroySpace(space);
        // A lookup without an answer is unequal to 0 and so counts as unconfirmed. Five failed
        // attempts wait 5 × 0.02 = 0.1 seconds in total.
        if (mover.queryGate() && floatHostLookup(mover) == std::optional<SpaceId>(0)) {
            floats.floatHostSpace.reset();
            floats.floatHostReleasePending = false;
            return true;
        }
        // Blocks the main thread; other lanes (the window server's) run meanwhile.
        context.host().executors().sleep(teardownWaitSeconds);
    }
    context.logger().log(LogLevel::warn, "floatHost: Space " + std::to_string(space) +
                                             " still present after destroy — the next launch's cleanup removes it");
    return false;
}

}  // namespace kestrune
