#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"

#include <algorithm>

// The owned-host ledger's readers and the teardown of every tile host.

namespace kestrune {

std::vector<ExitHandBackWarning::HostRead> WindowManager::ownedTileHostNames() {
    const Pid own = context_.host().processInfo().ownPid();
    OwnedTileHostLedger ledger = ownedTileHostLedger();
    std::vector<ExitHandBackWarning::HostRead> reads;
    for (const std::string& name : ledger.names()) reads.push_back(ledger.readOwnedTileHost(name, own));
    return reads;
}

ExitHandBackWarning::HostRead WindowManager::readOwnedTileHost(const std::string& name, Pid ownPid) {
    return ownedTileHostLedger().readOwnedTileHost(name, ownPid);
}

std::vector<WindowNumber> WindowManager::teardownTileHosts(const std::set<WindowNumber>& keepingHidden) {
    // A zoom overlay kept for the next overview goes with its Space.
    discardKeptZoomOverlay();
    // What is running of Mission Control, prewarming and transitions ends first.
    if (prewarm.prewarmWork) prewarm.prewarmWork->cancel();
    prewarm.prewarmWork.reset();
    for (auto* task : {&missionControl.physicalOverviewPreparationTask, &missionControl.reactiveOverviewEntryTask}) {
        if (*task) (*task)->cancel();
        task->reset();
    }
    physicalMissionControlCurtain().generation.reset();
    reactiveMissionControlCurtain().generation.reset();
    if (missionControl.overviewPlateIdleTask) missionControl.overviewPlateIdleTask->cancel();
    missionControl.overviewPlateIdleTask.reset();
    missionControl.reactiveOverviewGeneration.reset();
    desktopTransition().endAll();
    snapshotScroll().discardAll();
    setTileSpaceSwitches({});
    for (auto* task : {&missionControl.tileRecoveryTask, &desktops.activationFollowTask}) {
        if (*task) (*task)->cancel();
        task->reset();
    }
    missionControl.tileOverviewGeneration += 1;
    missionControl.physicalOverviewOwner.reset();
    missionControl.tileRecoveryForceEntryHome = false;
    missionControl.tileRecoveryCompletions.clear();
    if (tileHosting.tileOverviewHeld) scheduleTileRecovery(missionControl.tileOverviewGeneration, false, {});

    // One ledger write for the whole teardown, not one per host and one per
    // name the pass then finds gone: only removals wait, so what is stored
    // meanwhile still names every container.
    const OwnedTileHostLedger::Hold hold = holdOwnedTileHostLedger();
    std::vector<WindowNumber> hosted;
    for (const auto& [window, host] : model.tileHosts) hosted.push_back(window);
    for (WindowNumber window : hosted)
        if (!keepingHidden.count(window)) forgetTileHost(window, "teardownTileHosts(keepingHidden:)");
    adoptOrphanTileHosts(false);

    std::set<WindowNumber> held;
    for (const auto& [window, host] : model.tileHosts) held.insert(window);
    OwnedTileHostLedger ledger = ownedTileHostLedger();
    const PlistDictionary homes = ledger.homes();
    for (const std::string& name : ledger.names())
        if (const auto window = ledger.nativeCleanupWindow(name, homes)) held.insert(*window);
    return {held.begin(), held.end()};
}

}  // namespace kestrune
