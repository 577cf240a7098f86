#pragma once

// What one overflowing stack's chrome must show: where its column, backdrop
// card and scrollbar lie (global, top-left), the part of its display the
// chrome may show in, and the scroll state the scrollbar draws. A value; the
// controller reaches it as StackBackdropController::Item.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct StackBackdropItem {
    StackID id;
    std::string displayUUID;
    Rect column;
    Rect backdrop;
    /// Clips all of the stack's chrome; moving chrome never moves it.
    Rect bounds;
    Rect gutter;
    /// None: the stack has no scrollbar.
    std::optional<Rect> track;
    std::optional<Rect> thumb;
    double offset = 0;
    double content = 0;
    double viewport = 0;
    /// Each child's top offset in the stack.
    std::vector<double> tops;
    /// Parts of the area that do not scroll the stack.
    std::vector<Rect> holes;
    /// The scrollbar is announced (shown wide) on this update.
    bool announce = false;
    /// The container the stack's column glides with.
    std::optional<SpaceId> glideSpace;

    /// Moved by (dx, dy), all but `bounds`; unchanged for a zero shift.
    StackBackdropItem offsetBy(double dx, double dy) const;

    friend bool operator==(const StackBackdropItem&, const StackBackdropItem&) = default;
};

}  // namespace kestrune
