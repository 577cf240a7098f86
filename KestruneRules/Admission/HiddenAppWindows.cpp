/*
 * Filters window list rows down to unknown windows of hidden applications, and settles a window's
 * kind from its full-screen button.
 */
#include "KestruneRules/Admission/HiddenAppWindows.hpp"

namespace kestrune {

std::optional<WindowAdmission::WindowKind> HiddenAppWindows::kind(
    std::optional<WindowAdmission::WindowKind> reported, std::optional<bool> hasFullScreenButton) {
    using Kind = WindowAdmission::WindowKind;
    // A missing kind differs from auxiliary too, so it is passed through as missing.
    if (reported != Kind::auxiliary) return reported;
    if (!hasFullScreenButton) return std::nullopt;
    return *hasFullScreenButton ? Kind::standard : Kind::auxiliary;
}

std::map<std::int32_t, std::set<std::uint32_t>> HiddenAppWindows::candidates(
    std::span<const Row> rows, const std::map<std::int32_t, bool>& hidden,
    const std::set<std::uint32_t>& known, const WindowLevels& levels) {
    std::map<std::int32_t, std::set<std::uint32_t>> result;
    for (const Row& row : rows) {
        if (known.contains(row.wid)) continue;
        const auto app = hidden.find(row.pid);
        if (app == hidden.end()) continue;
        // A row without alpha passes; the negated comparison also drops a NaN.
        if (row.alpha && !(*row.alpha >= WindowAdmission::minAlpha)) continue;
        if (!WindowAdmission::isManageableLevel(row.layer, levels)) continue;
        const bool regular = app->second;
        // Regular applications need 120 by 120, so a 119 by 500 window is dropped; others use the
        // admission minimums.
        const bool bigEnough = regular ? row.width >= 120 && row.height >= 120
                                       : row.width >= WindowAdmission::minWidth &&
                                             row.height >= WindowAdmission::minHeight;
        if (!bigEnough) continue;
        // Reached after all filters, so no empty set is created; a repeated row adds nothing.
        result[row.pid].insert(row.wid);
    }
    return result;
}

}  // namespace kestrune
