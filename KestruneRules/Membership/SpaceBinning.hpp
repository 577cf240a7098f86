#pragma once

#include "KestruneRules/Admission/WindowLevels.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace kestrune {

/// Assigns windows to (display, desktop) bins and judges the window server's
/// per-space lists.
struct SpaceBinning {
    struct Bin {
        std::int64_t monitor = 0;  // the display's index in the caller's list
        std::int64_t desktop = 0;  // the desktop's index within that display
        friend bool operator==(const Bin&, const Bin&) = default;
    };

    /// One space of a capture: the windows the window server lists on it and
    /// those the accessibility interface places there.
    struct MembershipPair {
        std::set<std::uint32_t> membership;
        std::set<std::uint32_t> axPlaced;
    };

    /// The home display wins over list order, its current desktop over its
    /// other desktops; `hostedSpace` is used only when no mapped space is binned.
    static std::optional<Bin> bin(std::optional<std::uint64_t> hostedSpace,
                                  std::span<const std::uint64_t> mappedSpaces,
                                  const std::map<std::uint64_t, Bin>& spaceBins,
                                  std::int64_t homeMonitor,
                                  std::optional<std::uint64_t> homeCurrentSpace);

    static bool membershipTrusted(std::int64_t totalMappedWindows,
                                  std::span<const MembershipPair> pairs);

    static bool supplementEligible(std::int64_t layer, std::optional<double> alpha, double width,
                                   double height, double minSize, const WindowLevels& levels);
};

}  // namespace kestrune
