// The zoom overview's overlay and its Space, the re-hide of containers that
// were hidden before the overview, and the stale overlay of an earlier run.

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"

#include <utility>
#include <vector>

namespace kestrune {

namespace {

constexpr std::int32_t zoomOverlayLevel = 2;
constexpr int rehideRounds = 3;

std::string zoomOverlaySpaceName() { return std::string(UserDefaultsSuites::standardDomain) + ".zoom-overview"; }

}  // namespace

void WindowManager::destroyStaleZoomOverlaySpace() {
    if (zoom || zoomOverview.keptZoomOverlay) return;
    SpaceMover& mover = context_.spaceMover();
    if (!mover.queryGate()) return;
    const auto found = mover.performWithName(bridgedClass::withName, zoomOverlaySpaceName());
    if (!found || *found == 0) return;
    mover.destroySpace(*found);
    context_.logger().log(LogLevel::info, "zoom: destroyed a stale overlay Space " + std::to_string(*found));
}

std::optional<SpaceId> WindowManager::createZoomOverlaySpace() {
    destroyStaleZoomOverlaySpace();
    SpaceMover& mover = context_.spaceMover();
    if (!mover.queryGate() || !mover.classNamed(bridgedClass::withName)) return std::nullopt;
    const std::string name = zoomOverlaySpaceName();
    // A leftover still there (its destruction not done yet) is never reused.
    const auto leftover = mover.performWithName(bridgedClass::withName, name);
    if (!leftover || *leftover != 0) return std::nullopt;
    const auto space = mover.createFloatHostSpace(name);
    if (!space) return std::nullopt;
    const bool set = mover.setAbsoluteLevel(*space, zoomOverlayLevel);
    const auto level = mover.absoluteLevel(*space);
    if (set && level == zoomOverlayLevel) return space;
    context_.logger().log(LogLevel::warn, "zoom: overlay Space " + std::to_string(*space) + " level read-back " +
                                              (level ? std::to_string(*level) : std::string("nil")) + " ≠ 2");
    mover.destroySpace(*space);
    return std::nullopt;
}

ZoomBadges& WindowManager::zoomBadges() {
    if (!zoomOverview.badges) zoomOverview.badges = std::make_shared<ZoomBadges>(&context_.textSystem());
    return *zoomOverview.badges;
}

std::pair<SpaceId, std::shared_ptr<ZoomOverlayPanel>> WindowManager::makeZoomOverlay(
    const DisplayInfo& display, const ZoomOverview::Layout& layout) {
    if (auto kept = std::exchange(zoomOverview.keptZoomOverlay, std::nullopt)) {
        const bool keep = context_.benchSwitches().isOn(BenchSwitch::zoomkeep);
        if (keep && kept->panel && !kept->panel->isClosed() && kept->frame == display.frameFull) {
            updateZoomOverlay(layout, std::nullopt, *kept->panel);
            return {kept->space, kept->panel};
        }
        if (kept->panel) kept->panel->close();
        context_.spaceMover().destroySpace(kept->space);
    }
    const auto space = createZoomOverlaySpace();
    if (!space) return {0, nullptr};
    Host& host = context_.host();
    zoomBadges();
    auto panel = ZoomOverlayPanel::make({host.panels(), host.workspace(), host.graphics(), context_.logger(),
                                         context_.viewCommits(), &context_.benchSwitches()},
                                        display, layout, zoomOverview.badges);
    return {*space, std::move(panel)};
}

bool WindowManager::hostZoomOverlay(ZoomOverlayPanel& panel, SpaceId space) {
    const WindowNumber window = panel.windowNumber();
    if (window <= 0 || panel.isClosed()) return false;
    SpaceMover& mover = context_.spaceMover();
    if (!mover.addWindowsToSpace(window, space)) return false;
    const auto spaces = mover.bridgedSpacesForWindow(window);
    if (!spaces || *spaces != std::vector<SpaceId>{space}) return false;
    panel.setIgnoresMouse(false);
    panel.orderFrontRegardless();
    return true;
}

void WindowManager::releaseZoomOverlay(const std::shared_ptr<ZoomOverlayPanel>& panel, SpaceId space,
                                       const Rect& frame) {
    if (!panel) return;
    if (ZoomInputPanel* input = panel->input.get()) {
        input->onAddressPress = nullptr;
        input->onAddressRelease = nullptr;
        input->onFocusLost = nullptr;
        input->onKey = nullptr;
        input->onKeyActivity = nullptr;
        input->onKeysReleased = nullptr;
        input->orderOut();
    }
    panel->orderOutPlain();
    panel->onClick = nullptr;
    panel->onHover = nullptr;
    panel->onDragBegan = nullptr;
    panel->onPan = nullptr;
    if (context_.benchSwitches().isOn(BenchSwitch::zoomkeep)) {
        panel->resetForReuse();
        zoomOverview.keptZoomOverlay = ZoomOverviewState::KeptOverlay{space, panel, frame};
        return;
    }
    panel->close();
    context_.spaceMover().destroySpace(space);
}

void WindowManager::discardKeptZoomOverlay() {
    auto kept = std::exchange(zoomOverview.keptZoomOverlay, std::nullopt);
    if (!kept) return;
    if (kept->panel) kept->panel->close();
    context_.spaceMover().destroySpace(kept->space);
}

void WindowManager::updateZoomOverlay(const ZoomOverview::Layout& layout, std::optional<std::uint32_t> selection,
                                      ZoomOverlayPanel& panel) {
    if (!panel.view) return;
    ZoomOverlayView& view = *panel.view;
    view.rects.clear();
    for (const auto& item : layout.items) view.rects.emplace(item.id, item.drawn);
    view.rebuildBadges();
    showZoomSelection(selection, panel);
}

void WindowManager::showZoomSelection(std::optional<std::uint32_t> window, ZoomOverlayPanel& panel) {
    if (!panel.view) return;
    std::optional<Rect> rect;
    if (window)
        if (auto found = panel.view->rects.find(*window); found != panel.view->rects.end()) rect = found->second;
    panel.view->setSelected(rect);
}

std::set<std::uint32_t> WindowManager::rehideRevealedSpaces(std::span<const ZoomSession::Saved> saved) {
    std::vector<ZoomSession::Saved> pending(saved.begin(), saved.end());
    for (int round = 0; round < rehideRounds && !pending.empty(); ++round) {
        std::vector<SpaceId> spaces;
        std::vector<WindowNumber> windows;
        for (const auto& entry : pending) {
            spaces.push_back(entry.space);
            windows.push_back(entry.wid);
        }
        context_.spaceMover().hideSpaces(spaces);
        const auto onscreen = onscreenStates(windows);
        std::erase_if(pending, [&](const ZoomSession::Saved& entry) {
            const auto state = onscreen.find(entry.wid);
            return state != onscreen.end() && !state->second;
        });
    }
    std::set<std::uint32_t> left;
    for (const auto& entry : pending) left.insert(entry.wid);
    return left;
}

}  // namespace kestrune
