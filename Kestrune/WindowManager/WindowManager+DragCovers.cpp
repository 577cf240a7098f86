#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <memory>
#include <utility>
#include <vector>

// The drag cursor covers: one invisible panel per display while a chord drag
// runs, so the drag's cursor shows over every application window.

namespace kestrune {

void WindowManager::showDragCursorCovers(DragCursorCover::Cursor cursor) {
    SkyLight& skyLight = context_.skyLight();
    // A full-screen or other special Space gets no cover; an unreadable one does.
    std::vector<DisplayInfo> listed;
    for (DisplayInfo& display : DisplayInfo::all(context_.displayModel())) {
        const auto space = skyLight.managedDisplayCurrentSpace(display.uuid);
        if (!space || skyLight.rawSpaceType(*space) == 0) listed.push_back(std::move(display));
    }
    auto& covers = drag.dragCursorCovers;
    while (covers.size() < listed.size())
        covers.push_back(std::make_unique<DragCursorCover>(context_.host().panels(), skyLight));
    const double primaryHeight = primaryScreenHeight(context_.host().workspace());
    for (std::size_t index = 0; index < listed.size(); ++index) {
        DragCursorCover& cover = *covers[index];
        cover.setFrame(flipped(listed[index].frameFull, primaryHeight), false);
        cover.setCursor(cursor);
        cover.orderFrontRegardless();
    }
    for (std::size_t index = listed.size(); index < covers.size(); ++index) covers[index]->orderOut();
}

void WindowManager::hideDragCursorCovers() {
    for (const auto& cover : drag.dragCursorCovers) cover->orderOut();
}

}  // namespace kestrune
