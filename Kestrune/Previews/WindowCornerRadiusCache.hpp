#pragma once

// The windows' corner radii the focus border samples, as far as window
// previews drive it so far: no sample is ever started, so a radius exists
// only once one was handed in (`sampleFinished`, the seam the capture side
// will call); interrupting the sampling in flight is counted. Main thread.

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

namespace kestrune {

class WindowCornerRadiusCache {
public:
    /// The sampled radius of the window when one exists; otherwise none, and
    /// `onSample` runs once a sample for it finishes.
    std::optional<double> radius(WindowNumber window, const AXElement&, std::function<void()> onSample) {
        if (auto found = cachedRadius(window)) return found;
        waiting_[window] = std::move(onSample);
        return std::nullopt;
    }
    std::optional<double> cachedRadius(WindowNumber window) const {
        const auto found = sampled_.find(window);
        return found == sampled_.end() ? std::nullopt : std::optional<double>(found->second);
    }
    /// A sample of the window finished: kept, and its waiting callback runs.
    void sampleFinished(WindowNumber window, double radius) {
        sampled_[window] = radius;
        const auto waiting = waiting_.find(window);
        if (waiting == waiting_.end()) return;
        auto callback = std::move(waiting->second);
        waiting_.erase(waiting);
        if (callback) callback();
    }

    /// How often sampling was interrupted.
    std::size_t interruptions = 0;
    void interruptSampling() {
        ++interruptions;
        waiting_.clear();
    }

private:
    std::map<WindowNumber, double> sampled_;
    std::map<WindowNumber, std::function<void()>> waiting_;
};

}  // namespace kestrune
