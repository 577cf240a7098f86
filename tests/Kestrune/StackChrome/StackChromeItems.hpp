#pragma once

// Stack items as the layout would describe an overflowing stack: the card
// inset in the column, the scrollbar's gutter and track at its right edge on
// the display, a thumb for the scroll offset, and the display's frame as the
// chrome's bounds.

#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

#include <string>

namespace kestrune {

inline StackBackdropItem overflowingStackItem(const std::string& id, const std::string& display, const Rect& column,
                                              const Rect& bounds, double offset = 0, double content = 1200,
                                              double viewport = 600) {
    StackBackdropItem item;
    item.id = StackID(id);
    item.displayUUID = display;
    item.column = column;
    item.backdrop = StackScrollbar::backdrop(column);
    item.bounds = bounds;
    item.offset = offset;
    item.content = content;
    item.viewport = viewport;
    item.tops = {0, viewport / 2, viewport};
    if (const auto placement = StackScrollbar::placement(column, bounds)) {
        item.gutter = placement->gutter;
        item.track = placement->track;
        item.thumb = StackScrollbar::thumb(placement->track, offset, content, viewport, StackScrollbar::minThumb,
                                           StackScrollbar::thumbWidth);
    } else {
        item.gutter = StackScrollbar::gutter(column);
    }
    return item;
}

}  // namespace kestrune
