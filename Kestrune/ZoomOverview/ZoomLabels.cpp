// The badges' labels: normally Quick Jump's, which the overview only shows
// (typing them goes to Quick Jump); when Quick Jump is switched off
// explicitly, the overview's own one-key labels for the first windows of
// the board, which it jumps to itself.

#include "Kestrune/ZoomOverview/ZoomOverviewDriver.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <utility>

namespace kestrune {

namespace {

/// Only an explicit false hands the labels to the overview.
bool zoomOwnLabels(const KestruneConfig& config) {
    const auto read = ConfigKeyPath::get(config, "general.quick-jump-enabled");
    return read && read->explicit_ && read->value.boolValue() == std::optional<bool>(false);
}

}  // namespace

void ZoomOverviewDriver::refreshLabels() {
    if (!manager_.zoom) return;
    reserveChords();
    if (!manager_.zoom) return;
    ZoomSession s = *manager_.zoom;
    std::map<std::uint32_t, std::string> labels;
    const bool own = zoomOwnLabels(manager_.context().configStore().config);
    s.jumps.clear();
    std::vector<ZoomOverview::JumpLabel> pairs;
    if (own) {
        std::vector<std::uint32_t> windows;
        windows.reserve(s.board.items().size());
        for (const auto& item : s.board.items()) windows.push_back(item.id);
        pairs = ZoomOverview::jumpLabels(windows);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            s.jumps[static_cast<int>(i)] = pairs[i].id;
            labels.emplace(pairs[i].id, std::string(ZoomOverview::jumpKeys[i]));
        }
    } else {
        labels = manager_.quickJump().labelMap(s.key, true);
    }
    if (s.overlay) {
        if (s.overlay->view) s.overlay->view->labels = std::move(labels);
        manager_.updateZoomOverlay(s.layout, s.selection, *s.overlay);
    }
    manager_.zoom = std::move(s);
    if (!own) return;
    const auto& jumps = manager_.zoom->jumps;
    std::string map;
    for (const auto& [index, window] : zoomJumpOrder(jumps)) {
        if (!map.empty()) map += ",";
        map += std::to_string(window) + ":" + std::string(ZoomOverview::jumpKeys[static_cast<std::size_t>(index)]);
    }
    log("zoom: labels n=" + std::to_string(pairs.size()) + " keys=" + std::to_string(jumps.size()) +
        " chord=none map=" + map);
}

}  // namespace kestrune
