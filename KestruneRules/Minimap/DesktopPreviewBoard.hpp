#pragma once

// A small picture of one desktop as rows of windows, one row per lane, as the
// minimap's desktop card, the switcher and the menu bar's preview draw it:
// the rows, a cap on windows per row, and the rows' lengths fitted to a total.
// Any window record serves; the caller says which lane a window is in.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace kestrune {

struct DesktopPreviewBoard {
    template <class Window>
    struct Capped {
        std::vector<Window> windows;
        std::int64_t hiddenCount = 0;
        friend bool operator==(const Capped&, const Capped&) = default;
    };

    /// One row per lane present, lanes ascending, each in input order; then
    /// one row of the windows without a lane. Rows are never empty.
    template <class Window, class Lane>
        requires std::convertible_to<std::invoke_result_t<Lane&, const Window&>, std::optional<std::int64_t>>
    static std::vector<std::vector<Window>> rows(const std::vector<Window>& windows, Lane&& lane) {
        std::map<std::int64_t, std::vector<Window>> lanes;
        std::vector<Window> laneless;
        for (const Window& window : windows) {
            const std::optional<std::int64_t> number = lane(window);
            (number ? lanes[*number] : laneless).push_back(window);
        }
        std::vector<std::vector<Window>> result;
        result.reserve(lanes.size() + 1);
        for (auto& [number, row] : lanes) result.push_back(std::move(row));
        if (!laneless.empty()) result.push_back(std::move(laneless));
        return result;
    }

    /// The first `perRow` windows of each row, in row order, and how many of
    /// the input were left out. A negative `perRow` counts as 0.
    template <class Window, class Lane>
    static Capped<Window> cappedWindows(const std::vector<Window>& windows, std::int64_t perRow, Lane&& lane) {
        const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(perRow, 0));
        Capped<Window> capped;
        for (std::vector<Window>& row : rows(windows, lane)) {
            const std::size_t count = std::min(keep, row.size());
            capped.windows.insert(capped.windows.end(), std::make_move_iterator(row.begin()),
                                  std::make_move_iterator(row.begin() + static_cast<std::ptrdiff_t>(count)));
        }
        capped.hiddenCount = static_cast<std::int64_t>(windows.size() - capped.windows.size());
        return capped;
    }

    /// Each row's natural lengths shrunk (never stretched) so that the widest
    /// row fits `maxTotal`, no entry below a floor of `minEach` (or a fair
    /// share of the total when that is smaller) and never below
    /// `absoluteMin`. The floors may leave the widest row a little longer
    /// than `maxTotal`.
    static std::vector<std::vector<double>> rowLengths(const std::vector<std::vector<double>>& rows, double maxTotal,
                                                       double minEach, double absoluteMin);
};

}  // namespace kestrune
