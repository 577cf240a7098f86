#include "Kestrune/TileHosting/HostDimPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatDimPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

bool HostDimPanel::wanted(WindowNumber window, const TileHost& host, double level) {
    // No dimming at all is the common answer: asked first.
    if (level <= 0) return false;
    if (!host.admitted || manager_.tileHosting.tileOverviewHeld || host.retainedForSpaceSwitch) return false;
    if (manager_.tileSpaceSwitches().contains(host.key.displayUUID)) return false;
    const auto& limelight = manager_.collaborators.limelight;
    if (!limelight) return false;
    const LimelightController::Selection& selection = limelight->effectiveSelection();
    if (!selection.dimmedDisplays.contains(host.key.displayUUID) || selection.highlighted.contains(window))
        return false;
    if (!limelight->dimPanelWindowNumber(host.key.displayUUID)) return false;
    return host.presented.intersects(host.clip);
}

void HostDimPanel::updateHostDimPanel(WindowNumber window) {
    TileHostRegistry& hosts = manager_.model.tileHosts;
    auto& panels = manager_.tileHosting.dimPanels;
    const auto found = hosts.find(window);
    if (found == hosts.end()) {
        // The host went; so does a panel kept for it.
        panels.erase(window);
        return;
    }
    // Read in place: most updates change nothing, and those that do write a copy back.
    const TileHost& stored = found->second;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();

    // A panel the host no longer names (a release let go of it) goes.
    std::shared_ptr<FloatDimPanel> panel;
    if (const auto kept = panels.find(window); kept != panels.end()) {
        if (stored.dim && kept->second->windowNumber() == *stored.dim) {
            panel = kept->second;
        } else {
            kept->second->orderOut();
            panels.erase(kept);
        }
    }

    const double level = manager_.collaborators.limelight ? manager_.collaborators.limelight->configuredDimLevel() : 0;
    if (wanted(window, stored, level)) {
        const double height = primaryScreenHeight(context.host().workspace());
        const Rect& native = stored.native;
        const Rect frame(native.minX(), height - native.minY() - native.height(), native.width(), native.height());
        // Asked again after every limelight refresh: a panel already in place is left alone.
        if (panel && panel->frame() == frame && panel->alphaValue() == level) return;
        TileHost host = stored;
        const bool made = !panel;
        if (made) panel = std::make_shared<FloatDimPanel>(context);
        panel->animationBehavior = FloatDimPanel::animationNone;
        panel->setFrame(frame, false);
        panel->setAlphaValue(level);
        if (!made) {
            hosts.store(host);
            return;
        }
        const WindowNumber number = panel->windowNumber();
        mover.performWithSpaceAndObjects("SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation",
                                         "initWithSpaceID:windows:options:", host.space, WindowList{{number}}, 0);
        const auto spaces = mover.bridgedSpacesForWindow(number);
        if (spaces && std::find(spaces->begin(), spaces->end(), host.space) != spaces->end()) {
            panel->orderWindow(PanelOrder::above, window);
            host.dim = number;
            panels[window] = panel;
            hosts.store(host);
        } else {
            // Dropped: the next update tries again with a new panel.
            panel->orderOut();
            context.logger().log(LogLevel::warn, "tileHost: dim membership unconfirmed wid=" + std::to_string(window));
        }
        return;
    }

    if (!stored.dim) return;
    if (manager_.isDeferredHiddenBySwitchHold(window, stored)) return;
    TileHost host = stored;
    if (panel) panel->orderOut();
    mover.removeWindowsFromSpaces(*host.dim, host.space);
    host.dim.reset();
    panels.erase(window);
    hosts.store(host);
}

}  // namespace kestrune
