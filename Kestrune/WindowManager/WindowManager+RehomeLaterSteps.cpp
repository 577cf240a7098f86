#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"

#include <array>

// What re-homing and the switcher commit ask of tile hosting, at its least
// until that comes.

namespace kestrune {

std::optional<Pid> WindowManager::windowOwnerPID(WindowNumber window) {
    const std::array<WindowNumber, 1> named{window};
    const auto list = context_.host().graphics().describeWindows(named);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        if (!entry) continue;
        if (windowListFields::windowNumber(windowListFields::field(*entry, "kCGWindowNumber")) != window) continue;
        return windowListFields::pid(windowListFields::field(*entry, "kCGWindowOwnerPID"));
    }
    return std::nullopt;
}

}  // namespace kestrune
