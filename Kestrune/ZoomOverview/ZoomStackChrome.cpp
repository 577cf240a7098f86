// The stack chrome under the overview: one item per stack column of the
// board at the layout's unfold, placed by the stack chrome controller on the
// ticks that write the containers, while the session carries the chrome.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

namespace kestrune {

std::vector<StackBackdropItem> ZoomOverviewDriver::chromeItems(const ZoomSession& session) {
    std::vector<StackBackdropItem> items;
    for (const ZoomOverview::ColumnAt& column : session.board.columns(session.layout.unfold)) {
        StackBackdropItem item;
        item.id = column.stack;
        item.displayUUID = session.key.displayUUID;
        item.column = column.viewport;
        item.backdrop = StackScrollbar::backdrop(column.viewport);
        item.bounds = session.displayFrame;
        item.offset = column.offset;
        item.content = column.content;
        item.viewport = column.viewport.height();
        item.gutter = StackScrollbar::gutter(column.viewport);
        // Unfolding opens the column: once all of it shows, it has no scrollbar.
        if (item.content - item.viewport > StackBackdropController::zoneOverflow)
            if (const auto placement = StackScrollbar::placement(column.viewport, session.displayFrame)) {
                item.gutter = placement->gutter;
                item.track = placement->track;
                item.thumb = StackScrollbar::thumb(placement->track, item.offset, item.content, item.viewport,
                                                   StackScrollbar::minThumb, StackScrollbar::thumbWidth);
            }
        items.push_back(std::move(item));
    }
    return items;
}

void ZoomOverviewDriver::placeChrome(ZoomSession& session) {
    const auto counts = manager_.stackBackdrops().placeForOverview(chromeItems(session), session.layout.unfold,
                                                                   session.camera, session.visible);
    session.chromeResizes += counts.resizes;
    session.chromeMs += counts.milliseconds;
}

}  // namespace kestrune
