#pragma once

// What chord scroll's tap thread sums for the main thread between two turns of
// its run loop: strip pans per desktop, stack scrolls per stack and desktop,
// zoom exponents per desktop. A new key (or stack) restarts the sum; the sum
// for the old one is lost (at most one turn of scrolling).

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/StackChrome/StackScrollZone.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>
#include <string>
#include <utility>

namespace kestrune {

struct PanCoalescer {
    double sum = 0;
    std::optional<SpaceKey> key;
    bool draining = false;
    /// Adds the delta; true when a drain must be posted.
    bool merge(const SpaceKey& newKey, double delta) {
        if (key != newKey) sum = 0;
        key = newKey;
        sum += delta;
        return !std::exchange(draining, true);
    }
};

struct StackCoalescer {
    double sum = 0;
    std::optional<StackScrollZone> zone;
    std::optional<SpaceKey> key;
    bool draining = false;
    bool merge(const StackScrollZone& newZone, const SpaceKey& newKey, double delta) {
        if (zone != newZone || key != newKey) sum = 0;
        zone = newZone;
        key = newKey;
        sum += delta;
        return !std::exchange(draining, true);
    }
};

struct ZoomCoalescer {
    double sum = 0;
    std::optional<SpaceKey> key;
    Point point;
    std::string sample;
    bool draining = false;
    bool merge(const SpaceKey& newKey, double amount, Point newPoint, std::string newSample) {
        if (key != newKey) sum = 0;
        key = newKey;
        point = newPoint;
        sample = std::move(newSample);
        sum += amount;
        return !std::exchange(draining, true);
    }
};

}  // namespace kestrune
