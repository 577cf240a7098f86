#include "Kestrune/MinimapView/MinimapView.hpp"

#include "KestruneRules/Minimap/MinimapHeaderCollision.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrune {

double MinimapView::largestReportedWidth(const ViewPreferences& preferences, const char* key) {
    double width = 0;
    if (const auto found = preferences.find(key); found != preferences.end())
        for (const auto& [index, frame] : found->second) {
            // A broken measure never becomes the width; a tie takes the later one.
            const double next = frame.width();
            if (std::isfinite(next) && !(width > next)) width = next;
        }
    return width;
}

void MinimapView::measureHeaderPart(ViewNode& node, std::optional<MinimapHeaderPart> part) {
    if (!part) return;
    node.publishesBounds = std::pair<std::string, std::int64_t>(headerFramesKey, static_cast<std::int64_t>(*part));
}

bool MinimapView::headerPreferencesChanged(const ViewPreferences& preferences) {
    bool changed = false;
    // Only what this pass reported: a part no longer drawn drops out.
    std::map<MinimapHeaderPart, Rect> frames;
    if (const auto found = preferences.find(headerFramesKey); found != preferences.end())
        for (const auto& [index, frame] : found->second)
            if (index >= 0 && index <= static_cast<std::int64_t>(MinimapHeaderPart::floating))
                frames[static_cast<MinimapHeaderPart>(index)] = frame;
    // The pill area reports its frame once, as the viewport of the pills.
    if (const auto found = preferences.find(desktopPillViewportKey); found != preferences.end() && !found->second.empty())
        frames[MinimapHeaderPart::desktops] = found->second.rbegin()->second;
    if (frames != state.headerFrames) {
        state.headerFrames = std::move(frames);
        changed = true;
    }
    const auto store = [&](double& field, double value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    store(state.headerWidth, largestReportedWidth(preferences, headerWidthKey));
    store(state.pillsContentWidth, largestReportedWidth(preferences, pillsContentWidthKey));
    // The area is drawn only while collapsed; its last width stays for the next time.
    if (preferences.contains(iconTimelineWidthKey))
        store(state.iconTimelineWidth, largestReportedWidth(preferences, iconTimelineWidthKey));
    return changed;
}

std::optional<double> MinimapView::pillAreaMaxWidth() const {
    if (!(state.pillsContentWidth > 0)) return std::nullopt;
    return std::ceil(state.pillsContentWidth);
}

bool MinimapView::headerTitleFits() const {
    auto frames = state.headerFrames;
    const auto take = [&frames](MinimapHeaderPart part) -> std::optional<Rect> {
        const auto found = frames.find(part);
        if (found == frames.end()) return std::nullopt;
        const Rect frame = found->second;
        frames.erase(found);
        return frame;
    };
    const auto title = take(MinimapHeaderPart::title);
    const auto pills = take(MinimapHeaderPart::desktops);
    auto icons = take(MinimapHeaderPart::timeline);
    // The icon row is in the header only while collapsed: a frame left from then is stale.
    if (!model.collapsed()) icons.reset();
    std::vector<Rect> chips;
    for (const auto& [part, frame] : frames) chips.push_back(frame);
    return MinimapHeaderCollision::resolve(title, pills, icons, chips, isDraggingWindow());
}

}  // namespace kestrune
