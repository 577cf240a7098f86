#pragma once

// The zoom overview on a hosted strip of macOS 27: four editor windows,
// the program active, a border controller, helpers to open the overview and
// read its session, containers and log back.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Overlays/BorderController.hpp"
#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include <map>
#include <optional>
#include <string>

namespace kestrune {

// Once an overview is open only the work due now runs (a run to idleness
// would reach the watchdog); an exit resumes desktop transitions, whose
// drivers poll for good, so `resuspend` turns them off again.
struct ZoomStrip : HostedStripProgram {
    explicit ZoomStrip(const std::map<std::string, std::string>& environment = {})
        : HostedStripProgram(hostedStripScenario, environment) {
        refresh();
        run([](WindowManager& wm) {
            wm.collaborators.border = std::make_shared<BorderController>(wm.context());
            return true;
        });
        activateProgram();
    }
    ~ZoomStrip() { resuspend(); }
    void resuspend() {
        now([](WindowManager& wm) {
            wm.desktopTransition().setSuspended(true);
            return true;
        });
    }
    std::optional<TileHost> host(WindowNumber window) {
        return now([&](WindowManager& wm) { return wm.model.tileHosts.host(window); });
    }
    void apply(bool tick) {
        now([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            wm.applyLayout(*canvas, display, {}, tick, !tick, std::nullopt);
            return true;
        });
    }
    void activateProgram() {
        now([](WindowManager& wm) {
            Workspace& workspace = wm.context().host().workspace();
            return workspace.activate(workspace.currentApplication().pid, 2);
        });
    }
    bool enter(bool fitAll = true) {
        return now([&](WindowManager& wm) { return wm.enterZoom(fitAll); });
    }
    std::optional<std::string> note() {
        return now([](WindowManager& wm) { return wm.notes.lastActionNote; });
    }
    bool open() {
        return now([](WindowManager& wm) { return wm.zoom.has_value(); });
    }
    ZoomSession session() {
        return now([](WindowManager& wm) { return *wm.zoom; });
    }
    /// The container transforms of the hosted windows, by window.
    std::map<WindowNumber, AffineTransform> transforms() {
        std::map<WindowNumber, AffineTransform> out;
        for (WindowNumber window : {11, 12, 13, 14})
            if (const auto tile = host(window)) out[window] = world.state().containers.at(tile->space).transform;
        return out;
    }
    void advance(double seconds) { world.advance(seconds); }
    bool overlaySpaceExists() {
        for (const auto& [id, container] : world.state().containers)
            if (container.name == "org.kestrune.Kestrune.zoom-overview" && !container.destroying) return true;
        return false;
    }
};

}  // namespace kestrune
