#include "Kestrune/Diagnostics/BenchTuning.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

std::int64_t navigationGlideMilliseconds(const BenchTuning& tuning, const Settings& settings) {
    constexpr std::int64_t fallback = 220;
    if (tuning.hostGlideOverride) return *tuning.hostGlideOverride;
    if (!settings.navigationGlides()) return 0;
    auto read = ConfigKeyPath::get(settings.config()->config, "scrolling.navigation-animation-seconds");
    if (!read || !read->explicit_) return fallback;
    const auto kind = read->value.kind();
    if (kind != JSONValue::Kind::Int && kind != JSONValue::Kind::Double) return fallback;
    const double seconds = *read->value.doubleValue();
    // NaN has no duration; it reads as unset.
    if (std::isnan(seconds)) return fallback;
    const double ms = seconds <= 0.05 ? 50.0 : std::min(seconds, 0.6) * 1000.0;
    return static_cast<std::int64_t>(std::round(ms));
}

}  // namespace kestrune
