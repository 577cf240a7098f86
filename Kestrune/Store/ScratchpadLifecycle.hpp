#pragma once

// The pure decisions of the scratchpad's container life cycle: which leftover
// scratchpad hosts are stale, handing them all back, whether a window handed
// back from one has really arrived, what to do with a member whose window
// changed, when a container may be destroyed, and three presentation rules.
// An absent flag is a fact the caller has no reading of.

#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct ScratchpadLifecycle {
    enum class MemberDisposition { keep, remove, returnToDesktop };

    /// The minimap's scratchpad pill shows while dragging, and otherwise
    /// unless it is asked to hide while the scratchpad is empty.
    static bool showsMinimapPill(bool hideWhenEmpty, int memberCount, bool isDragging);

    /// An empty scratchpad's backdrop is opaque whatever the setting says.
    static double backdropOpacity(double configured, int memberCount);

    /// Whether the shown scratchpad closes after a member went back to its
    /// desktop: only while members remain.
    static bool dismissAfterReturn(bool isShown, int remainingMembers);

    /// A member of a terminated application or with a dead element is
    /// forgotten, a minimized one goes back to a desktop, one known unlisted
    /// and not minimized is forgotten; unknown facts keep it.
    static MemberDisposition memberDisposition(std::optional<bool> windowListed, bool appTerminated,
                                               std::optional<bool> axMinimized, std::optional<bool> axElementIsLive);

    /// Whether a member is handed back on quit: unless its element is known dead.
    static bool needsQuitHandBack(std::optional<bool> axElementIsLive);

    /// A container may go once its primary window's hand-back is confirmed and
    /// every remaining window is known not to be listed in it.
    static bool canDestroyContainer(const std::optional<std::vector<std::optional<bool>>>& remainingWindowListed,
                                    bool primaryHandBackConfirmed);

    /// The names with the scratchpad host prefix (backdrop hosts included)
    /// that are not live, in input order.
    static std::vector<std::string> staleHosts(const std::vector<std::string>& names,
                                               const std::set<std::string>& live);

    /// Calls `returning` for every name in order, without stopping at a
    /// failure; true when every call answered true (true for none).
    static bool handBackStaleHosts(const std::vector<std::string>& names,
                                   const std::function<bool(const std::string&)>& returning);

    /// True exactly when the window's desktops are known, hold `target` and
    /// not `source` (the container); unknown or empty gives false.
    static bool confirmsDesktopHandBack(const std::optional<std::vector<SpaceId>>& spaces, SpaceId target,
                                        SpaceId source);

    /// A window's desktops and its home desktop, each as far as known.
    using Membership = std::pair<std::optional<std::vector<SpaceId>>, std::optional<SpaceId>>;

    /// Settles the windows handed back from a stale host: a window seen on its
    /// home and no longer in `source` is confirmed (removed, `onConfirmed`);
    /// one no longer in `source` that is gone is removed silently. True when
    /// nothing is left pending.
    static bool confirmStaleHandBack(std::set<WindowNumber>& pending, std::optional<SpaceId> source,
                                     const std::function<Membership(WindowNumber)>& readMembership,
                                     const std::function<bool(WindowNumber)>& windowIsGone,
                                     const std::function<void(WindowNumber)>& onConfirmed);
};

}  // namespace kestrune
