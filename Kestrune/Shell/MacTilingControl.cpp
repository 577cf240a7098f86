/*
 * Turns the system's window tiling off by writing false to four preference keys, and puts the
 * earlier values back from a snapshot kept in the settings. Disabling takes the snapshot if none
 * is stored, and a saved restore clears it, so a stored snapshot means there are values still to
 * be put back. Both directions work out whether a switch changed, and the WindowManager process is
 * restarted only then. The three entry points, apply, reapplyAtLaunch and setNativeTilingDisabled,
 * share the two helpers that do this.
 */
#include "Kestrune/Shell/MacTilingControl.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <string>

namespace kestrune {

namespace {

// A switch is readable only as a number (a Boolean counts as one).
std::optional<bool> tilingSwitch(const std::optional<PlistValue>& value) {
    // Zero reads as off and any other number as on; a string gives nothing, just like an absent
    // key.
    if (!value) return std::nullopt;
    if (const bool* flag = value->asBool()) return *flag;
    if (const auto* integer = value->asInteger()) return *integer != 0;
    if (const auto* natural = value->asUnsigned()) return *natural != 0;
    if (const double* real = value->asReal()) return *real != 0;
    return std::nullopt;
}

// Pairs with MacTilingControl::keys by index. Both lists must keep the same order, or a value
// would be restored under another key.
std::optional<bool> TilingPriorState::* const tilingFields[] = {
    &TilingPriorState::enableTilingByEdgeDrag, &TilingPriorState::enableTopTilingByEdgeDrag,
    &TilingPriorState::enableTilingOptionAccelerator, &TilingPriorState::enableSnapToEdgeTiling};

// Snapshots first (never refreshed), then writes false to every switch:
// whether any was on or in its default state before.
bool disableNativeTiling(const TweakServices& services) {
    Defaults& defaults = services.defaults;
    // Taking the snapshot again on a later run would record the program's own false values as the
    // user's.
    if (!services.settings.tilingPriorState())
        services.settings.setTilingPriorState(MacTilingControl::readCurrentState(defaults));
    bool changed = false;
    for (std::string_view key : MacTilingControl::keys) {
        const auto current = tilingSwitch(defaults.value(MacTilingControl::domain, key));
        // An absent or unreadable switch is treated as on, as in isNativeTilingEnabled. Absent,
        // false, false, false therefore gives true, while four stored false values give false and
        // spare the restart.
        changed = changed || !current || *current;
        (void)defaults.setValue(MacTilingControl::domain, key, PlistValue(false));
    }
    // An unsaved write is written again by the next application.
    (void)defaults.synchronize(MacTilingControl::domain);
    return changed;
}

void restoreNativeTiling(const TweakServices& services) {
    auto prior = services.settings.tilingPriorState();
    if (!prior) return;
    auto changed = MacTilingControl::restore(services.defaults, *prior);
    // Unsaved, the system may still hold our values: the snapshot is the only
    // record of the user's own, so it stays for the next application.
    if (!changed) return;
    services.settings.setTilingPriorState(std::nullopt);
    services.logger.log(LogLevel::info, std::string("MacTilingControl: restored native tiling to prior values (changed: ") +
                                            (*changed ? "true" : "false") + ").");
    if (*changed) MacTilingControl::restartWindowManager(services.process, services.logger);
}

}  // namespace

namespace MacTilingControl {

TilingPriorState readCurrentState(Defaults& defaults) {
    TilingPriorState state;
    for (std::size_t i = 0; i < keys.size(); ++i) state.*tilingFields[i] = tilingSwitch(defaults.value(domain, keys[i]));
    return state;
}

std::optional<bool> restore(Defaults& defaults, const TilingPriorState& prior) {
    bool changed = false;
    bool written = true;
    std::array<std::optional<PlistValue>, keys.size()> before;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto stored = defaults.value(domain, keys[i]);
        // Keeps the raw value rather than its on/off reading, so that a failed save can put back
        // what was stored.
        before[i] = stored;
        const auto current = tilingSwitch(stored);
        if (const auto& field = prior.*tilingFields[i]) {
            changed = changed || !current || *current != *field;
            // setValue stands left of && so that it still runs for this key after an earlier one
            // has failed.
            written = defaults.setValue(domain, keys[i], PlistValue(*field)) && written;
        } else {
            // The snapshot has no value here, so the key is removed. Removing a stored false
            // counts as a change, because absent is not the same as off.
            changed = changed || current.has_value();
            if (stored) written = defaults.setValue(domain, keys[i], std::nullopt) && written;
        }
    }
    // An empty result differs from false: restoreNativeTiling keeps the snapshot after a failed
    // save, but clears it when the save worked and nothing had to change.
    if (written && defaults.synchronize(domain)) return changed;
    // Unsaved: the program's values go back, so that the next application
    // finds the change again and restarts the system process for it.
    for (std::size_t i = 0; i < keys.size(); ++i) (void)defaults.setValue(domain, keys[i], before[i]);
    return std::nullopt;
}

void restartWindowManager(ProcessInfo& process, Logger& logger) {
    const ToolLaunch launch = process.launchTool("/usr/bin/killall", {"WindowManager"});
    // A missing pid means the tool did not start; its exit status is not looked at.
    if (!launch.pid) logger.log(LogLevel::warn, "MacTilingControl: killall WindowManager failed: " + launch.error);
}

void apply(const TweakServices& services) {
    // Restoring without a snapshot does nothing, so this may be called repeatedly while the
    // setting is off.
    if (!services.settings.disableMacosTiling()) return restoreNativeTiling(services);
    if (disableNativeTiling(services)) restartWindowManager(services.process, services.logger);
}

void reapplyAtLaunch(const TweakServices& services) {
    // Unlike apply, this does not restore when the setting is off; a stored snapshot stays
    // untouched.
    if (!services.settings.disableMacosTiling()) return;
    if (!disableNativeTiling(services)) return;
    services.logger.log(LogLevel::info, "MacTilingControl: re-disabled native tiling at launch (drifted back on).");
    restartWindowManager(services.process, services.logger);
}

}  // namespace MacTilingControl

void setNativeTilingDisabled(const TweakServices& services, bool disabled) {
    // The setting becomes false even if the restore could not be saved. The snapshot is then still
    // stored, and the next apply tries again.
    if (!disabled) {
        restoreNativeTiling(services);
        services.settings.setDisableMacosTiling(false);
        return;
    }
    const bool changed = disableNativeTiling(services);
    services.settings.setDisableMacosTiling(true);
    services.logger.log(LogLevel::info, std::string("MacTilingControl: disabled native tiling (changed: ") +
                                            (changed ? "true" : "false") + ").");
    if (changed) MacTilingControl::restartWindowManager(services.process, services.logger);
}

bool isNativeTilingEnabled(Defaults& defaults) {
    for (std::string_view key : MacTilingControl::keys) {
        const auto current = tilingSwitch(defaults.value(MacTilingControl::domain, key));
        if (!current || *current) return true;
    }
    return false;
}

}  // namespace kestrune
