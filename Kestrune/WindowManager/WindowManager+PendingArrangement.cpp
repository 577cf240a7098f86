/*
 * Keeps a wished window order per desktop until the strip can take it. An order is set, rebased
 * onto the windows present, and applied on reconcile passes until its windows have come or the
 * wait runs out. The order, the windows still to arrive, the start of the wait and the order
 * source are stored under the same key, so setting and clearing handle them together.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

namespace kestrune {

namespace {

// How long an order is kept for windows that are not on the canvas, counted from the first pass
// that finds no send under way.
constexpr double arrangementWaitSeconds = 5;

std::vector<WindowNumber> tiledNumbers(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    ids.reserve(canvas.windows.size());
    for (const auto& window : canvas.windows)
        if (WindowClass::tiled(*window)) ids.push_back(window->windowID);
    return ids;
}

/// Window numbers in one flat, open-addressed table: membership without a
/// node per window, asked once for every window of a pending order.
class PendingWindowSet {
public:
    template <class Range>
    explicit PendingWindowSet(const Range& ids) {
        // The size is a power of two, so that the mask can wrap an index, and at least twice the
        // number of ids: 8 ids take 16 slots, 9 take 32. At least half the slots therefore stay
        // empty, which is what ends the search in contains for an absent id.
        std::size_t size = 16;
        while (size < 2 * std::size(ids)) size *= 2;
        slots_.assign(size, emptySlot);
        mask_ = size - 1;
        for (WindowNumber id : ids) {
            // Probes onward from the hashed slot to a free one or to the same id, so a duplicate
            // takes no second slot.
            std::size_t at = slotOf(id);
            while (slots_[at] != emptySlot && slots_[at] != id) at = (at + 1) & mask_;
            slots_[at] = id;
        }
    }
    bool contains(WindowNumber id) const {
        for (std::size_t at = slotOf(id);; at = (at + 1) & mask_) {
            if (slots_[at] == id) return true;
            if (slots_[at] == emptySlot) return false;
        }
    }

private:
    // Wider than a window number, so no window is mistaken for a free slot.
    static constexpr std::uint64_t emptySlot = ~std::uint64_t{0};
    std::size_t slotOf(WindowNumber id) const {
        // The product's upper half is used, where the low bits of the id have been mixed in, so
        // that neighbouring window numbers spread over the table.
        return static_cast<std::size_t>((std::uint64_t{id} * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
    }
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};

/// `order` rebased onto `strip`: none when they share no window, the strip's
/// own order when it holds every window of `order`.
std::optional<std::vector<WindowNumber>> pendingRebased(const std::vector<WindowNumber>& order,
                                                        const std::vector<WindowNumber>& strip) {
    const PendingWindowSet onStrip(strip);
    const auto isOnStrip = [&onStrip](WindowNumber id) { return onStrip.contains(id); };
    // An empty order or an empty strip also counts as sharing nothing.
    if (std::none_of(order.begin(), order.end(), isOnStrip)) return std::nullopt;
    return StripReorder::rebased(order, strip, isOnStrip).value_or(strip);
}

}  // namespace

// Replaces the order and starts it afresh, without arrivals or a running wait. A caller with
// arrivals to record must therefore do so after this call.
void WindowManager::setPendingArrangement(std::vector<WindowNumber> order, const SpaceKey& key,
                                          std::optional<StripPlacement::FirstVisitOrderSource> source) {
    refreshing.pendingArrangement[key] = std::move(order);
    refreshing.pendingArrivals.erase(key);
    refreshing.pendingArrangeSince.erase(key);
    // The order itself is kept for a key with Space 0, but its source is left untouched.
    if (key.spaceID == 0) return;
    const auto canvas = model.canvases.find(key);
    const bool visited = canvas != model.canvases.end() && canvas->second->firstReconciledAt.has_value();
    storeOrderSource(key, StripPlacement::retainedOrderSource(source, true, visited));
}

// Drops the order and its companions. A source that was stored, of whichever kind, stays on as
// authoritative until the canvas has been reconciled for the first time; after that it is removed.
void WindowManager::clearPendingArrangement(const SpaceKey& key) {
    refreshing.pendingArrangement.erase(key);
    refreshing.pendingArrivals.erase(key);
    refreshing.pendingArrangeSince.erase(key);
    std::optional<StripPlacement::FirstVisitOrderSource> source;
    if (prewarm.prewarmOrderSources.count(key)) source = StripPlacement::FirstVisitOrderSource::authoritative;
    if (const auto canvas = model.canvases.find(key);
        canvas != model.canvases.end() && canvas->second->firstReconciledAt)
        source.reset();
    storeOrderSource(key, source);
}

void WindowManager::storeOrderSource(const SpaceKey& key, std::optional<StripPlacement::FirstVisitOrderSource> source) {
    if (source)
        prewarm.prewarmOrderSources[key] = *source;
    else
        prewarm.prewarmOrderSources.erase(key);
}

void WindowManager::rebasePendingArrangement(const Canvas& canvas) {
    const auto pending = refreshing.pendingArrangement.find(canvas.key);
    if (pending == refreshing.pendingArrangement.end()) {
        // Even without an order, this removes leftover arrivals and wait times and brings the
        // source up to date.
        clearPendingArrangement(canvas.key);
        return;
    }
    const std::vector<WindowNumber> strip = tiledNumbers(canvas);
    auto rebased = pendingRebased(pending->second, strip);
    if (!rebased) {
        clearPendingArrangement(canvas.key);
        return;
    }
    const PendingWindowSet onStrip(strip);
    // Windows named by the order but not yet on the strip. They are gathered before the order is
    // moved away, and stored after setPendingArrangement, which erases the entry.
    std::set<WindowNumber> arrivals;
    for (WindowNumber id : *rebased)
        if (!onStrip.contains(id)) arrivals.insert(id);
    setPendingArrangement(std::move(*rebased), canvas.key, StripPlacement::FirstVisitOrderSource::authoritative);
    refreshing.pendingArrivals[canvas.key] = std::move(arrivals);
}

// Gives the order for this pass and stores it as the new pending one. Without an arrivals entry
// the order is returned unchanged; an entry that has become empty still leads to a rebase.
std::optional<std::vector<WindowNumber>> WindowManager::pendingArrangementToApply(const Canvas& canvas) {
    const auto pending = refreshing.pendingArrangement.find(canvas.key);
    if (pending == refreshing.pendingArrangement.end()) return std::nullopt;
    const auto arrivals = refreshing.pendingArrivals.find(canvas.key);
    if (arrivals == refreshing.pendingArrivals.end()) return pending->second;
    const std::vector<WindowNumber> strip = tiledNumbers(canvas);
    const PendingWindowSet expected(arrivals->second);
    std::vector<WindowNumber> settled;
    std::vector<WindowNumber> landed;
    settled.reserve(strip.size());
    // Splits the strip into windows awaited until now and the rest. With 9 awaited and a strip of
    // 8, 7, 9, the settled windows are 8, 7 and the landed one is 9. Only the settled ones steer
    // the rebase, so the place where 9 happened to land does not override its place in the order.
    for (WindowNumber id : strip) (expected.contains(id) ? landed : settled).push_back(id);
    std::vector<WindowNumber> order = pendingRebased(pending->second, settled).value_or(settled);
    pending->second = order;
    // From the next pass on, a landed window counts as settled, and its position on the strip is
    // respected.
    for (WindowNumber id : landed) arrivals->second.erase(id);
    return order;
}

// A pending order wins over the windows as they stand, so callers see the order about to be
// applied. Empty when the desktop has neither.
std::vector<WindowNumber> WindowManager::canvasOrder(const SpaceKey& key) const {
    if (const auto pending = refreshing.pendingArrangement.find(key); pending != refreshing.pendingArrangement.end())
        return pending->second;
    if (const auto canvas = model.canvases.find(key); canvas != model.canvases.end())
        return tiledNumbers(*canvas->second);
    return {};
}

void WindowManager::applyPendingArrangement(const ReconcilePassContext& context) {
    if (context.staleContext) return;
    Canvas& canvas = *context.canvas;
    // A tab drag holding the desktop leaves the order alone.
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    const auto order = pendingArrangementToApply(canvas);
    if (!order) return;
    const auto source = prewarm.prewarmOrderSources.find(canvas.key);
    // With no stored source the order counts as not automatic and is confirmed in the checkpoint
    // below.
    const bool automatic = source != prewarm.prewarmOrderSources.end() &&
                           source->second == StripPlacement::FirstVisitOrderSource::automatic;
    canvas.windows = StripReorder::applyOrder(
        canvas.windows, [](const auto& window) { return window->windowID; },
        [](const auto& window) { return window->isTiled(); }, *order);
    if (!automatic) sessionLayout().checkpoint.confirmOrder(*order);
    const bool missing = std::any_of(order->begin(), order->end(), [&](WindowNumber id) { return !canvas.containsWindow(id); });
    const auto& sends = notes.pendingBatchSends;
    // True while a window of this order is still being sent to this very Space; sends to other
    // Spaces do not hold it.
    const bool sending = std::any_of(sends.begin(), sends.end(), [&](const auto& send) {
        return send.spaceID == context.spaceID && std::find(order->begin(), order->end(), send.windowID) != order->end();
    });
    auto& waits = refreshing.pendingArrangeSince;
    const auto started = waits.find(canvas.key);
    const double since = started != waits.end() ? started->second : context.now;
    // A send in progress resets the clock, so the full wait begins only once it has ended.
    if (sending)
        waits.erase(canvas.key);
    else
        waits[canvas.key] = since;
    // With the wait begun at 100, a window missing at 104.9 brings another sweep, while at 105 the
    // order is given up. When nothing is missing or being sent, it is cleared in this same pass. A
    // window that closed for good thus cannot hold the order forever.
    if (sending || (missing && context.now - since < arrangementWaitSeconds))
        scheduleDeferredSweep(std::nullopt, 3, 0.3);
    else
        clearPendingArrangement(canvas.key);
    context_.logger().log(LogLevel::info, "pending arrange applied: space=" + std::to_string(context.spaceID) + " (" +
                                              std::to_string(order->size()) + " ids \u2192 managed=" +
                                              std::to_string(canvas.tiledWindows().size()) + ")");
}

}  // namespace kestrune
