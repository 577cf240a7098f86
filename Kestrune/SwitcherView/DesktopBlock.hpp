#pragma once

// One desktop of a monitor on the switcher's board, or the monitor's "Other"
// block for windows of no desktop: its name over its strip area, the tiled
// windows as cards scaled to the windows (one row per strip, the windows of
// no strip in a row after them; without strips the preview rows), each
// strip on its band with its centering cue. A search hit pads the block on
// the accent; the drop target fills its grown frame. The block reports its
// drop frame, its strip area, its cards' and strips' frames; on the canvas
// it is the desktop's track, and a tap selects the desktop. A card's click
// selects and commits it or changes the multi-selection; its hover previews
// the window or names it for a jump. A value built at each rebuild with the
// monitor section's arguments; what must outlive a rebuild (a card's hover)
// is its owner's. Main thread.

#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/SwitcherView/SwitcherBox.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/SwitcherView/ToScaleLayouts.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct DesktopBlock {
    DesktopBlock(SwitcherModel& model, const std::map<SpaceId, Rect>& dropFrames,
                 const std::map<SpaceId, BlockBoxes>& cardBoxes, bool& dragActive)
        : model(model), dropFrames(dropFrames), cardBoxes(cardBoxes), dragActive(dragActive) {}

    SwitcherModel& model;
    const std::map<SpaceId, Rect>& dropFrames;
    const std::map<SpaceId, BlockBoxes>& cardBoxes;
    /// The root's flag that a card is dragged anywhere in the switcher.
    bool& dragActive;
    std::string label;
    std::optional<std::string> customName;
    bool nameIsAI = false;
    std::optional<std::string> summary;
    bool isCurrent = false;
    std::vector<SwitcherWindow> windows;
    std::vector<SwitcherWindow> floating;
    std::vector<SwitcherWindow> minimized;
    std::optional<std::string> displayUUID;
    std::optional<SpaceId> spaceID;
    bool vertical = false;
    bool showWindowHelp = false;
    bool isFullscreen = false;

    // What the root hands every block: the look of the moment and where the
    // cards' own state lives.
    int osMajor = 0;
    AccentColor accent;
    bool reduceMotion = false;
    /// The width the block's cards are laid out in (its own, less its padding).
    double width = 560;
    /// Each card's hover, by window, kept across rebuilds; none: never hovered.
    std::map<WindowNumber, bool>* hovering = nullptr;
    ViewImageCache* images = nullptr;
    const TextSystem* text = nullptr;

    /// The custom name as shown (trimmed), else the label.
    std::string displayName() const;
    /// "switcherStrip-" and the Space id, or the label without one.
    std::string stripSpaceName() const;
    /// The identity its own frame keys carry (its Space, or the monitor's display).
    std::string scope(DisplayId monitor) const;
    /// The model's strips of the Space; none without one.
    const std::vector<SwitcherLane>& lanes() const;
    /// `windows` in their preview rows, the rows one after the other.
    std::vector<WindowNumber> orderedWindows() const;
    bool isDropTarget() const;
    bool searchHit() const;
    /// The layout of a row of cards: a column when vertical, else wrapping rows.
    std::variant<ToScaleStrip, ToScaleColumn> cardLayout() const;
    /// "Fullscreen", "Other windows" or "Desktop n", then ", Monitor m".
    static std::string destinationLabel(const SwitcherTarget& target);

    /// A card's click: Command toggles it in the multi-selection (Command
    /// over Shift), Shift extends the selection to it, else it is selected
    /// and committed (in jump mode, a jump click).
    void cardTapped(WindowNumber window) const;
    /// Search mode: the model's hover preview; jump mode: the hovered jump id,
    /// written only when it changes (any card's exit clears it).
    void cardHovered(const SwitcherWindow& window, bool hovering) const;
    /// With a Space, the model's click-select of the desktop; the "Other" block ignores it.
    void selectDesktop() const;

    /// `id`: the block's node id; `monitor`: its monitor's display.
    ViewNode body(const std::string& id, DisplayId monitor) const;
    /// The card of one window, `size` large, reporting its frame in the block's strip space.
    ViewNode card(const std::shared_ptr<const DesktopBlock>& self, const SwitcherWindow& window,
                  const std::string& scope, Size size) const;
};

}  // namespace kestrune
