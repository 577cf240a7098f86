/*
 * Owns at most one release-notes window at a time and reports its dismissal once. Showing fills
 * the state and creates the panel; every way of closing ends in dismiss, which clears that state
 * before it runs the callback. The object must be held by a shared pointer, since the view's close
 * action refers back to it weakly.
 */
#include "Kestrune/Shell/WhatsNewWindowController.hpp"

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t whatsNewActivation = 1u << 1;

}  // namespace

void WhatsNewWindowController::bringForward(PanelId panel) {
    workspace_.activate(workspace_.currentApplication().pid, whatsNewActivation);
    panels_.makeKey(panel);
    panels_.orderFront(panel);
}

void WhatsNewWindowController::show(std::vector<ReleaseNote> releases, std::function<void()> dismissal) {
    if (releases.empty()) return;
    // While a window is open, the new list and the new callback are both dropped; the first
    // callback stays in force.
    if (window) {
        bringForward(*window);
        return;
    }
    onDismiss = std::move(dismissal);
    dismissed = false;

    std::weak_ptr<WhatsNewWindowController> weak = weak_from_this();
    view = WhatsNewView{std::move(releases), [weak] {
                            if (auto self = weak.lock()) self->closeWindow();
                        }};

    PanelOptions options;
    options.title = "What's New in Kestrune";
    const Size size{WhatsNewView::width, WhatsNewView::height};
    // Centred on the main screen's visible area.
    Rect area{0, 0, size.width, size.height};
    // On a visible area of 1440 × 900 at the origin, the 480 × 520 window lands at (480, 190).
    // Without a main screen the area equals the window's size, which puts it at (0, 0).
    if (auto screen = workspace_.mainScreen()) area = screen->visibleFrame;
    options.frame = Rect{area.origin.x + (area.size.width - size.width) / 2,
                         area.origin.y + (area.size.height - size.height) / 2, size.width, size.height};
    options.level = floatingLevel;
    options.joinsAllSpaces = true;
    options.collection = fullScreenAuxiliary;
    options.movableByBackground = true;
    options.appearance = "NSAppearanceNameDarkAqua";
    const PanelId panel = panels_.create(options);
    window = panel;
    bringForward(panel);
    panels_.orderFrontRegardless(panel);
}

void WhatsNewWindowController::dismiss() {
    if (dismissed) return;
    dismissed = true;
    if (window) {
        panels_.orderOut(*window);
        window.reset();
    }
    // Moved out before the call, so a callback that shows a new window can store its own callback
    // without this one clearing it.
    std::function<void()> callback = std::move(onDismiss);
    onDismiss = nullptr;
    if (callback) callback();
}

void WhatsNewWindowController::closeWindow() {
    if (!window) return;
    // Copied first because windowWillClose resets the stored window, and the panel must still be
    // closed afterwards.
    const PanelId panel = *window;
    windowWillClose();
    panels_.close(panel);
}

}  // namespace kestrune
