/*
 * Turns a window-list answer into a map from window number to on-screen flag. The overload that
 * takes a Graphics asks for the description and hands it to the other, which does the reading.
 */
#include "Kestrune/HostLifecycle/WindowOnscreenStates.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"

namespace kestrune {

std::map<WindowNumber, bool> windowOnscreenStates(Graphics& graphics, std::span<const WindowNumber> windows) {
    return windowOnscreenStates(graphics.describeWindows(windows));
}

std::map<WindowNumber, bool> windowOnscreenStates(const std::optional<PlistValue>& answer) {
    std::map<WindowNumber, bool> states;
    // No answer, or one that is not an array, gives the empty map, just as an empty list does.
    const PlistArray* entries = answer ? answer->asArray() : nullptr;
    if (!entries) return states;
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) continue;
        const auto number = windowListFields::windowNumber(windowListFields::field(*entry, "kCGWindowNumber"));
        if (!number) continue;
        const PlistValue* onscreen = windowListFields::field(*entry, "kCGWindowIsOnscreen");
        const bool* flag = onscreen ? onscreen->asBool() : nullptr;
        states[*number] = flag ? *flag : false;
    }
    return states;
}

}  // namespace kestrune
