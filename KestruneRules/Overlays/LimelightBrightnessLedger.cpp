/*
 * Keeps two views of the windows the limelight touched: those believed dark now, and those still
 * owed a restore along with their owners. A window goes through record before it is darkened,
 * apply takes in the result of the write, and forget or retainFailed follows a restore. The bool
 * results tell of changes to recorded or identities; a change to dimmed alone is not reported.
 */
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

#include <algorithm>
#include <utility>

namespace kestrune {

LimelightBrightnessLedger::LimelightBrightnessLedger(std::set<WindowID> recorded,
                                                     std::map<WindowID, Identity> identities)
    : dimmed(recorded), recorded(std::move(recorded)), identities(std::move(identities)) {
    dropUnrecordedIdentities();
}

bool LimelightBrightnessLedger::record(WindowID id, std::int32_t pid, const Stamp& start) {
    if (recorded.contains(id)) {
        const auto known = identities.find(id);
        // A known window under another pid, or one without an identity, falls through and gets a
        // fresh identity.
        if (known != identities.end() && known->second.pid == pid) return false;
    }
    recorded.insert(id);
    identities.insert_or_assign(id, Identity{pid, start(), std::nullopt});
    return true;
}

bool LimelightBrightnessLedger::apply(const LimelightBrightness::Plan& plan,
                                      const LimelightBrightness::WriteOutcome& outcome) {
    // Must be computed before the loop below erases these ids from recorded.
    const bool changed = std::ranges::any_of(outcome.gone, [this](WindowID id) { return recorded.contains(id); });
    // A window whose restore was refused while it exists is still dark, and
    // is offered again by the next plan.
    dimmed = plan.want;
    dimmed.insert(outcome.failedLive.begin(), outcome.failedLive.end());
    for (const WindowID id : outcome.gone) {
        dimmed.erase(id);
        recorded.erase(id);
    }
    dropUnrecordedIdentities();
    return changed;
}

bool LimelightBrightnessLedger::forget(const std::set<WindowID>& ids) {
    bool changed = false;
    for (const WindowID id : ids) {
        dimmed.erase(id);
        // The erase stands left of the || so that it runs for each id, even after changed is true.
        changed = recorded.erase(id) > 0 || changed;
    }
    dropUnrecordedIdentities();
    return changed;
}

bool LimelightBrightnessLedger::retainFailed(const LimelightBrightness::WriteOutcome& outcome) {
    std::set<WindowID> refused(outcome.failedLive.begin(), outcome.failedLive.end());
    const bool changed = refused != recorded;
    dimmed = refused;
    recorded = std::move(refused);
    dropUnrecordedIdentities();
    return changed;
}

void LimelightBrightnessLedger::dropUnrecordedIdentities() {
    std::erase_if(identities, [this](const auto& entry) { return !recorded.contains(entry.first); });
}

}  // namespace kestrune
