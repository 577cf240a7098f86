/*
 * Brackets a piece of work between the window server's disable and re-enable calls, so screen
 * updates are held while it runs. Holds come as scoped calls around a body or as a begin and end
 * pair, and a depth counter shared by the nested and paired forms tells whether one is already
 * open. When the calls are unavailable the body still runs, just without a hold.
 */
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <cassert>

namespace kestrune {

// A disable without its re-enable would leave the depth above 0 for good and
// turn every later nested hold into none, so a missing half disables both.
bool SkyLight::holdsAvailable() {
    return has(SkyLightFunction::slsDisableUpdate) && has(SkyLightFunction::slsReenableUpdate);
}

void SkyLight::runHeldBody(const std::function<void()>& body) {
    const TimedCallServices& timing = services_.timing;
    if (!timing.benchSwitches.isOn(BenchSwitch::navtrace)) {
        body();
        return;
    }
    // The span covers the body alone, as the callers make the disable and re-enable calls outside
    // it.
    const double start = timing.processInfo.uptime();
    body();
    timing.navTrace.record("UpdatesHeld", NavTrace::Kind::span, onMain(), timing.processInfo.uptime() - start);
}

// Leaves the depth untouched, so a nested hold inside the body does not see this one.
void SkyLight::withUpdatesDisabled(const std::function<void()>& body) {
    if (!holdsAvailable()) {
        body();
        return;
    }
    WindowServer& ws = services_.windowServer;
    timed("SLSDisableUpdate", [&] { return ws.disableUpdate(connection()); });
    body();
    timed("SLSReenableUpdate", [&] { return ws.reenableUpdate(connection()); });
}

HoldStatuses SkyLight::withNestedUpdateHold(const std::function<void()>& body) {
    assert(onMain());
    // With the switch on, an inner hold at depth 1 only runs its body. With it off, the inner hold
    // makes its own pair of calls and the depth goes 1, 2, 1.
    if (services_.timing.benchSwitches.isOn(BenchSwitch::holdnest) && updateHoldDepth_ > 0) {
        runHeldBody(body);
        return {0, 0};
    }
    if (!holdsAvailable()) {
        runHeldBody(body);
        return {};
    }
    WindowServer& ws = services_.windowServer;
    HoldStatuses statuses;
    statuses.disable = timed("SLSDisableUpdate", [&] { return ws.disableUpdate(connection()); });
    ++updateHoldDepth_;
    runHeldBody(body);
    --updateHoldDepth_;
    statuses.reenable = timed("SLSReenableUpdate", [&] { return ws.reenableUpdate(connection()); });
    return statuses;
}

bool SkyLight::beginUpdateHold() {
    assert(onMain());
    if (!holdsAvailable()) return false;
    const WSStatus status = services_.windowServer.disableUpdate(connection());
    // Raised even when the status is a failure, so a false result does not excuse the caller from
    // the matching endUpdateHold.
    ++updateHoldDepth_;
    return status == wsStatus::success;
}

bool SkyLight::endUpdateHold() {
    assert(onMain());
    if (!holdsAvailable()) return false;
    const WSStatus status = services_.windowServer.reenableUpdate(connection());
    --updateHoldDepth_;
    return status == wsStatus::success;
}

}  // namespace kestrune
