/*
 * Changes the power, session and appearance state and announces each real change; asking for the
 * state already in force posts nothing. sleep and wake also keep the books that uptime reads, so
 * they work as a pair: wake adds the finished sleep to sleptSeconds. Lock and theme changes go out
 * as distributed notifications, the rest through post.
 */
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/World.hpp"

#include <string>
#include <utility>

namespace kestrune::sim {

void World::sleep() {
    PowerState& power = state_.power;
    if (power.asleep) return;
    power.asleep = true;
    // uptime and wake both measure the current sleep from here.
    power.asleepSince = now();
    post(willSleepNotification, std::nullopt);
    post(screensDidSleepNotification, std::nullopt);
}

void World::wake() {
    PowerState& power = state_.power;
    if (!power.asleep) return;
    power.asleep = false;
    power.sleptSeconds += now() - power.asleepSince;
    post(didWakeNotification, std::nullopt);
    post(screensDidWakeNotification, std::nullopt);
}

void World::lock() {
    if (state_.session.screenLocked) return;
    state_.session.screenLocked = true;
    postDistributed(std::string(screenIsLockedNotification), std::nullopt);
    post(sessionDidResignActiveNotification, std::nullopt);
}

void World::unlock() {
    if (!state_.session.screenLocked) return;
    state_.session.screenLocked = false;
    postDistributed(std::string(screenIsUnlockedNotification), std::nullopt);
    post(sessionDidBecomeActiveNotification, std::nullopt);
}

void World::setDarkTheme(bool dark) {
    // Starts from a copy so that the other appearance settings stay as they are.
    Appearance changed = state_.appearance;
    changed.dark = dark;
    setAppearance(changed);
}

void World::setAppearance(const Appearance& appearance) {
    // The new appearance is in place before any notice is posted.
    const Appearance before = std::exchange(state_.appearance, appearance);
    // Several of these options changing together still give one notification.
    if (before.reduceMotion != appearance.reduceMotion || before.reduceTransparency != appearance.reduceTransparency ||
        before.increaseContrast != appearance.increaseContrast)
        post(accessibilityDisplayOptionsDidChangeNotification, std::nullopt);
    if (before.dark != appearance.dark) postDistributed(std::string(interfaceThemeChangedNotification), std::nullopt);
    if (!(before.accent == appearance.accent)) post(systemColorsDidChangeNotification, std::nullopt);
}

void World::displayOptionsChanged() { post(accessibilityDisplayOptionsDidChangeNotification, std::nullopt); }

double World::uptime() const {
    if (knobs_.uptimeInSleep == UptimeInSleep::runs) return now();
    const PowerState& power = state_.power;
    // Stands still during sleep: at 100, with 20 seconds slept earlier and asleep since 90, it
    // gives 100 - 20 - 10 = 70.
    return now() - power.sleptSeconds - (power.asleep ? now() - power.asleepSince : 0);
}

}  // namespace kestrune::sim
