#pragma once

// Reads of the accessibility tree of the process that draws Mission Control
// (the Dock below macOS 27, WindowManager from 27): children, a child by
// identifier, frames, the element holding the per-display groups, and a
// snapshot of those groups. Main thread; nothing is logged.

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/OverviewReadiness/OverviewReadiness.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

struct AXTree {
    static constexpr double elementTimeout = 0.25;

    /// The elements of "AXChildren"; empty when unreadable or not a list of elements.
    static std::vector<AXElement> children(ProcessContext& context, const AXElement& element);
    static std::optional<std::vector<AXElement>> childrenIfReadable(ProcessContext& context, const AXElement& element);
    /// The first child whose "AXIdentifier" is `identifier`.
    static std::optional<AXElement> child(ProcessContext& context, const AXElement& element,
                                          std::string_view identifier);
    /// "AXFrame", else "AXPosition" with "AXSize".
    static std::optional<Rect> frame(ProcessContext& context, const AXElement& element);
    /// The pid of the process that draws Mission Control on this macOS.
    static std::optional<Pid> missionControlOwner(ProcessContext& context);
};

/// The element under which the "mc.display" groups are found.
std::optional<AXElement> missionControlDisplayElement(ProcessContext& context);
/// Every "mc.display" and "appexpose.display" group; none when the owner, its
/// children, the "mc" container's children or a group's frame cannot be read.
std::optional<std::vector<OverviewReadiness::Group>> missionControlDisplayGroups(ProcessContext& context);

}  // namespace kestrune
