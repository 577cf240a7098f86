#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The scratchpad's entry points; the shelf (Kestrune/Scratchpad/) does the work.

namespace kestrune {

bool WindowManager::isScratchpadMember(WindowNumber window) { return scratchpad().isMember(window); }

void WindowManager::detachScratchpadFromDesktop() { scratchpadShelf().detachScratchpadFromDesktop(); }
void WindowManager::applyScratchpadLevels(std::optional<WindowNumber> focused) {
    scratchpadShelf().applyScratchpadLevels(focused);
}
void WindowManager::hideScratchpadMembers() { scratchpadShelf().hideScratchpadMembers(); }
void WindowManager::hideScratchpadMember(ManagedWindow& window, SpaceId container, const DisplayInfo& display) {
    scratchpadShelf().hideScratchpadMember(window, container, display);
}
bool WindowManager::hideScratchpadContainer(WindowNumber window, SpaceId container) {
    return scratchpadShelf().hideScratchpadContainer(window, container);
}
bool WindowManager::unpinScratchpadContainer(WindowNumber window, SpaceId container, bool restoreOcclusion) {
    return scratchpadShelf().unpinScratchpadContainer(window, container, restoreOcclusion);
}
void WindowManager::muteScratchpadOcclusion(WindowNumber window) { scratchpadShelf().muteScratchpadOcclusion(window); }
bool WindowManager::restoreScratchpadOcclusion(WindowNumber window) {
    return scratchpadShelf().restoreScratchpadOcclusion(window);
}
void WindowManager::muteScratchpadMembersOcclusion() { scratchpadShelf().muteScratchpadMembersOcclusion(); }
void WindowManager::clearScratchpadState() { scratchpadShelf().clearScratchpadState(); }
bool WindowManager::moveWindowToDesktopConfirmed(WindowNumber window, SpaceId owner, SpaceId target) {
    return scratchpadShelf().moveWindowToDesktopConfirmed(window, owner, target);
}

bool WindowManager::showScratchpad(const DisplayInfo& display, const std::shared_ptr<ManagedWindow>& focus) {
    return scratchpadShelf().showScratchpad(display, focus);
}
ScratchpadBackdrop& WindowManager::ensureScratchpadBackdrop(const DisplayInfo& display) {
    return scratchpadShelf().ensureScratchpadBackdrop(display);
}
void WindowManager::setScratchpadBackdropShown(bool shown) { scratchpadShelf().setScratchpadBackdropShown(shown); }
void WindowManager::applyScratchpadBackdropAppearance() { scratchpadShelf().applyScratchpadBackdropAppearance(); }
double WindowManager::backdropOpacity() { return scratchpadShelf().backdropOpacity(); }
void WindowManager::cycleScratchpadBackdropOpacity() { scratchpadShelf().cycleScratchpadBackdropOpacity(); }
void WindowManager::slideScratchpad(double to, double duration) { scratchpadShelf().slideScratchpad(to, duration); }
void WindowManager::scratchpadSlideTick(const ScratchpadSlide& slide) { scratchpadShelf().scratchpadSlideTick(slide); }
void WindowManager::applyScratchpadTransforms() { scratchpadShelf().applyScratchpadTransforms(); }
void WindowManager::applyScratchpadTransform(WindowNumber window, SpaceId container) {
    scratchpadShelf().applyScratchpadTransform(window, container);
}
void WindowManager::layoutScratchpad(const DisplayInfo& display) { scratchpadShelf().layoutScratchpad(display); }
bool WindowManager::attachScratchpadToDesktop() { return scratchpadShelf().attachScratchpadToDesktop(); }

void WindowManager::hideScratchpad(bool refocus, bool animated) { scratchpadShelf().hideScratchpad(refocus, animated); }
void WindowManager::finishHidingScratchpad(bool refocus) { scratchpadShelf().finishHidingScratchpad(refocus); }
void WindowManager::refocusAfterScratchpad(const DisplayInfo& display) {
    scratchpadShelf().refocusAfterScratchpad(display);
}
void WindowManager::syncScratchpadFocus(const std::shared_ptr<ManagedWindow>& window) {
    scratchpadShelf().syncScratchpadFocus(window);
}
void WindowManager::raiseScratchpadMembers(const std::vector<std::shared_ptr<ManagedWindow>>& windows,
                                           std::optional<PanelId> backdrop, const std::set<WindowNumber>& members) {
    scratchpadShelf().raiseScratchpadMembers(windows, backdrop, members);
}
void WindowManager::yieldScratchpadToExternalFocus(Pid pid) { scratchpadShelf().yieldScratchpadToExternalFocus(pid); }
// The focus settle comes with following activations; until then nothing is handled.
bool WindowManager::scheduleScratchpadFocusSettle(WindowNumber window, std::optional<double>) {
    noteStep("scheduleScratchpadFocusSettle " + std::to_string(window));
    return false;
}
void WindowManager::reactivateAfterUndoneSwitch(WindowNumber window) {
    scratchpadShelf().reactivateAfterUndoneSwitch(window);
}
void WindowManager::scratchpadFloatPollTick(const FloatPollTick::WindowList* list,
                                            const FloatPollTick::FocusRead& focus) {
    scratchpadShelf().scratchpadFloatPollTick(list, focus);
}
void WindowManager::toggleScratchpadFromBackdrop() { scratchpadShelf().toggleScratchpadFromBackdrop(); }
// Sending windows comes with the scratchpad's second part.
bool WindowManager::moveToScratchpad() {
    noteStep("moveToScratchpad");
    return false;
}

bool WindowManager::handleScratchpadCommand(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    switch (command.kind()) {
        case K::cycleScratchpadBackdrop: cycleScratchpadBackdropOpacity(); return true;
        case K::moveToScratchpad: return moveToScratchpad();
        case K::toggleScratchpad: {
            if (!settings().labsScratchpadEnabled()) return false;
            syncScratchpad();
            if (scratchpad().visible()) {
                hideScratchpad(true, true);
                return true;
            }
            const auto display = DisplayInfo::underPointer(context_.displayModel());
            return display && showScratchpad(*display, nullptr);
        }
        default: return false;
    }
}

}  // namespace kestrune
