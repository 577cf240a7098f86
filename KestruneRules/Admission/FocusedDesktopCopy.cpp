/*
 * Decides when a window may have its desktop copy and how to withdraw it. ineligibleReason turns
 * one set of readings into the first obstacle found, checking flags before geometry; revokePlan
 * picks a step from the desktops the window is on. Both are pure, so the caller carries out the
 * plan and asks again with fresh readings.
 */
#include "KestruneRules/Admission/FocusedDesktopCopy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

std::string format(const char* pattern, double a, double b) {
    // snprintf cuts longer output to 95 characters and still ends it with a zero.
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Written as "within" so that a difference that is not a number is a mismatch.
bool within(double difference, double limit) { return std::fabs(difference) <= limit; }

}  // namespace

std::optional<std::string> FocusedDesktopCopy::ineligibleReason(const Candidate& c) {
    if (!c.focusedID || *c.focusedID != c.windowID) return "not focused";
    if (!c.admitted) return "not admitted";
    if (c.hidden) return "hidden";
    if (c.nativeHandoff) return "native handoff";
    if (c.retained) return "retained";
    if (c.resizeHeld) return "resize held";
    if (c.stackChild) return "stack child";
    if (c.stackHidden) return "stack hidden";
    if (c.gliding) return "gliding";
    if (c.dragging) return "dragging";
    if (c.overview) return "overview";
    if (!c.sessionActive) return "session inactive";
    const double dx = c.presented.minX() - c.native.minX();
    const double dy = c.presented.minY() - c.native.minY();
    if (!within(dx, 2.5) || !within(dy, 2.5)) return format("origin mismatch dx=%.1f dy=%.1f", dx, dy);
    const double dw = c.presented.width() - c.native.width();
    const double dh = c.presented.height() - c.native.height();
    // Size is held tighter than origin: an offset of 2 passes above, a width difference of 2 fails
    // here.
    if (!within(dw, 0.5) || !within(dh, 0.5)) return format("size mismatch dw=%.1f dh=%.1f", dw, dh);
    if (!c.visible.contains(c.presented)) return "not fully visible";
    return std::nullopt;
}

FocusedDesktopCopy::RevokePlan FocusedDesktopCopy::revokePlan(
    std::optional<std::span<const Membership>> membership, std::optional<bool> windowListed,
    std::optional<bool> identityMatches, bool pending) {
    if (!membership) return RevokePlan::unknown;
    // A definite no outranks a missing answer, so this comes before the test for an unknown
    // identity.
    if (windowListed == false || identityMatches == false) return RevokePlan::clear;
    if (!identityMatches) return RevokePlan::unknown;
    const auto has = [&](Membership m) {
        return std::find(membership->begin(), membership->end(), m) != membership->end();
    };
    // Past this line the window is either on home or still pending, so an empty list reaches the
    // next test only while pending.
    if (!has(Membership::home) && !pending) return RevokePlan::clear;
    if (membership->empty()) return RevokePlan::makeExclusive;
    if (has(Membership::otherUserDesktop) || has(Membership::fullscreen))
        return has(Membership::home) ? RevokePlan::unhostHome : RevokePlan::clear;
    // Comes after the desktop test: home, fullscreen and unknown together give unhostHome, whereas
    // home and unknown alone give unknown.
    if (has(Membership::unknown)) return RevokePlan::unknown;
    return RevokePlan::makeExclusive;
}

}  // namespace kestrune
