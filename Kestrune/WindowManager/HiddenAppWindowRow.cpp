/*
 * Turns one loosely typed window description into a typed row, or into nothing when a required
 * field cannot be read.
 */
#include "Kestrune/WindowManager/HiddenAppWindowRow.hpp"

#include "Kestrune/AXClient/WindowListFields.hpp"

namespace kestrune {

std::optional<HiddenAppWindows::Row> hiddenAppWindowRow(const PlistDictionary& description,
                                                        const std::map<Pid, bool>& hidden) {
    using namespace windowListFields;
    const auto number = windowNumber(field(description, "kCGWindowNumber"));
    const auto owner = pid(field(description, "kCGWindowOwnerPID"));
    const auto layer = wholeNumber(field(description, "kCGWindowLayer"));
    const PlistValue* boundsValue = field(description, "kCGWindowBounds");
    // Stays null both when the bounds are missing and when they are not a dictionary, so one test
    // below covers both.
    const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
    // Only the key is checked: an owner mapped to false still passes.
    if (!number || !owner || !layer || !bounds || !hidden.contains(*owner)) return std::nullopt;
    // Alpha may stay absent in the row, while an unreadable width or height becomes 0.
    return HiddenAppWindows::Row{*number,
                                 *owner,
                                 *layer,
                                 realNumber(field(description, "kCGWindowAlpha")),
                                 realNumber(field(*bounds, "Width")).value_or(0),
                                 realNumber(field(*bounds, "Height")).value_or(0)};
}

}  // namespace kestrune
