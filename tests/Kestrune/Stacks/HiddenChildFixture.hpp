/*
 * Builds the state in which a hidden stack child is wrongly visible: the model's host record says
 * hidden while the container in the simulated window server is still shown. Tests change the model
 * or the window server's answers, run the audit, and then read its effects back from the log and
 * the journal of bridge calls.
 */
#pragma once

// A hidden stack child on the tile-hosting Mac (display H): window 11 a
// stack child planned out of view, alone in an admitted, hidden container of
// Desktop 1, the container itself left shown so that the window server
// reports the child on screen; 12 beside it, focused.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kestrune {

// Construction order matters: the canvas and the plan come first, because the host record takes
// its element from the window found there.
struct HiddenChildProgram : TileHostingProgram {
    explicit HiddenChildProgram(const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment) {
        canvas = canvasWith({11, 12});
        run([&](WindowManager&) {
            canvas->focusedIndex = 1;
            window = canvas->windows.front();
            StackLayout::ChildPlan plan;
            plan.id = 11;
            plan.drawn = Rect{40, 1100, 800, 600};
            plan.native = Rect{40, 60, 800, 600};
            // The plan's visible and shape are left unset, which is what marks the child as out of
            // view; tests fill them in to bring it back.
            window->stackPresentation = plan;
            return true;
        });
        tileHost = onLane([&] {
            const DisplayInfo display = *displayInfoForUUID(context->displayModel(), hostDisplay);
            TileHost made;
            made.space = *context->spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile-host.A",
                                                                    display.frameFull);
            // Window 11 joins the container before it leaves space 1, so it belongs to some space
            // at each step.
            context->spaceMover().addWindowsToSpace(11, made.space);
            context->spaceMover().removeWindowsFromSpaces(11, 1);
            made.key = {hostDisplay, 1};
            made.clip = display.frameFull;
            made.native = Rect{40, 60, 800, 600};
            made.presented = made.native;
            made.windowID = 11;
            made.pid = 501;
            made.element = window->element;
            // Only the record is marked hidden here. Nothing hides the space itself until
            // hideContainer() or the audit does.
            made.admitted = made.hidden = made.stackHidden = true;
            manager->model.tileHosts.store(made);
            return made;
        });
    }
    void audit(const std::string& trigger = "activate") {
        // The comma expression drops whatever the audit returns and hands the lambda a bool.
        now([&](WindowManager& wm) { return (wm.auditHiddenStackVisibility(wm.currentCanvases(), trigger), true); });
    }
    // Returns the matching lines of the whole log tail, not just those of the latest audit, so
    // expectations grow with each step. Text before the marker is cut off.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (const auto at = line.find("tileHost: hidden stack visibility "); at != std::string::npos) {
                // The log's lines keep their line feed.
                std::string text = line.substr(at);
                if (!text.empty() && text.back() == '\n') text.pop_back();
                out.push_back(text);
            }
        return out;
    }
    void hideContainer() {
        onLane([&] {
            const std::array<SpaceId, 1> spaces{tileHost.space};
            return context->spaceMover().hideSpaces(spaces);
        });
    }
    // Pass an earlier journalSize() as first to count only the hides made since then; each
    // matching call adds one.
    std::size_t hides(std::size_t first = 0) const {
        std::size_t n = 0;
        for (const auto& call : calls("bridge.performSync", first))
            n += call.find("SLSBridgedHideSpacesOperation") != std::string::npos;
        return n;
    }
    void forceOnScreen(bool on) {
        fault("graphics.windowOnScreen", {{"window", "11"}}, on ? "value:true" : "value:false");
    }

    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ManagedWindow> window;
    // A copy taken at setup. Later changes to the model's record do not reach it, so it serves as
    // the expected value.
    TileHost tileHost;
};

}  // namespace kestrune
