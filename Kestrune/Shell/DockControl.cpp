#include "Kestrune/Shell/DockControl.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <optional>
#include <string>

namespace kestrune {

namespace {

std::optional<double> dockNumber(const PlistValue& value) {
    if (const bool* flag = value.asBool()) return *flag ? 1.0 : 0.0;
    if (const auto* integer = value.asInteger()) return static_cast<double>(*integer);
    if (const auto* natural = value.asUnsigned()) return static_cast<double>(*natural);
    if (const double* real = value.asReal()) return *real;
    return std::nullopt;
}

bool samePlistValue(const PlistValue& a, const PlistValue& b) {
    auto x = dockNumber(a);
    auto y = dockNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

// Writes `timings` (a key it lacks is removed); false when a write was refused.
bool writeDockTimings(Defaults& defaults, const PlistDictionary& timings) {
    bool written = true;
    for (std::string_view key : DockControl::timingKeys) {
        auto found = timings.find(key);
        std::optional<PlistValue> value;
        if (found != timings.end()) value = found->second;
        written = defaults.setValue(DockControl::domain, key, std::move(value)) && written;
    }
    return written;
}

// Only the timing keys of a snapshot are ever written or compared.
PlistDictionary timingsOnly(const PlistDictionary& dictionary) {
    PlistDictionary out;
    for (std::string_view key : DockControl::timingKeys)
        if (auto found = dictionary.find(key); found != dictionary.end()) out.emplace(found->first, found->second);
    return out;
}

}  // namespace

namespace DockControl {

bool isAutohideEnabled(Defaults& defaults) {
    // Whether or not the synchronise worked, the stored value is the best answer there is.
    (void)defaults.synchronize(domain);
    const auto value = defaults.value(domain, "autohide");
    if (!value) return false;
    if (const bool* flag = value->asBool()) return *flag;
    if (const auto* integer = value->asInteger()) return *integer == 1;
    if (const auto* natural = value->asUnsigned()) return *natural == 1;
    if (const double* real = value->asReal()) return *real == 1.0;
    return false;
}

PlistDictionary currentTimings(Defaults& defaults) {
    PlistDictionary timings;
    for (std::string_view key : timingKeys)
        if (auto value = defaults.value(domain, key)) timings.emplace(std::string(key), std::move(*value));
    return timings;
}

void restartDock(ProcessInfo& process, Logger& logger) {
    const ToolLaunch launch = process.launchTool("/usr/bin/killall", {"Dock"});
    if (!launch.pid) logger.log(LogLevel::warn, "DockControl: could not restart Dock: " + launch.error);
}

bool sameTimings(const PlistDictionary& a, const PlistDictionary& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        auto other = b.find(key);
        if (other == b.end() || !samePlistValue(value, other->second)) return false;
    }
    return true;
}

}  // namespace DockControl

void applyDockTimings(const TweakServices& services) {
    Settings& settings = services.settings;
    Defaults& defaults = services.defaults;
    if (!settings.instantDock() && !settings.dockPriorState()) return;
    if (!defaults.synchronize(DockControl::domain)) {
        services.logger.log(LogLevel::warn, "DockControl: could not read current Dock timings.");
        return;
    }
    PlistDictionary wanted;
    if (settings.instantDock()) {
        // The first snapshot stays while the tweak is on.
        if (!settings.dockPriorState()) settings.setDockPriorState(DockControl::currentTimings(defaults));
        wanted.emplace("autohide-delay", PlistValue(settings.dockRevealDelay()));
        wanted.emplace("autohide-time-modifier", PlistValue(0.0));
    } else {
        auto prior = settings.dockPriorState();
        if (!prior) return;
        wanted = timingsOnly(*prior);
    }
    const PlistDictionary current = DockControl::currentTimings(defaults);
    if (!DockControl::sameTimings(current, wanted)) {
        // A refused write counts like a failed save: the Dock may hold
        // neither the old nor the new values, so the snapshot must stay.
        const bool written = writeDockTimings(defaults, wanted);
        if (!written || !defaults.synchronize(DockControl::domain)) {
            (void)writeDockTimings(defaults, current);
            services.logger.log(LogLevel::warn,
                                "DockControl: could not save Dock timings; retaining the restore snapshot.");
            return;
        }
        DockControl::restartDock(services.process, services.logger);
        services.logger.log(LogLevel::info, std::string("DockControl: applied Dock timings (enabled: ") +
                                                (settings.instantDock() ? "true" : "false") + ").");
    }
    if (settings.instantDock()) return;
    settings.setDockPriorState(std::nullopt);
}

}  // namespace kestrune
