#include "Kestrune/Notes/ActionNotes.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <string>

namespace kestrune {

void ActionNotes::show(std::string_view message, const DisplayInfo& display) {
    manager_.context().logger().log(LogLevel::info, "group: " + std::string(message));
    manager_.notes.lastActionNote = std::string(message);
    // A command-line caller reads the note from its reply instead.
    if (manager_.focus.commandOrigin == CommandOrigin::cli) return;
    manager_.showNotePanel(message, display);
}

bool ActionNotes::groupForbidsLeavingDesktop(const std::vector<WindowNumber>& windows) {
    // A window may not leave while it is a live member of a group (a group
    // with another member present), tested for each window alone. The
    // windows of a send share a canvas, mostly: its live members are
    // gathered once.
    const Canvas* gathered = nullptr;
    WindowGroups::WindowSet live;
    const auto holder = [&](WindowNumber id) -> const Canvas* {
        for (const auto& [key, canvas] : manager_.model.canvases)
            for (const auto& window : canvas->windows)
                if (window->windowID == id) return canvas.get();
        return nullptr;
    };
    for (const WindowNumber id : windows) {
        // Outside its canvas's groups it passes whether or not its display is
        // known, unless its memory holds a fresh group mate: no look-up then.
        if (const Canvas* canvas = holder(id);
            canvas && !canvas->groupOf.contains(id) && !manager_.stateMemory().hasFreshGroupMate(id))
            continue;
        const auto located = manager_.locateWindow(id);
        if (!located) {
            // Gone from every canvas (say, half-way through a send): the group it was in still holds it.
            if (manager_.stateMemory().hasFreshGroupMate(id)) return true;
            continue;
        }
        const Canvas& canvas = *located->canvas;
        if (!canvas.groupOf.contains(id)) continue;
        if (gathered != &canvas) {
            WindowGroups::WindowSet present;
            for (const auto& window : canvas.windows) present.insert(window->windowID);
            live = WindowGroups::liveMembers(canvas.groupOf, present);
            gathered = &canvas;
        }
        if (live.contains(id)) return true;
    }
    return false;
}

bool ActionNotes::refuseGroupLeavingDesktop(const std::vector<WindowNumber>& windows) {
    if (!groupForbidsLeavingDesktop(windows)) return false;
    std::optional<DisplayInfo> display;
    for (const WindowNumber id : windows)
        if (const auto located = manager_.locateWindow(id)) {
            display = located->display;
            break;
        }
    if (!display) display = DisplayInfo::underPointer(manager_.context().displayModel());
    // With no display at all the move is still refused, unexplained.
    if (display) show(WindowGroups::note(WindowGroups::ActionRefusal::send), *display);
    return true;
}

}  // namespace kestrune
