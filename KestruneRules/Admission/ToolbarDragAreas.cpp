/*
 * Works out free toolbar space by sweeping from left to right over the blocked rectangles and
 * returning the gaps. The sweep looks at horizontal extent alone, so a low control blocks its
 * whole column; the padding calculation runs it over the wrapper's visible part and again for the
 * bands above and below the children. Two role tests tell backdrops and layout wrappers from other
 * elements.
 */
#include "KestruneRules/Admission/ToolbarDragAreas.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

constexpr std::array<std::string_view, 16> kWrapperAttributes{
    "AXRole",   "AXRoleDescription", "AXFrame",  "AXPosition", "AXSize",
    "AXParent", "AXChildren",        "AXChildrenInNavigationOrder",
    "AXVisibleChildren", "AXWindow", "AXTopLevelUIElement", "AXHelp",
    "AXDescription", "AXIdentifier", "AXFocused", "AXCustomActions",
};

}  // namespace

std::span<const std::string_view> ToolbarDragAreas::wrapperAttributes() { return kWrapperAttributes; }

bool ToolbarDragAreas::isBackdrop(std::string_view role, const Rect& frame, const Rect& toolbar) {
    return (role == "AXGroup" || role == "AXSplitGroup") && frame.contains(toolbar);
}

bool ToolbarDragAreas::isLayoutWrapper(std::optional<std::string_view> role,
                                       std::optional<std::span<const std::string>> actions,
                                       std::optional<std::span<const std::string>> attributes,
                                       std::optional<std::span<const Rect>> children) {
    if (role != "AXGroup") return false;
    // An unreadable list of actions or attributes disqualifies the group, whereas an empty one
    // passes.
    if (!actions || std::any_of(actions->begin(), actions->end(),
                                [](const std::string& a) { return a.starts_with("AX"); }))
        return false;
    if (!attributes ||
        !std::all_of(attributes->begin(), attributes->end(), [](const std::string& a) {
            return std::find(kWrapperAttributes.begin(), kWrapperAttributes.end(), a) !=
                   kWrapperAttributes.end();
        }))
        return false;
    return children && !children->empty();
}

// An area from x 0 to 100 with exclusions 20 to 40 and 30 to 60 gives 0 to 20 and 60 to 100.
std::vector<Rect> ToolbarDragAreas::background(const Rect& area, std::span<const Rect> excluding) {
    std::vector<Rect> slices;
    if (area.isNull() || area.isEmpty()) return slices;
    std::vector<Rect> kept;
    for (const Rect& r : excluding)
        if (r.intersects(area)) kept.push_back(r);
    // Only rectangles with positive overlap are kept, so every minX is a number.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
    double cursor = area.minX();
    for (const Rect& r : kept) {
        if (cursor < r.minX()) slices.push_back(Rect{cursor, area.minY(), r.minX() - cursor, area.height()});
        // The cursor only moves forward, so a rectangle nested in an earlier, wider one cannot
        // reopen covered space.
        if (cursor <= r.maxX()) cursor = r.maxX();
    }
    if (cursor < area.maxX()) slices.push_back(Rect{cursor, area.minY(), area.maxX() - cursor, area.height()});
    return slices;
}

std::vector<Rect> ToolbarDragAreas::wrapperPadding(const Rect& wrapper, std::span<const Rect> children,
                                                   const Rect& toolbar, std::span<const Rect> excluding) {
    const Rect area = wrapper.intersection(toolbar);
    if (area.isNull() || area.isEmpty()) return {};
    std::vector<Rect> columns;
    // Obstacles are stretched to the toolbar's full height, so one above or below the wrapper
    // still blocks its column.
    for (const Rect& obstacle : excluding)
        if (obstacle.intersects(toolbar))
            columns.push_back(Rect{obstacle.minX(), toolbar.minY(), obstacle.width(), toolbar.height()});

    std::vector<Rect> blockers(children.begin(), children.end());
    blockers.insert(blockers.end(), columns.begin(), columns.end());
    std::vector<Rect> result = background(area, blockers);

    Rect childUnion = Rect::null();
    bool anyChild = false;
    for (const Rect& child : children) {
        // Clipping keeps a child that sticks out of the area from making a band's height negative.
        const Rect clipped = child.intersection(area);
        if (clipped.isNull() || clipped.isEmpty()) continue;
        childUnion = childUnion.united(clipped);
        anyChild = true;
    }
    if (!anyChild) return result;

    const Rect top{area.minX(), area.minY(), area.width(), childUnion.minY() - area.minY()};
    const Rect bottom{area.minX(), childUnion.maxY(), area.width(), area.maxY() - childUnion.maxY()};
    // With the area at y 0 to 40 and children at 10 to 30, the bands are 0 to 10 and 30 to 40.
    // They avoid the obstacle columns but not the children's, and can overlap the full-height
    // slices already in the result.
    for (const Rect& band : {top, bottom}) {
        if (!(band.size.height > 0)) continue;
        const auto pieces = background(band, columns);
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

}  // namespace kestrune
