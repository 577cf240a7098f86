/*
 * Picks the event alternative by exact, case-sensitive name comparison; pid and element pass
 * through unchecked.
 */
#include "Kestrune/AXObserverCenter/AXEvent.hpp"

namespace kestrune {

std::optional<AXEvent> AXEvent::of(std::string_view name, Pid pid, const AXElement& element) {
    if (name == "AXWindowCreated") return AXEvent{WindowCreated{pid, element}};
    if (name == "AXFocusedWindowChanged") return AXEvent{FocusedWindowChanged{pid, element}};
    if (name == "AXApplicationActivated") return AXEvent{AppActivated{pid}};
    // A receiver can't tell a move from a resize here, just as the case below doesn't say whether
    // the window was miniaturized or restored.
    if (name == "AXWindowResized" || name == "AXWindowMoved") return AXEvent{WindowResized{pid, element}};
    if (name == "AXUIElementDestroyed") return AXEvent{WindowDestroyed{pid, element}};
    if (name == "AXWindowMiniaturized" || name == "AXWindowDeminiaturized")
        return AXEvent{WindowVisibilityChanged{pid, element}};
    return std::nullopt;
}

}  // namespace kestrune
