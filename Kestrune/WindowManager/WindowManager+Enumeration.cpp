/*
 * Scans the candidate applications and collects for each its windows, their numbers and kinds and,
 * on request, the Spaces they are on. Hosted windows on desktops not shown can be passed over
 * without a read when their place was confirmed lately. With the current Spaces given, a further
 * pass looks for windows the applications did not vend, and a slow application due for a retry
 * gets a refresh scheduled.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

#include <algorithm>

namespace kestrune {

ApplicationScan WindowManager::enumerateApplications(const AXClient::CandidateScan& candidates, bool readSpaces,
                                                     const std::optional<std::set<SpaceId>>& currentSpaces) {
    MainThreadOperationLabels& labels = context_.operationLabels();
    // The label is popped at the end only if this push took it, so a return added in between must
    // pop it as well.
    const bool labelled = labels.push("enumerate apps=" + std::to_string(candidates.apps.size()));

    // Every managed window, gathered when an auxiliary window first asks.
    std::optional<std::set<WindowNumber>> managed;
    const auto isManaged = [&](WindowNumber wid) {
        if (!managed) {
            managed.emplace();
            for (const auto& [key, canvas] : model.canvases)
                for (const auto& window : canvas->windows) managed->insert(window->windowID);
        }
        return managed->count(wid) != 0;
    };

    AXClient& ax = context_.axClient();
    Accessibility& accessibility = context_.host().accessibility();
    SkyLight& skyLight = context_.skyLight();
    const auto& eligible = candidates.discoverableWindows;
    ApplicationScan scan;
    for (const RunningApp& app : candidates.apps) {
        scan.apps += 1;
        // A hosted window whose home desktop is not shown, confirmed in its
        // container lately, is known as it is: no Accessibility read.
        AXClient::SkipTest skip;
        std::size_t skipped = 0;
        // The skip test is set only for an application with an admitted host; for the others it
        // stays empty.
        if (currentSpaces && std::any_of(model.tileHosts.begin(), model.tileHosts.end(), [&](const auto& entry) {
                return entry.second.admitted && entry.second.pid == app.pid;
            })) {
            const double now = context_.host().processInfo().uptime();
            // Holds skipped and the outer objects by reference, so it must not be kept beyond this
            // turn of the loop.
            skip = [&, now, pid = app.pid](const AXElement& element, WindowNumber wid) {
                const auto host = model.tileHosts.host(wid);
                // Each condition guards against trusting a stale host: the process and the element
                // must match, the home desktop must not be shown, and the membership must be
                // confirmed within the given span of 10.
                if (!host || !host->admitted || host->pid != pid || !(host->element == element) ||
                    currentSpaces->count(host->key.spaceID) ||
                    !desktopTransition().membership.isConfirmed(wid, host->space, now, 10))
                    return false;
                skipped += 1;
                return true;
            };
        }
        auto windows = ax.classifiedWindows(app, skip, true);
        // Skipped windows count as standard ones with a number, which keeps the totals comparable
        // with a scan that read them.
        scan.stdWins += skipped;
        scan.withID += skipped;
        if (!windows) {
            // A failed read is recorded as nullopt, distinct from an empty list, which means the
            // application has no windows to keep.
            scan.entries.push_back({app, std::nullopt});
            continue;
        }
        std::vector<ApplicationScan::Window> kept;
        for (const AXClient::ClassifiedWindow& window : *windows) {
            const bool standard = window.kind == WindowAdmission::WindowKind::standard;
            if (standard) scan.stdWins += 1;
            auto id = window.windowID;
            // A missing or zero number is looked up again. A standard window still without one is
            // dropped after it was counted, so stdWins can exceed withID.
            if (!id || *id == 0) id = axWindowNumber(accessibility, window.element);
            if (!id) continue;
            // An auxiliary window outside the discoverable set is kept only if already managed.
            // That test comes last because its first use walks every canvas.
            if (window.kind == WindowAdmission::WindowKind::auxiliary && eligible && !eligible->count(*id) &&
                !isManaged(*id))
                continue;
            if (standard) scan.withID += 1;
            kept.push_back({window.element, *id, window.kind});
            if (readSpaces && !scan.spacesByWindow.count(*id)) scan.spacesByWindow[*id] = skyLight.spacesForWindow(*id);
        }
        scan.entries.push_back({app, std::move(kept)});
    }

    if (currentSpaces) discoverUnvendedWindows(scan, eligible, candidates.ownerByWindow, *currentSpaces);

    // A refresh already pending is left alone. The wait is at least 0.05 s: a retry due in 0.02 s
    // waits 0.05, one due in 1.5 s waits 1.5.
    if (const auto retryAt = ax.nextSlowAppRetry(); retryAt && !refreshing.refreshWork) {
        const double now = context_.host().processInfo().uptime();
        scheduleRefresh(false, false, std::max(*retryAt - now, 0.05));
        focus.navHealRefresh = refreshing.refreshWork;
    }
    if (labelled) labels.pop();
    return scan;
}

}  // namespace kestrune
