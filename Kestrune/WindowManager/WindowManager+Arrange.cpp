#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

/// The strip an arrange works on: the active lane's when strips are laid out, else every tiled window.
Canvas::WindowList arrangedStrip(const Canvas& canvas) {
    return lanesLaidOut(canvas) ? canvas.windowsInLane(canvas.activeLane()) : canvas.tiledWindows();
}

}  // namespace

std::vector<std::uint32_t> WindowManager::arrangeColumnIDs(const std::vector<Canvas::WindowList>& columns,
                                                           const Canvas& canvas) {
    const auto& selected = canvas.selection.ids();
    std::vector<std::uint32_t> touched;
    for (const Canvas::WindowList& column : columns) {
        const bool holdsSelected = std::any_of(column.begin(), column.end(),
                                               [&](const auto& w) { return selected.contains(w->windowID); });
        if (!holdsSelected) continue;
        for (const auto& w : column) touched.push_back(w->windowID);
    }
    return touched;
}

std::vector<StripArrangement::Window> WindowManager::arrangeWindows(const std::vector<Canvas::WindowList>& columns) {
    std::vector<StripArrangement::Window> entries;
    entries.reserve(columns.size());
    for (const Canvas::WindowList& column : columns) {
        if (column.empty()) continue;
        const ManagedWindow& first = *column.front();
        const double ceiling = first.maxMain.value_or(std::numeric_limits<double>::max());
        const double extent = std::min(ceiling, std::max(first.requestedWidth, first.minMain.value_or(0)));
        std::vector<std::uint32_t> ids;
        ids.reserve(column.size());
        for (const auto& w : column) ids.push_back(w->windowID);
        entries.emplace_back(first.windowID, extent, std::move(ids));
    }
    return entries;
}

std::optional<std::int64_t> WindowManager::arrangeCount(const Canvas& canvas) const {
    const std::vector<Canvas::WindowList> columns = columnRuns(arrangedStrip(canvas), canvas);
    if (!canvas.groupOf.empty()) {
        std::set<std::uint32_t> present;
        for (const auto& w : canvas.windows) present.insert(w->windowID);
        const WindowGroups::Action arrange{WindowGroups::Action::Kind::arrange, arrangeColumnIDs(columns, canvas)};
        if (WindowGroups::refusal(arrange, canvas.groupOf, present)) return std::nullopt;
    }
    const std::vector<StripArrangement::Window> entries = arrangeWindows(columns);
    return StripArrangement::memberCount(entries, canvas.selection.ids());
}

}  // namespace kestrune
