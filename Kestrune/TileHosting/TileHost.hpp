#pragma once

// One tile host: the private container Space made for one tiled window, with
// where the window stands in it (native) and where it is seen (presented).
// A value: copied out of the registry, changed, and written back.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct TileHost {
    /// A staged resize shown at full width until `deadline` (uptime).
    struct FullWidthReveal {
        Rect target;
        double deadline = 0;
        friend bool operator==(const FullWidthReveal&, const FullWidthReveal&) = default;
    };

    // What a pass reads of every host comes first, in as few cache lines as
    // it takes: a scroll tick checks each of a strip's hosts every frame.
    /// The container Space.
    SpaceId space = 0;
    /// The desktop whose canvas owns the host.
    SpaceKey key;
    /// The container's clip: its home display's full frame.
    Rect clip;
    /// The window's own frame inside the container.
    Rect native;
    /// Where the window is seen; the container's translation is presented − native.
    Rect presented;
    WindowNumber windowID = 0;
    Pid pid = 0;
    AXElement element{};
    /// Made by exclusive placement: alone, at zero translation.
    bool exclusive = false;
    /// The window server confirmed the window a member of the container.
    bool admitted = false;
    /// The window also holds a copy on its native desktop.
    bool desktopCopy = false;
    bool desktopCopyPending = false;
    /// Handed to a native full-screen container; never the host of a tiled window.
    bool nativeHandoff = false;
    bool resizing = false;
    /// The container Space is hidden rather than shown translated.
    bool hidden = false;
    bool retainedForSpaceSwitch = false;
    bool occlusionMuted = false;
    /// A stack child its plan leaves unseen, shown hidden.
    bool stackHidden = false;
    /// The window number of the dim panel that rides in the container.
    std::optional<WindowNumber> dim;
    /// The window size `titleAreas` were read at.
    std::optional<Size> titleAreaReadSize;
    /// A temporary clip of the container; none: it shows its whole `clip`.
    std::optional<Rect> shape;
    std::optional<FullWidthReveal> fullWidthReveal;
    /// The container's name, recorded in the owned-host ledger before it was made.
    std::string name;
    /// Window-local title areas, as they stand at `titleAreaReadSize`.
    std::vector<Rect> titleAreas;
    /// The title areas read at that width, not cut by the window's height.
    std::vector<Rect> titleAreasUncut;
    std::optional<Rect> overviewFrame;
    std::optional<SpaceKey> overviewHome;
    std::optional<SpaceKey> overviewRestoreHome;
    std::optional<std::int64_t> overviewGeneration;

    friend bool operator==(const TileHost&, const TileHost&) = default;
};

}  // namespace kestrune
