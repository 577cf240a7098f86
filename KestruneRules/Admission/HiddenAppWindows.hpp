#pragma once

#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Admission/WindowLevels.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace kestrune {

/// Which windows of hidden applications are worth restoring.
struct HiddenAppWindows {
    /// One row of the window server's window list.
    struct Row {
        std::uint32_t wid = 0;
        std::int32_t pid = 0;
        std::int64_t layer = 0;
        std::optional<double> alpha;
        double width = 0;
        double height = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// An auxiliary window with a full-screen button is a standard one; without
    /// knowing about the button its kind is not known.
    static std::optional<WindowAdmission::WindowKind> kind(
        std::optional<WindowAdmission::WindowKind> reported, std::optional<bool> hasFullScreenButton);

    /// `hidden` maps each hidden application's process to whether it is a
    /// regular (Dock) application. Processes without candidates get no entry.
    static std::map<std::int32_t, std::set<std::uint32_t>> candidates(
        std::span<const Row> rows, const std::map<std::int32_t, bool>& hidden,
        const std::set<std::uint32_t>& known, const WindowLevels& levels);
};

}  // namespace kestrune
