#include "Kestrune/Overlays/LimelightController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

#include <vector>

// The backdrop: one dim panel per dimmed display, ordered directly below the
// display's spotlight, or in front of all its windows without one. A panel
// is given a frame, a dim or an order only when that changed; a panel of a
// former desktop is never reused.

namespace kestrune {

void LimelightController::removePanel(const std::string& uuid) {
    if (const auto panel = panels.find(uuid); panel != panels.end()) {
        panel->second->orderOut();
        panels.erase(panel);
    }
    panelSpaceID.erase(uuid);
    panelAppliedAlpha.erase(uuid);
    panelAppliedFrameCG.erase(uuid);
    lastSandwichedWindowID.erase(uuid);
}

void LimelightController::panelPass(std::span<const DisplayInfo> displays,
                                    const std::set<LimelightFocus::Context>& contexts, const Selection& selection,
                                    const std::optional<std::string>& restackDisplayUUID, double alpha) {
    std::set<std::string> seen;
    std::optional<double> primaryHeight;
    for (const DisplayInfo& display : displays) {
        const std::string& uuid = display.uuid;
        seen.insert(uuid);
        const LimelightFocus::Context* context = nullptr;
        for (const auto& each : contexts)
            if (each.displayUUID == uuid) {
                context = &each;
                break;
            }
        if (!context || !selection.dimmedDisplays.contains(uuid)) {
            removePanel(uuid);
            continue;
        }
        if (const auto space = panelSpaceID.find(uuid); space == panelSpaceID.end() || space->second != context->spaceID) {
            removePanel(uuid);
        }
        auto& panel = panels[uuid];
        if (!panel) panel = std::make_unique<DimPanel>(context_);
        panelSpaceID[uuid] = context->spaceID;
        const bool wasVisible = panel->isVisible();
        if (const auto applied = panelAppliedFrameCG.find(uuid);
            applied == panelAppliedFrameCG.end() || !(applied->second == display.frameFull)) {
            if (!primaryHeight) primaryHeight = primaryScreenHeight(context_.host().workspace());
            const Rect& frame = display.frameFull;
            panel->setFrame(Rect{frame.origin.x, *primaryHeight - frame.origin.y - frame.size.height,
                                 frame.size.width, frame.size.height});
            panelAppliedFrameCG[uuid] = frame;
        }
        if (const auto applied = panelAppliedAlpha.find(uuid);
            applied == panelAppliedAlpha.end() || applied->second != alpha) {
            panel->dim().setDimAlpha(alpha);
            panelAppliedAlpha[uuid] = alpha;
        }
        if (!wasVisible) {
            panel->setAlphaValue(0);
            panel->orderFrontRegardless();
            panel->animateAlpha(1, fadeInSeconds);
        }
        const auto spot = selection.spotlights.find(uuid);
        const bool reorder = !wasVisible || (restackDisplayUUID && *restackDisplayUUID == uuid);
        if (spot == selection.spotlights.end()) {
            panel->orderFrontRegardless();
            lastSandwichedWindowID.erase(uuid);
            continue;
        }
        if (const auto last = lastSandwichedWindowID.find(uuid);
            !reorder && last != lastSandwichedWindowID.end() && last->second == spot->second)
            continue;
        lastSandwichedWindowID[uuid] = spot->second;
        panel->orderBelow(spot->second);
    }
    std::vector<std::string> gone;
    for (const auto& [uuid, panel] : panels)
        if (!seen.contains(uuid)) gone.push_back(uuid);
    for (const std::string& uuid : gone) removePanel(uuid);
}

void LimelightController::hideAllPanels() {
    for (const auto& [uuid, panel] : panels)
        if (panel->isVisible()) panel->orderOut();
    lastSandwichedWindowID.clear();
}

}  // namespace kestrune
