/*
 * Sorts windows into reject, defer, float or tile from their role, level, opacity, size and
 * settable attributes, and answers related questions about discovery, presence and release. A
 * window reaches a float or eligible verdict only after passing the reject tests of the function
 * that judges it. A missing opacity counts as unread, not as transparent, while NaN sizes and
 * opacities fail their bounds. No state is kept here: the caller holds the observation time and
 * the set of seen windows.
 */
#include "KestruneRules/Admission/WindowAdmission.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using Tileability = WindowAdmission::PhysicalTileability;

// Written as "at least" so that a NaN reading fails the bound.
bool atLeast(double value, double bound) { return value >= bound; }

bool sizeAtLeast(double width, double height, double minWidth, double minHeight) {
    return atLeast(width, minWidth) && atLeast(height, minHeight);
}

bool alphaPasses(std::optional<double> alpha, double minAlpha) {
    return !alpha || atLeast(*alpha, minAlpha);
}

}  // namespace

// The subrole matters only for AXWindow; a named one such as AXDialog makes the window auxiliary,
// while an empty or unknown one gives other, which admission rejects.
WindowAdmission::WindowKind WindowAdmission::windowKind(std::string_view role,
                                                        std::string_view subrole) {
    if (role != "AXWindow") return WindowKind::other;
    if (subrole == "AXStandardWindow") return WindowKind::standard;
    if (subrole == "AXUnknown" || subrole.empty()) return WindowKind::other;
    return WindowKind::auxiliary;
}

bool WindowAdmission::isManageableLevel(std::int64_t level, const WindowLevels& levels) {
    return level <= 0 && level >= levels.backstopMenu;
}

Tileability WindowAdmission::axAdmission(const WindowSignals& s, bool requiresMainWindow,
                                         double minWidth, double minHeight) {
    if (s.kind == WindowKind::other) return Tileability::reject;
    if (!s.isNormalLevel) return Tileability::reject;
    if (s.isSticky || !s.positionSettable) return Tileability::reject;
    if (!alphaPasses(s.alpha, WindowAdmission::minAlpha)) return Tileability::reject;
    if (!sizeAtLeast(s.width, s.height, floatMinWidth, floatMinHeight)) return Tileability::reject;
    if (s.kind == WindowKind::auxiliary) return Tileability::floatOnly;
    if (s.isModal) return Tileability::floatOnly;
    const Tileability physical = s.sizeSettable ? Tileability::eligible : Tileability::floatOnly;
    if (!requiresMainWindow) return physical;
    if (physical == Tileability::floatOnly) return Tileability::floatOnly;
    if (!sizeAtLeast(s.width, s.height, minWidth, minHeight)) return Tileability::floatOnly;
    // A window that is not main can still tile if it has both a minimize button and an enabled
    // zoom button; one of them is not enough.
    if (s.isMain || (s.hasMinimizeButton && s.hasEnabledZoomButton)) return Tileability::eligible;
    return Tileability::floatOnly;
}

// True exactly when axAdmission would not reject the same signals, so a change to its reject tests
// must be matched here. The two sizes passed in are ignored; the float minimum applies.
bool WindowAdmission::axManageable(const WindowSignals& s, double, double) {
    if (s.kind == WindowKind::other || s.isSticky) return false;
    if (!(s.positionSettable && s.isNormalLevel)) return false;
    if (!alphaPasses(s.alpha, WindowAdmission::minAlpha)) return false;
    return sizeAtLeast(s.width, s.height, floatMinWidth, floatMinHeight);
}

Tileability WindowAdmission::physicalTileability(std::optional<bool> positionSettable,
                                                 std::optional<bool> sizeSettable,
                                                 std::int64_t spaceCount) {
    // A definite no outranks missing data: an unsettable position or a second desktop rejects even
    // when the size reading is absent.
    if (positionSettable == false) return Tileability::reject;
    if (spaceCount > 1) return Tileability::reject;
    if (!positionSettable || !sizeSettable) return Tileability::deferred;
    if (!*sizeSettable) return Tileability::floatOnly;
    return Tileability::eligible;
}

