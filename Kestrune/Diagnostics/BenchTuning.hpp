#pragma once

// The bench values the diagnostics commands set: in memory only, back to
// these values at every launch. A member of the process context; main thread.

#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

struct BenchTuning {
    std::int64_t glideMax = 2600;
    std::optional<std::uint32_t> glidePhase;
    double zoomChromeStep = 0;
    std::optional<std::int64_t> hostGlideOverride;
    /// The stacks' shadow room in use; "stackshadow:" replaces it.
    StackLayout::ShadowPolicy stackShadow = StackLayout::ShadowPolicy::shipped();

    friend bool operator==(const BenchTuning&, const BenchTuning&) = default;
};

/// How long a navigation glide lasts: the override, else 0 with glides off,
/// else "scrolling.navigation-animation-seconds" as milliseconds (50 to 600),
/// else 220.
std::int64_t navigationGlideMilliseconds(const BenchTuning& tuning, const Settings& settings);

}  // namespace kestrune
