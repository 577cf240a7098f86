#pragma once

// The pure decisions of the scratchpad's container life cycle that the orphan
// clean-up needs: which leftover scratchpad hosts are stale, handing them all
// back, and whether a window handed back from one has really arrived.

#include "Platform/Host/Identifiers.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct ScratchpadLifecycle {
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
