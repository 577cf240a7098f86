#pragma once

// The desktop preview card's content: the desktop's name with rename in
// place, name suggestion and clearing, the close actions, the summary and
// the windows as tiles (rows of lanes, or a column on a vertical minimap).
// It reads the display's pills live, sends desktop actions through the
// panel's model and tells the rest to the card's controller. Its own state
// (the rename field, its draft and focus, the tile last hovered) is shared
// and survives the controller's refreshes. Main thread.

#include "Kestrune/Minimap/MinimapDesktop.hpp"
#include "Kestrune/Minimap/MinimapDesktopPills.hpp"
#include "Kestrune/Minimap/MinimapPreviewWindow.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class MinimapModel;

struct MinimapPreviewCardView {
    struct State {
        bool editing = false;
        std::string draftName;
        bool nameFieldFocused = false;
        std::optional<WindowNumber> hoverTileID;
    };
    /// The rename field's widths, horizontal and vertical minimaps.
    static constexpr double fieldWidth = 120;
    static constexpr double railFieldWidth = 84;
    /// The column's tiles, at most, on a vertical minimap.
    static constexpr std::size_t columnLimit = 6;

    std::weak_ptr<MinimapModel> model;
    std::shared_ptr<const MinimapDesktopPills> pills;
    /// The `index` of the desktop shown.
    std::int64_t desktopID = 0;
    bool vertical = false;
    std::function<void(SpaceId, WindowNumber)> onJump;
    std::function<void()> onDismiss;
    std::function<void(bool)> onCardHover;
    std::function<void()> onBeginEdit;
    std::function<void()> onEndEdit;
    std::function<void(bool)> onEditingChange;
    std::function<void()> onInteractionBegan;
    std::function<void()> onInteractionEnded;
    /// The window under the pointer, and whether its desktop is the current one.
    std::function<void(const MinimapPreviewWindow&, bool)> onWindowHover;
    std::function<void()> onWindowHoverEnd;
    std::shared_ptr<State> state = std::make_shared<State>();
    /// The system accent and the running macOS version (text styles, the glass).
    ViewColor accent{0.04, 0.45, 0.95, 1};
    int osMajor = 26;

    /// The first of the pills' desktops with the card's index.
    std::optional<MinimapDesktop> desktop() const;
    ViewNode build(ViewImageCache& images) const;

    /// The pencil: the draft starts from the stored name.
    void beginRename() const;
    /// Return, or focus lost while editing: the draft, exactly as typed, is the name.
    void commitRename() const;
    /// Escape: the name stays.
    void cancelRename() const;
    /// A key of the card's panel while the field has focus; whether it was taken.
    bool handleKey(const PanelEvent& event) const;
    /// The field lost keyboard focus.
    void focusLost() const;
    /// A tile's hover: entering or moving re-sends it, leaving ends only the tile last reported.
    void tileHover(const MinimapPreviewWindow& window, bool inside) const;

    /// The summary's first line and the rest, each absent when empty.
    static std::pair<std::optional<std::string>, std::optional<std::string>> summaryLines(const std::string& summary);
    /// The column's tile lengths for these windows (the first six).
    static std::vector<double> columnLengths(const std::vector<MinimapPreviewWindow>& windows);
    /// The side of a column tile's icon.
    static double columnIconSide(double length) { return std::min(length - 6, 22.0); }
};

}  // namespace kestrune
