#pragma once

// What one display's minimap shows. The window manager builds one per display
// in use and hands it to the minimap controller; readers only copy it. The
// defaults are the empty state a new model holds before its first update.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Minimap/MinimapDesktop.hpp"
#include "Kestrune/Minimap/MinimapDisplayTarget.hpp"
#include "Kestrune/Minimap/MinimapFloat.hpp"
#include "KestruneRules/Support/Hasher.hpp"
#include "Kestrune/Minimap/MinimapHiddenApp.hpp"
#include "Kestrune/Minimap/MinimapItem.hpp"
#include "Kestrune/Minimap/MinimapLane.hpp"
#include "Kestrune/Minimap/MinimapMinimized.hpp"
#include "Kestrune/SpacesService/NativeFullscreenDestination.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Minimap/AppIconSlots.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"
#include "KestruneRules/Strip/Axis.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MinimapState {
    /// The desktop shown; absent in the empty state.
    std::optional<SpaceKey> spaceKey;
    /// The strip shown (the active lane's when the desktop has several), in order.
    std::vector<MinimapItem> items;
    std::vector<MinimapFloat> floats;
    std::vector<MinimapMinimized> minimized;
    /// The focused window, when it is on this desktop.
    std::optional<WindowNumber> focusedID;
    /// Tiled windows in the strip shown.
    std::int64_t count = 0;
    /// Main-axis start of the content in canvas coordinates.
    double contentOrigin = 0;
    /// Main-axis length from `contentOrigin`; at least the visible main-axis length.
    double contentExtent = 1;
    /// Visible main-axis length less twice the outer gap; at least 1.
    double viewportWidth = 1;
    double scrollOffset = 0;
    /// In Mission Control order.
    std::vector<MinimapDesktop> desktops;
    std::vector<NativeFullscreenDestination> fullscreen;
    std::vector<MinimapDisplayTarget> displayTargets;
    Axis axis = Axis::horizontal;
    bool isActiveDisplay = true;
    /// One row per lane; empty when lanes are not in use.
    std::vector<MinimapLane> lanes;
    bool lanesEnabled = false;
    /// Quick Jump label of each window.
    std::map<WindowNumber, std::string> jumpLabels;
    /// In first-seen order.
    std::vector<MinimapHiddenApp> hiddenApps;
    AppIconsStyleToken appIconStyle = AppIconsStyleToken::color;
    /// The desktop's application icons; absent while icons are off.
    std::optional<AppIconSlots> appIconSlots;

    /// The height of the strip area the panel gives room to: the end of the
    /// last lane row with lanes; without, 0 when lanes are on and the strip
    /// is empty, else 50.
    double stripContentHeight() const;
    /// The header's inline chip row: a 22-point chip slot in its group's
    /// 2-point padding.
    static constexpr double headerChipRowHeight = 26;
    /// What a bar's panel makes room for under its header: the strip area
    /// and, while any chip shows in the header, the chip row.
    double panelContentHeight() const;
    /// The hash of everything the minimap draws: states with equal
    /// signatures are one picture. Icons and a full-screen destination's
    /// `membersKnown` are left out, so no image is ever compared.
    std::int64_t signature() const;
    /// Feeds the desktops as the signature does; a fresh hasher finished
    /// after it gives the desktop pills' signature.
    void hashDesktops(Hasher& hasher) const;
    /// Equal in every field, icons included; publication goes by the signature.
    friend bool operator==(const MinimapState&, const MinimapState&) = default;
};

/// The lane rows' spans: the lanes' row heights 3 apart, the rows of lanes
/// whose tag shows taking their caption.
std::vector<MinimapLanes::RowSpan> minimapLaneRowSpans(const std::vector<MinimapLane>& lanes);

}  // namespace kestrune
