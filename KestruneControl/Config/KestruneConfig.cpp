/*
 * Tells whether two configurations differ only in limelight settings, by removing those from
 * copies of both and comparing the rest.
 */
#include "KestruneControl/Config/KestruneConfig.hpp"

namespace kestrune {

namespace {
KestruneConfig withoutLimelight(KestruneConfig config) {
    config.limelight.reset();
    std::map<std::string, DisplaySection> kept;
    if (config.displays) {
        for (const auto& [uuid, display] : *config.displays) {
            // An entry with nothing but a limelight switch is dropped, so it compares equal to no
            // entry. A field added to DisplaySection must be tested here too, or differences in it
            // could be lost.
            if (!display.axis && !display.minimapEnabled && !display.minimapAnchor) continue;
            DisplaySection copy = display;
            copy.limelightEnabled.reset();
            kept.emplace(uuid, std::move(copy));
        }
    }
    if (kept.empty()) {
        config.displays.reset();
    } else {
        config.displays = std::move(kept);
    }
    return config;
}
}  // namespace

bool KestruneConfig::differsOnlyInLimelight(const KestruneConfig& other) const {
    if (*this == other) return false;
    return withoutLimelight(*this) == withoutLimelight(other);
}

}  // namespace kestrune
