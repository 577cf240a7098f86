/*
 * Makes a container Space and turns each failure into a pause or a stop of hosting. A caller takes
 * a fresh name, then passes it in with the window and its desktop; it gets back the Space's number
 * or none, and storing a host record is left to it.
 */
#include "Kestrune/TileHosting/TileHostCreation.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

std::string TileHostCreation::hostName(std::string_view bundleIdentifier, const UUID& uuid) {
    return std::string(bundleIdentifier) + std::string(infix) + uuid.uuidString();
}

std::string TileHostCreation::newHostName() {
    return hostName(UserDefaultsSuites::standardDomain, manager_.context().host().processInfo().newUUID());
}

std::optional<SpaceId> TileHostCreation::createHostSpace(const std::string& name, WindowNumber window, Pid pid,
                                                         const SpaceKey& key, const Rect& frame) {
    ProcessContext& context = manager_.context();
    ProcessInfo& info = context.host().processInfo();
    PhaseTimeLedger& phases = context.phaseTimes();

    const double ledgerStart = info.uptime();
    const bool recorded = manager_.ownedTileHostLedger().recordOwnedTileHost(name, key.displayUUID, key.spaceID,
                                                                             window, pid);
    phases.recordPhaseTime("h.ledger", ledgerStart, info.uptime());
    // Nothing has been made yet, so stopping here leaves nothing behind. A Space made without its
    // name on record could not be found by the orphan clean-up.
    if (!recorded) {
        manager_.pauseSpaceHosting(key, "ledger");
        return std::nullopt;
    }

    const double createStart = info.uptime();
    const auto space = context.spaceMover().createTileHostSpace(name, frame);
    phases.recordPhaseTime("h.create", createStart, info.uptime());
    if (space) return space;

    // A Space refused while the session is away is not held against hosting.
    manager_.startup.sessionActiveCache.reset();
    // The cached answer was dropped just above, because a stale "active" would blame hosting for
    // the refusal.
    if (!manager_.isSessionActive()) return std::nullopt;
    manager_.tileHosting.tileHostCreateRefused = true;
    // This flag ends hosting on every desktop, while the pause covers only this one.
    manager_.setTileHostFailed(true);
    manager_.pauseSpaceHosting(key, "space create");
    // The name stays recorded: should the Space exist after all, the orphan
    // clean-up finds it by that name.
    context.logger().log(LogLevel::warn, "tileHost: create failed; cleanup name retained");
    return std::nullopt;
}

}  // namespace kestrune
