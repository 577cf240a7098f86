/*
 * Builds a minimap scene whose model and view callbacks append short strings to one ordered log,
 * `calls`. A test edits the model or the view's state, calls settle() so that the layout catches
 * up, then clicks and compares the log with the exact strings it expects.
 */
#pragma once

// A minimap view whose header callbacks are recorded as text, with the
// window menu of the app-icon row answered by a field the test sets.

#include "tests/Kestrune/MinimapView/MinimapViewFixture.hpp"

namespace kestrune {

using HeaderPointer = PanelPointerEvent::Kind;

inline MinimapItem headerItem(WindowNumber id, const std::string& app, bool focused = false) {
    MinimapItem item;
    item.id = id;
    item.appName = app;
    item.title = app + " window";
    item.width = 800;
    item.isFocused = focused;
    return item;
}

struct HeaderScene : MinimapViewScene {
    HeaderScene() {
        // Each callback holds a copy of this lambda and through it the scene's address, so a scene
        // must stay where it was built.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onToggleAutoHide = [note] { note("auto-hide"); };
        model.onToggleCollapse = [note] { note("collapse"); };
        model.onClose = [note] { note("close"); };
        model.onToggleScratchpad = [note] { note("toggle scratchpad"); };
        model.onReturnFromScratchpad = [note](WindowNumber w) { note("return " + std::to_string(w)); };
        model.onReturnAllFromScratchpad = [note] { note("return all"); };
        model.onFocusWindow = [note](WindowNumber w) { note("focus " + std::to_string(w)); };
        model.onSelectBox = [note](WindowNumber w, SelectionIntent intent) {
            note("select " + std::to_string(w) + " " +
                 (intent == SelectionIntent::toggle ? "toggle" : intent == SelectionIntent::extend ? "extend" : "replace"));
        };
        model.onJumpToAppIconWindow = [note](SpaceId s, WindowNumber w) {
            note("jump " + std::to_string(s) + " " + std::to_string(w));
        };
        // The menu is logged before the choice is made, so the log reads "menu 4 7" and then
        // whatever the selection calls. With menuChoice empty the menu counts as dismissed.
        view->popUpWindowMenu = [this](const std::vector<AppIconWindow>& windows, std::function<void(std::uint32_t)> select) {
            std::string listed = "menu";
            for (const auto& w : windows) listed += " " + std::to_string(w.id);
            calls.push_back(listed);
            if (menuChoice && select) select(*menuChoice);
        };
        rebuild();
    }
    std::optional<std::uint32_t> menuChoice;
    void click(Point p) {
        send(HeaderPointer::leftDown, p);
        send(HeaderPointer::leftUp, p);
    }
    // Frames reported by one pass feed decisions in the next, such as whether the title fits, so a
    // single rebuild can show a stale header.
    void settle() {
        for (int i = 0; i < 3; ++i) rebuild();
    }
};

}  // namespace kestrune
