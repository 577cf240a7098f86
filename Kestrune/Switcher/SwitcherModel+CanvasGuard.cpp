#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"

#include <string>

// The canvas commits this very window: a window whose number another process
// (or none) owns now is no longer the one on the board.

namespace kestrune {

bool SwitcherModel::canvasTargetStillResolves(WindowNumber window) {
    if (presentation_ != SwitcherPresentation::canvas) return true;
    const auto found = byID.find(window);
    if (found == byID.end() || found->second.window.isUtility) return true;
    const Pid pid = found->second.window.app.pid;
    const std::optional<Pid> owner =
        context_ ? WindowServerWindowQueries(*context_).windowOwnerPID(window) : std::optional<Pid>();
    if (owner == pid) return true;
    if (context_)
        context_->logger().log(LogLevel::info, "canvas refused wid=" + std::to_string(window) +
                                                   " pid=" + std::to_string(pid) + ": no longer resolves");
    if (onCanvasRefused) onCanvasRefused();
    return false;
}

}  // namespace kestrune
