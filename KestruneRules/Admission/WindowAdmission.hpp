#pragma once

#include "KestruneRules/Admission/WindowLevels.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace kestrune {

/// Which windows are managed, and how: tiled, floating only, not at all, or
/// not yet decidable. Pure functions of one window's readings.
///
/// Every size and alpha bound is inclusive. A reading that is not a number
/// never passes a bound (a NaN width is below every minimum); an absent alpha
/// passes every alpha test.
struct WindowAdmission {
    static constexpr double minWidth = 300;
    static constexpr double minHeight = 200;
    static constexpr double floatMinWidth = 50;
    static constexpr double floatMinHeight = 50;
    static constexpr double minAlpha = 0.85;

    enum class WindowKind { standard, auxiliary, other };
    enum class PhysicalTileability { eligible, floatOnly, reject, deferred };
    enum class AuxiliaryPresence { admit, skip, deferred, present, orderedOut };

    /// Accessibility readings of one window.
    struct WindowSignals {
        WindowKind kind = WindowKind::other;
        bool isMain = false;
        bool isModal = false;
        bool isSticky = false;
        bool isNormalLevel = false;
        bool positionSettable = false;
        bool sizeSettable = false;
        bool hasMinimizeButton = false;
        bool hasEnabledZoomButton = false;
        double width = 0;
        double height = 0;
        std::optional<double> alpha;
        friend bool operator==(const WindowSignals&, const WindowSignals&) = default;
    };

    struct StickyRelease {
        bool release = false;
        /// Store it and pass it back as `observedSince` next time.
        std::optional<double> rememberSince;
        friend bool operator==(const StickyRelease&, const StickyRelease&) = default;
    };

    static WindowKind windowKind(std::string_view role, std::string_view subrole);
    static bool isManageableLevel(std::int64_t level, const WindowLevels& levels);

    static PhysicalTileability axAdmission(const WindowSignals& signals, bool requiresMainWindow,
                                           double minWidth, double minHeight);
    /// The two minimum arguments take no part: the bound is always the float minimum.
    static bool axManageable(const WindowSignals& signals, double minWidth, double minHeight);
    static PhysicalTileability physicalTileability(std::optional<bool> positionSettable,
                                                   std::optional<bool> sizeSettable,
                                                   std::int64_t spaceCount);
    static PhysicalTileability lightAdmission(WindowKind kind, PhysicalTileability physical,
                                              std::int64_t spaceCount,
                                              std::optional<std::int64_t> layer,
                                              std::optional<double> alpha, double width,
                                              double height, const WindowLevels& levels);
    /// An absent alpha reads as 1.0 here.
    static bool cgDiscoveryEligible(std::int64_t layer, std::optional<double> alpha, double width,
                                    double height, double minWidth, double minHeight,
                                    double minAlpha, const WindowLevels& levels);
    static bool offSpaceEligible(bool regular, std::int64_t layer, std::optional<double> alpha,
                                 double width, double height, bool admitted,
                                 const WindowLevels& levels);
    static bool activationPresence(std::int64_t layer, std::optional<double> alpha, double width,
                                   double height, bool onScreen, const WindowLevels& levels);
    static AuxiliaryPresence auxiliaryPresence(bool managed, std::optional<bool> onScreen,
                                               std::optional<bool> floatCandidate);
    static StickyRelease managedStickyRelease(std::optional<double> observedSince, bool observed,
                                              double now, double minDuration);
    /// True when a candidate is new to `seen`; `seen` then holds every candidate.
    static bool recordDeferredCandidates(const std::set<std::uint32_t>& candidates,
                                         std::set<std::uint32_t>& seen);
};

}  // namespace kestrune
