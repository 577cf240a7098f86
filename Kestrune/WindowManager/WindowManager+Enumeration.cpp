#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"

#include <algorithm>

namespace kestrune {

ApplicationScan WindowManager::enumerateApplications(const AXClient::CandidateScan& candidates, bool readSpaces,
                                                     const std::optional<std::set<SpaceId>>& currentSpaces) {
    MainThreadOperationLabels& labels = context_.operationLabels();
    const bool labelled = labels.push("enumerate apps=" + std::to_string(candidates.apps.size()));

    std::set<WindowNumber> managed;
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows) managed.insert(window->windowID);

    AXClient& ax = context_.axClient();
    Accessibility& accessibility = context_.host().accessibility();
    SkyLight& skyLight = context_.skyLight();
    const auto& eligible = candidates.discoverableWindows;
    ApplicationScan scan;
    for (const RunningApp& app : candidates.apps) {
        scan.apps += 1;
        // Hosted windows are filtered once tile hosts know their process and element.
        auto windows = ax.classifiedWindows(app, AXClient::SkipTest(), true);
        if (!windows) {
            scan.entries.push_back({app, std::nullopt});
            continue;
        }
        std::vector<ApplicationScan::Window> kept;
        for (const AXClient::ClassifiedWindow& window : *windows) {
            const bool standard = window.kind == WindowAdmission::WindowKind::standard;
            if (standard) scan.stdWins += 1;
            auto id = window.windowID;
            if (!id || *id == 0) id = axWindowNumber(accessibility, window.element);
            if (!id) continue;
            if (window.kind == WindowAdmission::WindowKind::auxiliary && eligible && !eligible->count(*id) &&
                !managed.count(*id))
                continue;
            if (standard) scan.withID += 1;
            kept.push_back({window.element, *id, window.kind});
            if (readSpaces && !scan.spacesByWindow.count(*id)) scan.spacesByWindow[*id] = skyLight.spacesForWindow(*id);
        }
        scan.entries.push_back({app, std::move(kept)});
    }

    if (currentSpaces) discoverUnvendedWindows(scan, eligible, candidates.ownerByWindow, *currentSpaces);

    if (const auto retryAt = ax.nextSlowAppRetry(); retryAt && !refreshing.refreshWork) {
        const double now = context_.host().processInfo().uptime();
        scheduleRefresh(false, false, std::max(*retryAt - now, 0.05));
        focus.navHealRefresh = refreshing.refreshWork;
    }
    if (labelled) labels.pop();
    return scan;
}

}  // namespace kestrune
