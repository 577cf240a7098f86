/*
 * Puts the covers back up for the way out and fades them away. `beginExitCover` raises the covers
 * left transparent by the entry fade, `rollBackSelectionCover` lowers them again for the selection
 * that raised them, and `beginExitFade` animates them out and ends in `cleanUp`. `exitCoverOpaque`
 * ties the three together: the first sets it, the second clears it, the third needs it.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <memory>

namespace kestrune {

bool JQX246MissionControlCurtain::beginExitCover(ProcessContext& context, std::uint64_t owned, bool requireShield) {
    // The covers show old screenshots, so they may return only after their entry fade and while
    // the displays still match the attempt's snapshots.
    if (generation != owned || !entryFadeFinished || exitCoverOpaque || covers.empty() || !lastAttemptSnapshots ||
        !snapshotsStillValid(context, *lastAttemptSnapshots))
        return false;
    const auto list = context.host().graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return false;
    bool shield = false;
    for (const auto& entry : *entries) {
        const PlistDictionary* dictionary = entry.asDictionary();
        if (!dictionary) return false;
        if (MissionControlLabelOverlay::isExposeShieldWindow(context.host().processInfo(), *dictionary)) shield = true;
    }
    // The shield must be exactly as the caller expects: with `requireShield` false, a shield on
    // screen refuses the cover just as a missing one does with true.
    if (shield != requireShield) return false;
    // Set before the plates go down: a plate fade that ends later sees it in `finishPlateFade` and
    // leaves the plate alone.
    exitCoverOpaque = true;
    exitCoverPaintPending = true;
    // A fresh deadline for the return.
    if (cleanupTask) cleanupTask->cancel();
    // `armCleanupWatchdog` returns at once while a task is set, so the old one must be dropped for
    // the new deadline to count.
    cleanupTask.reset();
    armCleanupWatchdog(context, owned);
    dismissAllPlates(context);
    Panels& panels = context.host().panels();
    for (const auto& cover : covers) {
        retitle(context, *cover.panel, returningText, cover.panel->box().width);
        panels.setAlpha(cover.panel->id(), 1);
        cover.panel->displayNow();
    }
    panels.flush();
    context.logger().log(LogLevel::info, "JQX246-MC curtain exit cover begin generation=" + std::to_string(owned));
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    context.host().mainQueue().after(exitCoverPaintSeconds, [this, alive, epoch, owned] {
        if (alive.expired() || epoch != epoch_ || generation != owned) return;
        exitCoverPaintPending = false;
    });
    return true;
}

void JQX246MissionControlCurtain::rollBackSelectionCover(ProcessContext& context, std::uint64_t owned,
                                                         std::uint64_t token, bool keepIfOpaque) {
    if (generation != owned || provisionalSelectionToken != token) return;
    // Here the cover is kept. If it is opaque the token is spent and a later rollback with it does
    // nothing; if not, the token stays for a later call.
    if (keepIfOpaque) {
        if (exitCoverOpaque) provisionalSelectionToken.reset();
        return;
    }
    provisionalSelectionToken.reset();
    if (cleanupTask) cleanupTask->cancel();
    cleanupTask.reset();
    // The covers stay in their list at alpha 0, so `beginExitCover` can raise them again.
    exitCoverOpaque = false;
    // The plates the exit cover took down stay down.
    for (const auto& cover : covers) context.host().panels().setAlpha(cover.panel->id(), 0);
    context.logger().log(LogLevel::info,
                         "JQX246-MC curtain selection cover rolled back generation=" + std::to_string(owned));
}

void JQX246MissionControlCurtain::beginExitFade(ProcessContext& context, std::uint64_t owned) {
    if (generation != owned || !exitCoverOpaque || fadeStarted) return;
    fadeStarted = true;
    context.logger().log(LogLevel::info, "JQX246-MC curtain exit fade begin generation=" + std::to_string(owned) +
                                             " durationMs=300");
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t epoch = epoch_;
    ProcessContext* process = &context;
    const auto ended = [this, alive, epoch, owned, process] {
        // The curtain goes before the process does: once it is gone, nothing is touched.
        if (alive.expired()) return;
        process->host().mainQueue().async([this, alive, epoch, owned, process] {
            if (alive.expired() || epoch != epoch_) return;
            cleanUp(*process, owned, false);
        });
    };
    // Without covers no animation would report back, so the end is run directly.
    if (covers.empty()) return ended();
    // One completion for the group: when the last cover's fade has run.
    auto remaining = std::make_shared<std::size_t>(covers.size());
    for (const auto& cover : covers)
        context.host().panels().animateAlpha(cover.panel->id(), 0, fadeSeconds, [ended, remaining] {
            if (--*remaining == 0) ended();
        });
}

}  // namespace kestrune
