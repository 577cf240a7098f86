#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

// The chord-drag controller and the window manager, and the zoom overview's
// reach into the hot keys, the switcher, quick jump and the tour. Every
// closure holds the delegate weakly and does nothing once it is gone.

namespace kestrune {

void AppDelegate::wireChordDrag() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    WindowManager& manager = *windowManager;
    Collaborators& collaborators = manager.collaborators;
    const auto withSelf = [weak](auto action) {
        return [weak, action](auto&&... arguments) {
            if (auto self = weak.lock()) action(*self, std::forward<decltype(arguments)>(arguments)...);
        };
    };

    collaborators.onChordInputDisplaysChanged = withSelf([](AppDelegate& self, const std::vector<ChordInputDisplay>& displays) {
        self.chordScroll->setInputDisplays(displays);
        self.chordDrag->setInputDisplays(displays);
    });
    manager.publishChordInputDisplays();

    ChordDragInput& drag = *chordDrag;
    drag.onBegin = withSelf([](AppDelegate& self, ChordDragController::Kind kind, std::uint32_t window, Point point) {
        self.windowManager->beginChordDrag(kind, window, point);
    });
    drag.onTitleBegin = withSelf(
        [](AppDelegate& self, std::uint32_t window, Point point) { self.windowManager->beginChordDragPress(window, point); });
    drag.onLeftPress = withSelf([](AppDelegate& self, Point point) { self.windowManager->noteLeftPress(point); });
    drag.onLeftRelease = withSelf([](AppDelegate& self, Point point) { self.windowManager->noteLeftRelease(point); });
    drag.onNativePress = withSelf(
        [](AppDelegate& self, std::uint32_t window, Point point) { self.windowManager->noteNativePress(window, point); });
    drag.onEdgeBegin =
        withSelf([](AppDelegate& self, const ChordDragController::EdgeZone& zone, Point point, bool doubleClick) {
            self.windowManager->beginEdgeDragResize(zone, doubleClick, point);
        });
    drag.onCancel = withSelf([](AppDelegate& self) { self.windowManager->clearChordDrag(true); });
    collaborators.onResizeSessionCancelled = withSelf([](AppDelegate& self) { self.chordDrag->clearResizeTarget(); });
    drag.onEdgeLost = withSelf([](AppDelegate& self) { self.windowManager->cancelChordDrag("edge input lost"); });
    drag.onResizeTargetChanged =
        withSelf([](AppDelegate& self, const std::optional<ChordDragController::EdgeZone>& target) {
            self.windowManager->handleResizeTargetChanged(target);
        });

    collaborators.onEdgeZonesChanged =
        withSelf([](AppDelegate& self, const std::vector<ChordDragController::EdgeZone>& edgeZones,
                    const std::map<WindowNumber, Rect>& edgeChordWindows,
                    const std::vector<ChordDragController::TitleZone>& titleZones, const std::vector<Rect>& edgeCovers) {
            self.chordDrag->setZones(edgeZones, {edgeChordWindows.begin(), edgeChordWindows.end()}, titleZones,
                                     edgeCovers);
        });
    drag.setZones(manager.tileHosting.edgeZones,
                  {manager.tileHosting.edgeChordWindows.begin(), manager.tileHosting.edgeChordWindows.end()},
                  manager.tileHosting.titleZones, manager.tileHosting.edgeCovers);

    drag.isDragCursorCover = [weak](WindowNumber number) {
        const auto self = weak.lock();
        if (!self) return false;
        const auto& covers = self->windowManager->drag.dragCursorCovers;
        return std::any_of(covers.begin(), covers.end(), [number](const auto& cover) { return cover->windowNumber() == number; });
    };
    drag.refreshPanelFrames();

    collaborators.onTileHostingChanged =
        withSelf([](AppDelegate& self, bool available) { self.setChordDragHostingAvailable(available); });
    collaborators.onZoomChordsReserved = withSelf([](AppDelegate& self, const std::set<KeyChord>& chords) {
        self.hotkeys->reserved = chords;
        self.hotkeys->updateEffectiveReserved();
    });
    collaborators.onZoomChanged = withSelf([](AppDelegate& self, bool open) { self.chordDragZoomChanged(open); });

    // macOS 27 or later, hosting not failed and both gates open.
    setChordDragHostingAvailable(manager.tileHostingAvailable());

    drag.onDrag = withSelf([](AppDelegate& self, Point point) { self.windowManager->updateChordDragTarget(point); });
    drag.onEnd = withSelf([](AppDelegate& self, Point point) { self.windowManager->finishChordDrag(point); });
}

void AppDelegate::setChordDragHostingAvailable(bool available) { chordDrag->setHostingAvailable(available); }

void AppDelegate::reevaluateChordResizeHover() { chordDrag->updateResizeHoverHere("publish"); }

void AppDelegate::chordDragZoomChanged(bool open) {
    if (open) {
        if (auto& switcher = windowManager->collaborators.switcher; switcher && switcher->visible) {
            switcher->hide(false, true);
            windowManager->quickJump().blockUntilRelease();
            windowManager->quickJump().endSession();
        }
        chordDrag->cancelDrag();
        chordDrag->suspended = true;
        chordDrag->publishState();
    } else if (!windowManager->tileHosting.tilingPaused) {
        chordDrag->suspended = false;
        chordDrag->publishState();
    }
    onboarding().overviewVisibilityChanged(open);
}

}  // namespace kestrune
