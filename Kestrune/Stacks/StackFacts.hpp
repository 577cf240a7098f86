#pragma once

// What the outside is told of stacks and groups: a stacked window's place in
// its stack, what of it is on screen and the chrome its stack shows (window
// queries), and the stack and group fields of minimap items. Read only; main
// thread.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Minimap/MinimapItem.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <optional>
#include <vector>

namespace kestrune {

class StackFacts {
public:
    explicit StackFacts(WindowManager& manager) : manager_(manager) {}

    /// None while lanes are off or when the window is in no stack.
    std::optional<WindowManager::StackWindowInfo> windowInfo(WindowNumber window, const Canvas& canvas);
    /// The same items in the same order, with their group and stack fields.
    std::vector<MinimapItem> decorate(std::vector<MinimapItem> items, const Canvas& canvas,
                                      const DisplayInfo& display);

private:
    /// The part of `rect` that shows; none when nothing does.
    static std::optional<Rect> shownPart(const Rect& rect, const Rect& within);
    void decorateStacks(std::vector<MinimapItem>& items, const Canvas& canvas, const DisplayInfo& display);

    WindowManager& manager_;
};

}  // namespace kestrune
