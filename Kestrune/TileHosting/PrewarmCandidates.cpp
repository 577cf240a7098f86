#include "Kestrune/TileHosting/Prewarm.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <set>

// Which windows of the Desktops not shown are candidates for a host: those
// of Desktops the reconcile pass has not yet visited, not skipped, not hosted
// or kept elsewhere, on Desktops whose motion marker is ready.

namespace kestrune {

namespace {

std::optional<std::int64_t> prewarmWholeNumber(const PlistValue* value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->asInteger()) return *integer;
    if (const auto* natural = value->asUnsigned(); natural && *natural <= INT64_MAX)
        return static_cast<std::int64_t>(*natural);
    return std::nullopt;
}

const PlistValue* prewarmEntryField(const PlistDictionary& entry, std::string_view key) {
    auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<std::pair<Pid, std::int64_t>> windowOwnerAndLayer(Graphics& graphics, WindowNumber window) {
    // Option 8: the window given as second argument.
    const auto list = graphics.windowList(8, window);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const PlistValue& value : *entries) {
        const auto* entry = value.asDictionary();
        if (!entry) continue;
        if (prewarmWholeNumber(prewarmEntryField(*entry, "kCGWindowNumber")) != std::int64_t{window}) continue;
        const auto pid = prewarmWholeNumber(prewarmEntryField(*entry, "kCGWindowOwnerPID"));
        const auto layer = prewarmWholeNumber(prewarmEntryField(*entry, "kCGWindowLayer"));
        if (!pid || !layer || *pid < INT32_MIN || *pid > INT32_MAX) return std::nullopt;
        return std::pair<Pid, std::int64_t>{static_cast<Pid>(*pid), *layer};
    }
    return std::nullopt;
}

WindowManager::PrewarmGathering Prewarm::candidates(WindowManager& manager, double now) {
    WindowManager::PrewarmGathering out;
    std::set<WindowNumber> seen;
    std::set<WindowNumber> listed;
    ProcessContext& context = manager.context();
    SkyLight& skyLight = context.skyLight();
    // The host-all switch: a diagnostics override decides alone.
    const bool hostAll = context.benchSwitches().value(BenchSwitch::hostall).value_or(manager.tileHostingAvailable());
    for (const DisplayInfo& display : DisplayInfo::all(context.displayModel())) {
        if (!hostAll) continue;
        if (manager.desktopTransition().isRunning(display.uuid)) continue;
        const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!current) continue;
        for (SpaceId space : SpacesService::spaceIDs(context, display)) {
            if (space == *current) continue;
            const SpaceKey key{display.uuid, space};
            const auto canvasEntry = manager.model.canvases.find(key);
            Canvas* canvas = canvasEntry == manager.model.canvases.end() ? nullptr : canvasEntry->second.get();
            // The reconcile pass owns a Desktop once it has visited it.
            if (canvas && canvas->firstReconciledAt) continue;
            const auto windows = skyLight.windowsOnSpace(space, false);
            if (!windows) continue;
            seen.insert(windows->begin(), windows->end());
            if (canvas) {
                if (const auto focused = canvas->focusedWindow()) out.focused[key] = focused->windowID;
                else out.focused.erase(key);
                if (forgetClosed(manager, *canvas, now)) out.arrange.insert_or_assign(key, display);
            }
            std::vector<WindowNumber> needing;
            for (WindowNumber wid : *windows) {
                const auto skip = manager.prewarm.prewarmSkip.find(wid);
                if (skip != manager.prewarm.prewarmSkip.end() && skip->second > now) continue;
                if (needsHost(manager, wid, key)) needing.push_back(wid);
            }
            if (needing.empty()) continue;
            const MarkerPlacement readiness = manager.desktopTransition().ensureMarker(display, space);
            if (readiness == MarkerPlacement::pending) {
                // The rest of this display waits for a later pass.
                out.moreWork = true;
                break;
            }
            if (readiness == MarkerPlacement::skipped) continue;
            // A window listed on two Desktops belongs to the first one found.
            for (WindowNumber wid : needing)
                if (listed.insert(wid).second) out.candidates.push_back(Candidate{wid, key, display});
        }
    }
    auto& skips = manager.prewarm.prewarmSkip;
    for (auto it = skips.begin(); it != skips.end();) {
        const WindowNumber wid = it->first;
        if (seen.contains(wid) || manager.model.tileHosts.contains(wid)) {
            ++it;
            continue;
        }
        if (manager.smartStrips.smartMembers.contains(wid)) {
            if (!skyLight.isWindowGone(wid)) {
                ++it;
                continue;
            }
            manager.forgetSmartRouting(wid);
        }
        it = skips.erase(it);
    }
    return out;
}

bool Prewarm::forgetClosed(WindowManager& manager, Canvas& canvas, double now) {
    ProcessContext& context = manager.context();
    SkyLight& skyLight = context.skyLight();
    std::set<WindowNumber> marked;
    for (const auto& window : Canvas::WindowList(canvas.windows)) {
        const WindowNumber wid = window->windowID;
        if (skyLight.isWindowGone(wid)) {
            context.logger().log(LogLevel::info, "tileHost: prewarm forget closed wid=" + std::to_string(wid));
            manager.forgetManagedWindow(window, canvas, now);
            marked.insert(wid);
            continue;
        }
        if (canvas.prewarmRetainedWindows.contains(wid) || window->nativeFullscreenSuspended || window->minimized)
            continue;
        const auto host = manager.model.tileHosts.host(wid);
        if (!host || !host->admitted) marked.insert(wid);
    }
    if (marked.empty()) return false;
    std::erase_if(canvas.windows, [&](const auto& window) { return marked.contains(window->windowID); });
    for (WindowNumber wid : marked) canvas.prewarmRetainedWindows.erase(wid);
    return true;
}

bool Prewarm::needsHost(WindowManager& manager, WindowNumber wid, const SpaceKey& key) {
    if (const auto canvas = manager.model.canvases.find(key);
        canvas != manager.model.canvases.end() && canvas->second->prewarmRetainedWindows.contains(wid))
        return false;
    if (const auto host = manager.model.tileHosts.host(wid)) {
        if (host->admitted || !(host->key == key)) return false;
        // A host of this Desktop that was never admitted is replaced.
        manager.forgetTileHost(wid, "prewarmNeedsHost(_:key:)");
        if (manager.model.tileHosts.contains(wid)) return false;
    }
    // Held by any canvas, this Desktop's included: what its own still holds
    // without a host (recorded minimised, say) waits for the Desktop's first
    // visit rather than gaining a second place in the strip.
    for (const auto& [otherKey, canvas] : manager.model.canvases)
        if (canvas->containsWindow(wid)) return false;
    return true;
}

}  // namespace kestrune
