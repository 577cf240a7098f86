#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"

// The manager's entry points into the stack chrome (StackChrome/). Its items
// come from `collaborators.stackItems`, which nothing in the program sets, so
// there a layout apply only clears a display's chrome.

namespace kestrune {

std::vector<StackBackdropItem> WindowManager::stackItems(const Canvas& canvas, const DisplayInfo& display) {
    return collaborators.stackItems ? collaborators.stackItems(canvas, display) : std::vector<StackBackdropItem>{};
}

void WindowManager::updateStackBackdrops(const Canvas& canvas, const DisplayInfo& display) {
    stackBackdrops().update(stackItems(canvas, display), display.uuid);
}

StackBackdropController::Riders WindowManager::stackChromeRiders(const std::map<SpaceId, HostGlide::Span>& spans) {
    // A glide starts inside the apply that places the stacks, before that
    // apply hands the chrome its items: without the new items as targets the
    // chrome would ride to where it already stands.
    if (collaborators.stackItems)
        for (const auto& [canvas, display] : currentCanvases()) stackBackdrops().aimRides(stackItems(*canvas, display));
    return stackBackdrops().riders(spans);
}

void WindowManager::removeAllStackChrome() { stackBackdrops().removeAll(); }

}  // namespace kestrune
