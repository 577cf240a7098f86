#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <string>

// When the focused window closes the system hands focus wherever it likes,
// often to another application or Desktop; the strip's neighbour takes it
// instead.

namespace kestrune {

namespace {

// Whether the window server still lists the window; none when the list
// cannot be read.
std::optional<bool> stillListedAfterClose(Graphics& graphics, WindowNumber window) {
    const auto list = graphics.windowList(windowListOption::includingWindow, window);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const PlistValue& entry : *entries) {
        const PlistDictionary* fields = entry.asDictionary();
        if (fields && windowListFields::windowNumber(windowListFields::field(*fields, "kCGWindowNumber")) == window)
            return true;
    }
    return false;
}

}  // namespace

void WindowManager::followFocusAfterClose(const ReconcilePassContext& context, std::optional<WindowNumber> focusID,
                                          const std::set<WindowNumber>& affected,
                                          const std::set<WindowNumber>& retired) {
    if (!focusID || !affected.count(*focusID)) return;
    if (context.staleContext || desktops.isSendingWindow) return;
    const Canvas& canvas = *context.canvas;
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    // A window sent away with focus following it has moved, not closed, while
    // the window server still lists it.
    if (const auto arrival = model.moveArrivals.find(*focusID);
        arrival != model.moveArrivals.end() && arrival->second.followTarget && !retired.count(*focusID)) {
        if (stillListedAfterClose(context_.host().graphics(), *focusID) != false) return;
    }
    const auto neighbour = canvas.focusedWindow();
    if (!neighbour) return;
    // A snoozed window kept quiet until selected stays unraised once snoozes keep records.
    raiseNeighborAfterClose(*neighbour, *focusID);
}

void WindowManager::raiseNeighborAfterClose(const ManagedWindow& window, WindowNumber closedID) {
    Logger& logger = context_.logger();
    if (collaborators.switcher && collaborators.switcher->visible) {
        focus.heldFocusFollow = true;
        logger.log(LogLevel::info,
                   "focus-follow: held while the switcher is open, after close of " + std::to_string(closedID));
        return;
    }
    setFlowAnchorID(window.windowID);
    raiseAndFocus(window, true, true);
    logger.log(LogLevel::info, "focus-follow: raised neighbor wid=" + std::to_string(window.windowID) + " '" +
                                   oneLineTitle(window.lastKnownTitle) + "' after close of " +
                                   std::to_string(closedID));
}

}  // namespace kestrune
