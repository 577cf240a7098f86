#pragma once

// A hosted strip of four 800-wide windows (11 to 14) on display H, and an
// edge-drag resize session started, moved and released by hand, as the
// chord-drag press and finish will drive it.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <string>
#include <vector>

namespace kestrune {

/// The hosted strip with the editor's behaviour switches.
inline std::string resizeScenarioWithBehaviour(std::string_view behaviour) {
    std::string text = hostedStripScenario;
    const std::string name = R"("name": "Editor",)";
    text.replace(text.find(name), name.size(), name + R"( "behaviour": )" + std::string(behaviour) + ",");
    return text;
}

/// The hosted strip with a size limit ("min" or "max") on one window.
inline std::string resizeScenarioWithLimit(WindowNumber wid, std::string_view limit) {
    std::string text = hostedStripScenario;
    const std::string id = "\"id\": " + std::to_string(wid) + ",";
    text.replace(text.find(id), id.size(), id + " " + std::string(limit) + ",");
    return text;
}

struct ResizeProgram : HostedStripProgram {
    explicit ResizeProgram(std::string_view scenario = hostedStripScenario) : HostedStripProgram(scenario) {
        // The strip packed and scrolled to its focused window before it is
        // applied, so the columns stand the inner gap apart as a layout leaves them.
        run([&](WindowManager& wm) {
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, 1}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, 1});
            const auto app = wm.context().host().workspace().application(501);
            for (WindowNumber id : {11u, 12u, 13u, 14u})
                canvas->windows.push_back(ManagedWindow::create(*app, AXElement{501, id - 10, 0}, id, "", 800));
            pack(*canvas, currentLayoutConfiguration(wm.settings()), wm.context().logger());
            wm.scrollToFocus(*canvas, *displayInfoForUUID(wm.context().displayModel(), hostDisplay));
            return true;
        });
        apply(false);
        run([&](WindowManager& wm) {
            wm.collaborators.onResizeSessionCancelled = [this] { ++cancelledUnderButton; };
            return true;
        });
    }

    bool begin(WindowNumber wid, bool leading, Point at = {400, 500}) {
        return now([&](WindowManager& wm) {
            auto [canvas, display] = *wm.canvasAndDisplay(SpaceKey{hostDisplay, 1});
            ChordDragController::EdgeZone zone;
            zone.wid = wid;
            zone.leading = leading;
            return wm.beginResizeSession(zone, *canvas, display, at);
        });
    }
    std::optional<ResizeSession> session() {
        return now([](WindowManager& wm) { return wm.resizeSession(); });
    }
    /// The pointer at x, then the clock past the throttle and any landing.
    void drag(double x, double settle = 0.05) {
        now([&](WindowManager& wm) {
            wm.updateResizeSession(Point{x, 500});
            return true;
        });
        world.advance(settle);
    }
    /// The chord-drag finish's part: released at x, then the commit.
    void release(double x, double settle = 0.2) {
        now([&](WindowManager& wm) {
            wm.mutateResizeSession([&](std::optional<ResizeSession>& s) {
                if (!s) return false;
                s->released = true;
                s->pending = Point{x, 500};
                return true;
            });
            if (wm.resizeSession()) wm.commitResizeSession(wm.resizeSession()->id);
            return true;
        });
        world.advance(settle);
    }
    void cancel(const std::string& reason) {
        now([&](WindowManager& wm) {
            wm.cancelResizeSession(reason);
            return true;
        });
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber wid) {
        return run([&](WindowManager& wm) {
            for (const auto& w : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (w->windowID == wid) return w;
            return std::shared_ptr<ManagedWindow>{};
        });
    }
    Rect realFrame(WindowNumber wid) {
        return onLane([&] { return world.window(wid).window->frame; });
    }
    int cancelledUnderButton = 0;
};

}  // namespace kestrune
