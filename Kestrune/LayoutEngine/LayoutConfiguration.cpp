/*
 * Builds the layout configuration from the settings and the fixed constants, and adapts or
 * compares it for its callers. currentLayoutConfiguration gives the base, laneConfiguration puts
 * one lane's centring mode over it, and onlyCenteringChanged tells whether two configurations
 * differ in that mode alone.
 */
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Config/ConfigRegistry.hpp"

#include <string_view>

namespace kestrune {
namespace {

/// An outer gap: an explicit number counts, anything else is 0. The key's
/// descriptor is looked up once, as the registry never changes.
double explicitOuterGap(const Settings& settings, const ConfigKeyDescriptor* key) {
    // A key unknown to the registry has a null descriptor and reads like an unset value, so the
    // gap becomes 0.
    const auto value = key ? key->get(settings.config()->config) : std::nullopt;
    return value ? value->doubleValue().value_or(0) : 0;
}

}  // namespace

StripLayout::Configuration currentLayoutConfiguration(const Settings& settings) {
    StripLayout::Configuration configuration;
    configuration.innerGap = settings.innerGap();
    static const ConfigKeyDescriptor* const horizontal = ConfigRegistry::descriptor("layout.outer-gap-horizontal");
    static const ConfigKeyDescriptor* const vertical = ConfigRegistry::descriptor("layout.outer-gap-vertical");
    configuration.outerGapHorizontal = explicitOuterGap(settings, horizontal);
    configuration.outerGapVertical = explicitOuterGap(settings, vertical);
    configuration.minVisibleMain = LayoutConstants::minVisibleMain;
    configuration.neighborMinHomeFraction = LayoutConstants::neighborMinHomeFraction;
    configuration.neighborHysteresis = LayoutConstants::neighborHysteresis;
    configuration.parkSliver = LayoutConstants::parkSliver;
    configuration.centeringMode = settings.centering();
    configuration.peekTailMode = settings.peekTail();
    configuration.minLaneCross = LayoutConstants::minLaneCross;
    return configuration;
}

// The base is taken by value, so the caller's configuration stays free of the lane's mode. With
// lanes off, a stored mode is ignored.
StripLayout::Configuration laneConfiguration(const Canvas& canvas, const LaneID& lane,
                                             StripLayout::Configuration base) {
    if (!canvas.lanesEnabled) return base;
    if (const auto centering = canvas.laneCentering.find(lane); centering != canvas.laneCentering.end())
        base.centeringMode = centering->second;
    return base;
}

bool onlyCenteringChanged(const StripLayout::Configuration& applied, const StripLayout::Configuration& current) {
    if (applied.centeringMode == current.centeringMode) return false;
    // Swapping in the new mode and comparing whole values avoids a list of fields here. If a gap
    // changed along with the mode, the answer is false.
    StripLayout::Configuration recentred = applied;
    recentred.centeringMode = current.centeringMode;
    return recentred == current;
}

}  // namespace kestrune
