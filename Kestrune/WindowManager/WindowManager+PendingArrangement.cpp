#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double arrangementWaitSeconds = 5;

}  // namespace

void WindowManager::setPendingArrangement(std::vector<WindowNumber> order, const SpaceKey& key,
                                          StripPlacement::FirstVisitOrderSource source) {
    refreshing.pendingArrangement[key] = std::move(order);
    prewarm.prewarmOrderSources[key] = source;
}

// Arrivals are folded in once windows are sent to desktops.
std::optional<std::vector<WindowNumber>> WindowManager::pendingArrangementFor(const Canvas& canvas) const {
    const auto found = refreshing.pendingArrangement.find(canvas.key);
    if (found == refreshing.pendingArrangement.end()) return std::nullopt;
    return found->second;
}

void WindowManager::clearPendingArrangement(const SpaceKey& key) {
    refreshing.pendingArrangement.erase(key);
    refreshing.pendingArrivals.erase(key);
    refreshing.pendingArrangeSince.erase(key);
}

void WindowManager::applyPendingArrangement(const ReconcilePassContext& context) {
    if (context.staleContext) return;
    Canvas& canvas = *context.canvas;
    // A tab drag holding the desktop leaves the order alone.
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    const auto order = pendingArrangementFor(canvas);
    if (!order) return;
    const auto source = prewarm.prewarmOrderSources.find(canvas.key);
    const bool automatic = source != prewarm.prewarmOrderSources.end() &&
                           source->second == StripPlacement::FirstVisitOrderSource::automatic;
    canvas.windows = StripReorder::applyOrder(
        canvas.windows, [](const auto& window) { return window->windowID; },
        [](const auto& window) { return window->isTiled(); }, *order);
    if (!automatic) sessionLayout().checkpoint.confirmOrder(*order);
    const bool missing = std::any_of(order->begin(), order->end(), [&](WindowNumber id) { return !canvas.containsWindow(id); });
    const auto& sends = notes.pendingBatchSends;
    const bool sending = std::any_of(sends.begin(), sends.end(), [&](const auto& send) {
        return send.spaceID == context.spaceID && std::find(order->begin(), order->end(), send.windowID) != order->end();
    });
    auto& waits = refreshing.pendingArrangeSince;
    const auto started = waits.find(canvas.key);
    const double since = started != waits.end() ? started->second : context.now;
    if (sending)
        waits.erase(canvas.key);
    else
        waits[canvas.key] = since;
    if (sending || (missing && context.now - since < arrangementWaitSeconds))
        scheduleDeferredSweep(std::nullopt, 3, 0.3);
    else
        clearPendingArrangement(canvas.key);
    context_.logger().log(LogLevel::info, "pending arrange applied: space=" + std::to_string(context.spaceID) + " (" +
                                              std::to_string(order->size()) + " ids \u2192 managed=" +
                                              std::to_string(canvas.tiledWindows().size()) + ")");
}

}  // namespace kestrune
