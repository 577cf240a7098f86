/*
 * Handles clicks on the switcher's windows and desktops. A click first moves the cursor to the
 * clicked item, then logs the choice and hands its target to a callback, so the listener runs with
 * the selection already moved. In jump mode a window click goes to a callback of its own and
 * leaves the cursor alone.
 */
#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

void SwitcherModel::clickSelectWindow(WindowNumber window) {
    if (mode_ == SwitcherJump::Mode::jump) {
        if (onJumpClick) onJumpClick(window);
        return;
    }
    // Looked up before the cursor moves, so a window without a target leaves the selection as it
    // was.
    const auto chosen = target(window);
    if (!chosen) return;
    moveCursor(window);
    if (context_)
        context_->logger().log(LogLevel::info, "switcher click-select wid=" + std::to_string(window) + " '" +
                                                   oneLineTitle(chosen->window.appName) + "' M" +
                                                   std::to_string(chosen->monitorIndex));
    if (onCommit) onCommit(*chosen);
}

void SwitcherModel::clickSelectDesktop(SpaceId space) {
    const auto found = desktopByID.find(space);
    if (found == desktopByID.end()) return;
    // A copy: the commit may rebuild the tables.
    const SwitcherDesktopTarget desktop = found->second;
    const SwitcherItemID item = SwitcherItemID::desktop(space);
    // `selIndex` is a position in `navigable`, so it changes only if the desktop is listed there.
    if (auto at = std::find(navigable.begin(), navigable.end(), item); at != navigable.end())
        selIndex = at - navigable.begin();
    setSelectedID(item);
    if (context_)
        context_->logger().log(LogLevel::info, "switcher click-select Desktop " + std::to_string(desktop.desktopIndex) +
                                                   " '" + oneLineTitle(desktop.displayName) + "' M" +
                                                   std::to_string(desktop.monitorIndex));
    if (onCommitDesktop) onCommitDesktop(desktop);
}

}  // namespace kestrune
