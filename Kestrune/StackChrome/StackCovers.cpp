#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Chords/SystemOverlays.hpp"

// What lies over the stacks, for chord scrolling: the on-screen windows
// other than the ones the program lays out itself, its own windows that let
// the mouse through, the windows below the normal layer and the system's
// overlays across a whole display. One window-list read per call.

namespace kestrune {

std::optional<std::vector<Rect>> StackBackdropController::stackCovers(const std::set<WindowNumber>& excluding) {
    namespace fields = windowListFields;
    Host& host = context_.host();
    const std::optional<PlistValue> list =
        host.graphics().windowList(windowListOption::onScreenOnly | windowListOption::excludeDesktopElements, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return std::nullopt;
    // The list reads as a whole, as one of descriptions, or not at all.
    for (const PlistValue& entry : *entries)
        if (!entry.asDictionary()) return std::nullopt;

    std::set<WindowNumber> passThrough;
    for (const OwnWindow& own : host.panels().ownWindows())
        if (own.ignoresMouse) passThrough.insert(own.number);
    std::vector<Rect> displays;
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel())) displays.push_back(display.frameFull);

    std::vector<Rect> covers;
    for (const PlistValue& value : *entries) {
        const PlistDictionary& entry = *value.asDictionary();
        const std::optional<WindowNumber> number = fields::windowNumber(fields::field(entry, "kCGWindowNumber"));
        if (!number || excluding.count(*number) || passThrough.count(*number)) continue;
        const std::optional<std::int64_t> layer = fields::wholeNumber(fields::field(entry, "kCGWindowLayer"));
        if (!layer || *layer < 0) continue;
        const std::optional<Rect> bounds = fields::finiteBounds(entry);
        if (!bounds) continue;
        const PlistValue* ownerValue = fields::field(entry, "kCGWindowOwnerName");
        const std::string* owner = ownerValue ? ownerValue->asString() : nullptr;
        if (SystemOverlays::isFullWidthSystemOverlay(owner ? std::string_view(*owner) : std::string_view(), *bounds,
                                                     displays))
            continue;
        covers.push_back(*bounds);
    }
    return covers;
}

}  // namespace kestrune
