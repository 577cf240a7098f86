#include "Kestrune/DesktopNaming/TitleSweep.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

bool TitleSweep::start(const SwitcherSnapshot& snapshot, const DesktopContents& contents,
                       const std::set<WindowNumber>& wanted) {
    AXPrivate& tokens = manager_.context().axPrivate();
    if (!tokens.hasRemoteTokenFunctions()) return false;

    std::map<WindowNumber, Known> known;
    for (const SwitcherMonitor& monitor : snapshot.monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops)
            for (const SwitcherWindow& window : desktop.windows)
                if (window.element) known[window.windowID] = Known{window.title, *window.element};

    Accessibility& accessibility = manager_.context().host().accessibility();
    Jobs jobs;
    std::map<WindowNumber, Swept> swept;
    const auto sweep = [&](const std::shared_ptr<ManagedWindow>& window) {
        if (!wanted.count(window->windowID) || known.count(window->windowID)) return;
        const std::optional<RemoteToken> token = tokens.axRemoteTokenCreate(window->element);
        if (!token) return;
        const std::optional<AXElement> remote = tokens.axCreateWithRemoteToken(*token);
        if (!remote) return;
        accessibility.setMessagingTimeout(*remote, remoteTimeout);
        jobs.emplace_back(window->windowID, *remote);
        swept[window->windowID] = Swept{window, window->element};
    };
    for (const auto& [key, canvas] : manager_.model.canvases) {
        if (key.spaceID == 0 || !contents.count(key.spaceID)) continue;
        for (const auto& window : canvas->windows)
            if (window->isTiled()) sweep(window);
        for (const auto& window : canvas->windows)
            if (window->isFloating() && !window->minimized && !window->hiddenByApp &&
                !window->nativeFullscreenSuspended)
                sweep(window);
    }

    const std::int64_t generation = manager_.model.contentGeneration;
    pending = Pending{snapshot, contents, std::move(known), std::move(swept), manager_.visibleWindowIDs()};
    Host& host = manager_.context().host();
    if (!lane_) {
        const std::string bundle =
            host.workspace().currentApplication().bundleIdentifier.value_or("org.kestrune.Kestrune");
        lane_ = host.executors().spawnThread(bundle + ".sweeptitles", 0);
    }
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    MainQueue& queue = host.mainQueue();
    lane_->post([jobs = std::move(jobs), weak, generation, &accessibility, &queue] {
        Results results = readTitles(accessibility, jobs);
        queue.async([weak, generation, results = std::move(results)]() mutable {
            if (auto manager = weak.lock()) manager->mergeSweptTitles(std::move(results), generation);
        });
    });
    return true;
}

TitleSweep::Results TitleSweep::readTitles(Accessibility& accessibility, const Jobs& jobs) {
    Results results;
    for (const auto& [id, element] : jobs) {
        accessibility.setMessagingTimeout(element, readTimeout);
        const AXResult read = accessibility.copyAttribute(element, "AXTitle");
        const std::string* title = read.error == axError::success && read.value ? read.value->string() : nullptr;
        results[id] = title ? std::optional<std::string>(*title) : std::nullopt;
    }
    return results;
}

void TitleSweep::merge(Results results, std::int64_t generation) {
    if (generation != manager_.model.contentGeneration || !pending) return;
    Pending inputs = std::move(*pending);
    pending.reset();
    if (manager_.snapshotScroll().isActive() || manager_.visibleWindowIDs() != inputs.visible) {
        manager_.scheduleContentRefresh(retryDelay);
        return;
    }
    ProcessInfo& info = manager_.context().host().processInfo();
    manager_.alignContentsWithCanvases(inputs.contents, [&](ManagedWindow& window) {
        return std::optional<std::string>(sweptTitle(window, inputs.known, inputs.swept, results, info.uptime()));
    });
    manager_.reconcileSpaceSet(inputs.snapshot, std::move(inputs.contents));
}

std::string TitleSweep::sweptTitle(ManagedWindow& window, const std::map<WindowNumber, Known>& known,
                                   const std::map<WindowNumber, Swept>& swept, const Results& results, double now) {
    const auto sweptWindow = swept.find(window.windowID);
    const auto result = results.find(window.windowID);
    if (sweptWindow != swept.end() && sweptWindow->second.window.get() == &window &&
        sweptWindow->second.element == window.element && result != results.end()) {
        if (result->second) window.lastKnownTitle = *result->second;
        window.titleReadAt = now;
        return window.lastKnownTitle;
    }
    if (const auto entry = known.find(window.windowID);
        entry != known.end() && entry->second.element == window.element) {
        window.lastKnownTitle = entry->second.title;
        window.titleReadAt = now;
    }
    return window.lastKnownTitle;
}

}  // namespace kestrune