Tileability WindowAdmission::lightAdmission(WindowKind kind, Tileability physical,
                                            std::int64_t spaceCount,
                                            std::optional<std::int64_t> layer,
                                            std::optional<double> alpha, double width,
                                            double height, const WindowLevels& levels) {
    // A deferred verdict stays deferred even on several desktops.
    if (physical == Tileability::reject || physical == Tileability::deferred) return physical;
    if (spaceCount > 1) return Tileability::reject;
    if (kind == WindowKind::other) return Tileability::reject;
    if (layer && !isManageableLevel(*layer, levels)) return Tileability::reject;
    if (!alphaPasses(alpha, WindowAdmission::minAlpha)) return Tileability::reject;
    if (!sizeAtLeast(width, height, floatMinWidth, floatMinHeight)) return Tileability::reject;
    if (kind == WindowKind::auxiliary) return Tileability::floatOnly;
    // Passing these checks never raises the physical verdict: a floatOnly window stays floatOnly
    // even when its kind is standard.
    return physical;
}

// Absent opacity counts as 1.0. The size and opacity bounds come from the caller here and hide the
// class constants of the same names.
bool WindowAdmission::cgDiscoveryEligible(std::int64_t layer, std::optional<double> alpha,
                                          double width, double height, double minWidth,
                                          double minHeight, double minAlpha,
                                          const WindowLevels& levels) {
    return isManageableLevel(layer, levels) && atLeast(alpha.value_or(1.0), minAlpha) &&
           sizeAtLeast(width, height, minWidth, minHeight);
}

bool WindowAdmission::offSpaceEligible(bool regular, std::int64_t layer,
                                       std::optional<double> alpha, double width, double height,
                                       bool admitted, const WindowLevels& levels) {
    if (!isManageableLevel(layer, levels)) return false;
    if (admitted) {
        return alphaPasses(alpha, WindowAdmission::minAlpha) &&
               sizeAtLeast(width, height, floatMinWidth, floatMinHeight);
    }
    // A regular application's window may be nearly transparent and as small as 120 by 120, but 120
    // by 119 fails.
    if (regular) return (!alpha || *alpha > 0) && sizeAtLeast(width, height, 120, 120);
    return alphaPasses(alpha, WindowAdmission::minAlpha) &&
           sizeAtLeast(width, height, WindowAdmission::minWidth, WindowAdmission::minHeight);
}

// The upper bound is the modal panel level rather than the 0 used by isManageableLevel.
bool WindowAdmission::activationPresence(std::int64_t layer, std::optional<double> alpha,
                                         double width, double height, bool onScreen,
                                         const WindowLevels& levels) {
    return onScreen && layer >= levels.backstopMenu && layer <= levels.modalPanel &&
           alphaPasses(alpha, WindowAdmission::minAlpha) &&
           sizeAtLeast(width, height, floatMinWidth, floatMinHeight);
}

WindowAdmission::AuxiliaryPresence WindowAdmission::auxiliaryPresence(
    bool managed, std::optional<bool> onScreen, std::optional<bool> floatCandidate) {
    // Only an explicit off-screen reading marks a managed window ordered out; an unknown one
    // counts as present.
    if (managed) return onScreen == false ? AuxiliaryPresence::orderedOut : AuxiliaryPresence::present;
    if (!floatCandidate) return AuxiliaryPresence::deferred;
    return *floatCandidate ? AuxiliaryPresence::admit : AuxiliaryPresence::skip;
}

WindowAdmission::StickyRelease WindowAdmission::managedStickyRelease(
    std::optional<double> observedSince, bool observed, double now, double minDuration) {
    if (!observed) return {false, std::nullopt};
    // The first observation starts the clock, and the returned start must come back as
    // observedSince. With a minimum of 2 s and a start at 10, the answer is false at 11.5 and true
    // at 12; one call without the observation clears the start.
    const double since = observedSince.value_or(now);
    return {now - since >= minDuration, since};
}

bool WindowAdmission::recordDeferredCandidates(const std::set<std::uint32_t>& candidates,
                                               std::set<std::uint32_t>& seen) {
    bool anyNew = false;
    // Every id is inserted, even after a new one is found, so repeating the call with the same
    // candidates returns false.
    for (const std::uint32_t id : candidates) anyNew |= seen.insert(id).second;
    return anyNew;
}

}  // namespace kestrune
