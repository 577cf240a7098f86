#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

// Chord scroll over a stack, the stack chrome's zones, tracks and scrollbar,
// and what covers the stacks. Every callback holds the delegate weakly and
// does nothing once it is gone.

namespace kestrune {

void AppDelegate::wireStackScroll() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    chordScroll->onStackScroll = [weak](const StackScrollZone& zone, const SpaceKey& key, double delta) {
        auto self = weak.lock();
        if (!self) return;
        // A gesture that outlived its Desktop scrolls nothing.
        const auto current = self->context_.skyLight().managedDisplayCurrentSpace(key.displayUUID);
        if (!current || *current != key.spaceID) return;
        self->windowManager->scrollStackBy(zone.id, key.displayUUID, delta);
    };
    StackBackdropController& stacks = windowManager->stackBackdrops();
    stacks.onZonesChanged = [weak](const std::vector<StackScrollZone>& zones) {
        if (auto self = weak.lock()) self->stackZonesChanged(zones);
    };
    stacks.onCoversStale = [weak] {
        if (auto self = weak.lock()) self->chordScroll->markStackCoversStale();
    };
    chordScroll->onStackCoversNeeded = [weak] {
        if (auto self = weak.lock()) self->pushStackCovers();
    };
    stacks.onScrollTo = [weak](const StackID& stack, const std::string& displayUUID, double offset) {
        if (auto self = weak.lock()) self->windowManager->scrollStackTo(stack, displayUUID, offset);
    };
    stacks.onScrollBy = [weak](const StackID& stack, const std::string& displayUUID, double delta) {
        if (auto self = weak.lock()) self->windowManager->scrollStackBy(stack, displayUUID, delta);
    };
}

void AppDelegate::stackZonesChanged(const std::vector<StackScrollZone>& zones) {
    chordScroll->setStackZones(zones);
    std::vector<Rect> tracks;
    for (const StackScrollZone& zone : zones)
        if (zone.track) tracks.push_back(*zone.track);
    chordDrag->setStackTracks(std::move(tracks));
}

std::set<WindowNumber> AppDelegate::stackCoverExclusions() {
    // Windows drawn in the strip never cover a stack, nor the scratchpad's
    // members while their containers show.
    std::set<WindowNumber> excluded;
    for (const auto& window : windowManager->allManagedWindows()) {
        if (window->isFloating() || window->minimized || window->hiddenByApp || window->nativeFullscreenSuspended)
            continue;
        excluded.insert(window->windowID);
    }
    const Scratchpad& scratchpad = windowManager->scratchpad();
    if (scratchpad.visible())
        for (const auto& [window, member] : scratchpad.members())
            if (!scratchpad.hiddenContainers.count(window)) excluded.insert(window);
    return excluded;
}

void AppDelegate::pushStackCovers() {
    chordScroll->setStackCovers(windowManager->stackBackdrops().stackCovers(stackCoverExclusions()));
}

}  // namespace kestrune
