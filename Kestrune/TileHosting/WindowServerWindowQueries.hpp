#pragma once

// Questions to the window server about single windows: where it draws one,
// which process owns it, whether it still exists; the budget shared by the
// waits for native moves; and where a hosted window belongs when it is
// handed back. Each asks for one window only. No state of its own but the
// process-wide move deadline. Main thread.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Membership/DesktopOwnership.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;

/// One display's desktops, as desktop ownership takes them.
using DisplayDesktopList = DesktopOwnership::DisplayDesktops;

/// A display UUID and a Space on it.
using TileHome = std::pair<std::string, SpaceId>;

class WindowServerWindowQueries {
public:
    static constexpr double moveObservationSeconds = 0.12;

    explicit WindowServerWindowQueries(ProcessContext& context) : context_(context) {}

    /// Drawn bounds (a hosted window's include its container's transform);
    /// none when unknown, incomplete or not finite.
    std::optional<Rect> windowServerBounds(WindowNumber window);
    std::optional<Pid> windowOwnerPID(WindowNumber window);
    /// Listed at all, on screen or not; none when the list cannot be read.
    std::optional<bool> windowIsOnscreen(WindowNumber window);
    /// The deadline every wait of this main-queue turn shares.
    double openMoveObservationWindow();
    /// `windows` without those in `other`, in order, duplicates kept.
    static std::vector<WindowNumber> windowsNotListed(std::span<const WindowNumber> windows,
                                                      std::span<const WindowNumber> other);
    /// Owned by the host's process or by this program.
    bool windowBelongsToHost(WindowNumber window, const TileHost& host);
    bool allWindowsBelongToHost(const std::set<WindowNumber>& windows, const TileHost& host);
    std::vector<DisplayDesktopList> displayDesktopLists();
    /// The desktop shown where the window's centre is.
    std::optional<SpaceId> homeSpaceByBounds(WindowNumber window);
    /// The recorded home, or the user desktop the window has moved to.
    std::optional<TileHome> resolveTileHome(std::span<const SpaceId> spaces, const std::string& displayUUID,
                                            SpaceId space);
    /// The home to hand the window back to; none while ownership cannot be told.
    std::optional<TileHome> resolveReleaseHome(WindowNumber window, std::span<const SpaceId> spaces,
                                               const std::string& displayUUID, SpaceId space);

    /// The entry of `window` in a window list; none when the list cannot be
    /// read (outer), or it has no such entry (inner).
    static std::optional<std::optional<PlistDictionary>> entryFor(const std::optional<PlistValue>& list,
                                                                  WindowNumber window);
    /// The entry of `window` in its own one-window list, as `entryFor`.
    std::optional<std::optional<PlistDictionary>> oneWindowEntry(WindowNumber window);

private:
    ProcessContext& context_;
};

}  // namespace kestrune
