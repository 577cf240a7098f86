#pragma once

// Keeps the Mission Control name chips hidden while the user drags desktops
// there, when the desktops' order changes, and for a settle time after
// either, so that no chip sits over a thumbnail that is moving. The overlay
// owns one and resets it whenever Mission Control opens.

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

class MCChipSuppressor {
public:
    /// Seconds the chips stay hidden after a drag or a reorder.
    double placeDebounce = 0;

    explicit MCChipSuppressor(double placeDebounce) : placeDebounce(placeDebounce) {}

    /// No order recorded, showing; the debounce stays.
    void reset() {
        lastOrder_.reset();
        settleUntil_ = 0;
    }

    /// A pressed pointer started moving in the row of desktops.
    void noteDrag(double now) { settleUntil_ = now + placeDebounce; }

    /// One placement pass with every display's Space ids in display order:
    /// true while the chips must be hidden. An empty order is no change and
    /// is not recorded; the first non-empty one is only recorded.
    bool advance(double now, bool dragActive, const std::vector<std::uint64_t>& order);

    friend bool operator==(const MCChipSuppressor&, const MCChipSuppressor&) = default;

private:
    std::optional<std::vector<std::uint64_t>> lastOrder_;
    double settleUntil_ = 0;
};

}  // namespace kestrune
