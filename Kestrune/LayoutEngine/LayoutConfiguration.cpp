#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <string_view>

namespace kestrune {
namespace {

// An explicit number counts; anything else, or a failed read, gives the fallback.
double layoutGapSetting(const Settings& settings, std::string_view key, double fallback) {
    auto read = ConfigKeyPath::get(settings.config()->config, key);
    if (!read || !read->explicit_) return fallback;
    return read->value.doubleValue().value_or(fallback);
}

}  // namespace

StripLayout::Configuration currentLayoutConfiguration(const Settings& settings) {
    StripLayout::Configuration configuration;
    configuration.innerGap = settings.innerGap();
    configuration.outerGapHorizontal = layoutGapSetting(settings, "layout.outer-gap-horizontal", 0);
    configuration.outerGapVertical = layoutGapSetting(settings, "layout.outer-gap-vertical", 0);
    configuration.minVisibleMain = LayoutConstants::minVisibleMain;
    configuration.neighborMinHomeFraction = LayoutConstants::neighborMinHomeFraction;
    configuration.neighborHysteresis = LayoutConstants::neighborHysteresis;
    configuration.parkSliver = LayoutConstants::parkSliver;
    configuration.centeringMode = settings.centering();
    configuration.peekTailMode = settings.peekTail();
    configuration.minLaneCross = LayoutConstants::minLaneCross;
    return configuration;
}

StripLayout::Configuration laneConfiguration(const Canvas& canvas, const LaneID& lane,
                                             StripLayout::Configuration base) {
    if (!canvas.lanesEnabled) return base;
    if (const auto centering = canvas.laneCentering.find(lane); centering != canvas.laneCentering.end())
        base.centeringMode = centering->second;
    return base;
}

bool onlyCenteringChanged(const StripLayout::Configuration& applied, const StripLayout::Configuration& current) {
    if (applied.centeringMode == current.centeringMode) return false;
    StripLayout::Configuration recentred = applied;
    recentred.centeringMode = current.centeringMode;
    return recentred == current;
}

}  // namespace kestrune
