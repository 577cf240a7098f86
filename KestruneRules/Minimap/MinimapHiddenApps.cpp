/*
 * Groups windows by process in one pass, searching the rows built so far, which keeps
 * first-appearance order without a sort.
 */
#include "KestruneRules/Minimap/MinimapHiddenApps.hpp"

#include <algorithm>

namespace kestrune {

std::vector<MinimapHiddenApps::Row> MinimapHiddenApps::rows(std::span<const Window> windows) {
    std::vector<Row> result;
    for (const Window& window : windows) {
        // Skipped before the lookup, so a process with only minimized windows gets no row.
        if (!window.appHidden || window.minimized) continue;
        auto row = std::find_if(result.begin(), result.end(), [&](const Row& r) { return r.pid == window.pid; });
        if (row == result.end()) {
            result.push_back(Row{window.pid, 1});
        } else {
            ++row->windowCount;
        }
    }
    return result;
}

}  // namespace kestrune
