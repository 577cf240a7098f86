/*
 * Keeps one panel per peeked window in step with the windows it is given. `show` drops the
 * desktop's stale panels, then makes or updates one for each parked window with peek geometry,
 * redrawing only when the view from `viewFor` differs. The `panels` map is the shared state: the
 * dismiss calls empty it, `setMissionControlOpen` hides or shows what it holds, and a change
 * between empty and filled is reported through `activeChanged`.
 */
#include "Kestrune/PortraitPeek/PortraitPeekController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Store/ConfigStore.hpp"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace kestrune {

// Starts with an empty frame; `show` sets the real one. The content's closures hold `this`, so the
// object must stay at one address.
PortraitPeekPanel::PortraitPeekPanel(ProcessContext& context, Panels& panels) : panel(panels, Rect{0, 0, 0, 0}) {
    panels.set(panel.id(), PanelAttribute::collection(PortraitPeekController::collection));
    panels.set(panel.id(), PanelAttribute::level(PortraitPeekController::level));
    panels.set(panel.id(), PanelAttribute::shadow(false));
    // The tree calls through the peek, so a new select callback needs no
    // rebuild; it runs after the event, which may end this very peek.
    content = std::make_unique<HUDPanelContent>(context, panel, [this, &queue = context.host().mainQueue()] {
        return view.build(images, [this, &queue] {
            // The queue gets its own copy of the callback, which stays valid if the peek is
            // destroyed before it runs.
            if (auto run = select) queue.async(std::move(run));
        });
    });
}

PortraitPeekController::PortraitPeekController(ProcessContext& context) : context_(context) {}

PortraitPeekView PortraitPeekController::viewFor(const ManagedWindow& window, const PortraitPeek& geometry,
                                                 bool withImages) const {
    const Rect& w = geometry.logical;
    const Rect& p = geometry.visible;
    PortraitPeekView view;
    view.size = p.size;
    const auto& snapshot = window.portraitSnapshot;
    // A picture counts only while it is less than one point off the window in both directions:
    // 800.5 wide passes for 800, 801 doesn't.
    if (withImages && snapshot && std::abs(snapshot->size.width - w.width()) < 1 &&
        std::abs(snapshot->size.height - w.height()) < 1) {
        view.image = snapshot->image;
        view.image->size = snapshot->size;
    }
    // The whole window relative to the sliver, with y counted up from the sliver's bottom. A
    // window from 900 to 1500 with a sliver from 900 to 940 gets y = 940 - 1500 = -560 and height
    // 600, so its top 40 points fill the view.
    view.logicalRect = Rect{w.minX() - p.minX(), p.maxY() - w.maxY(), w.width(), w.height()};
    view.title = window.app.localizedName.value_or("Window") + " — " + window.lastKnownTitle;
    const auto& limelight = context_.configStore().config.limelight;
    view.dim = PortraitPeekView::dimFor(limelight ? limelight->intensity : std::nullopt);
    return view;
}

void PortraitPeekController::show(const Canvas::WindowList& windows, const std::string& displayUUID, SpaceId spaceID,
                                  bool withImages, std::function<void(WindowNumber)> select) {
    Panels& windowPanels = context_.host().panels();
    const SpaceKey key{displayUUID, spaceID};
    std::vector<const ManagedWindow*> peeked;
    std::set<WindowNumber> ids;
    for (const auto& window : windows)
        if (window && window->parked && window->portraitPeek) {
            peeked.push_back(window.get());
            ids.insert(window->windowID);
        }

    for (auto it = panels.begin(); it != panels.end();) {
        if (it->second.key == key && !ids.count(it->first)) {
            if (it->second.peek) windowPanels.orderOut(it->second.panel());
            // `erase` already gives the next entry, so only the other branch advances.
            it = panels.erase(it);
            if (panels.empty()) activeChanged();
        } else {
            ++it;
        }
    }

    double screenHeight = -1;
    for (const ManagedWindow* window : peeked) {
        const WindowNumber id = window->windowID;
        // A window last shown on another desktop loses that panel and gets a new one under this
        // key.
        if (const auto found = panels.find(id); found != panels.end() && !(found->second.key == key)) dismiss(id);
        const PortraitPeek& geometry = *window->portraitPeek;
        PortraitPeekView view = viewFor(*window, geometry, withImages);
        std::shared_ptr<PortraitPeekPanel> peek;
        if (const auto found = panels.find(id); found != panels.end() && found->second.peek) peek = found->second.peek;
        const bool made = !peek;
        if (made) {
            peek = std::make_shared<PortraitPeekPanel>(context_, windowPanels);
            peek->view = std::move(view);
        }
        // Replaced on each refresh, even when the view is unchanged, so a click uses the latest
        // callback.
        peek->select = [select, id] {
            if (select) select(id);
        };
        if (made) peek->content->rebuild();
        else if (!(peek->view == view)) {
            peek->view = std::move(view);
            peek->content->rebuild();
        }
        if (screenHeight < 0) screenHeight = primaryScreenHeight(context_.host().workspace());
        const Rect& p = geometry.visible;
        // Flips y from the top to the bottom of the primary screen: height 1000, sliver at 900 and
        // 40 high gives 1000 - 900 - 40 = 60.
        const Rect frame{p.minX(), screenHeight - p.minY() - p.height(), p.width(), p.height()};
        const PanelId panel = peek->panel.id();
        if (made || windowPanels.frame(panel) != frame) windowPanels.setFrame(panel, frame, true);
        const bool wasEmpty = panels.empty();
        // Entered before the report, so a listener that looks at `panels` finds the new peek.
        panels[id] = Shown{peek, key};
        if (wasEmpty) activeChanged();
        // While Mission Control is open the panel is still made and updated; closing it brings the
        // panel to the front.
        if (!missionControlOpen && !windowPanels.isVisible(panel)) windowPanels.orderFrontRegardless(panel);
    }
}

void PortraitPeekController::setMissionControlOpen(bool open) {
    missionControlOpen = open;
    Panels& windowPanels = context_.host().panels();
    for (const auto& [window, shown] : panels) {
        if (!shown.peek) continue;
        if (open) windowPanels.orderOut(shown.panel());
        else windowPanels.orderFrontRegardless(shown.panel());
    }
}

void PortraitPeekController::dismiss(WindowNumber window) {
    const auto found = panels.find(window);
    if (found == panels.end()) return;
    if (found->second.peek) context_.host().panels().orderOut(found->second.panel());
    panels.erase(found);
    if (panels.empty()) activeChanged();
}

void PortraitPeekController::dismissAll() {
    // With nothing shown there is no change to report.
    if (panels.empty()) return;
    Panels& windowPanels = context_.host().panels();
    for (const auto& [window, shown] : panels)
        if (shown.peek) windowPanels.orderOut(shown.panel());
    panels.clear();
    activeChanged();
}

void PortraitPeekController::activeChanged() {
    if (onActiveChanged) onActiveChanged();
}

}  // namespace kestrune
