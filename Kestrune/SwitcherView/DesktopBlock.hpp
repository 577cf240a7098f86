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

#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "Kestrune/MenuBar/WindowMenuActions.hpp"
#include "Kestrune/Minimap/StripReorderDrag.hpp"
#include "Kestrune/Minimap/WindowMenuItem.hpp"
#include "Kestrune/Snooze/SnoozeDateFormat.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/GroupChrome/GroupChrome.hpp"
#include "Kestrune/SwitcherView/SwitcherBox.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/SwitcherView/ToScaleLayouts.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct DesktopBlock;

/// The block of a state's latest build: what the handlers of its cards call,
/// so a card kept from an earlier build acts on the block as it is now.
struct DesktopBlockLatest {
    std::shared_ptr<const DesktopBlock> block;
};

/// A block's cards kept whole between rebuilds (the look, hover and menu
/// reporters, handlers and accessibility): their handlers read the block of
/// the latest build and the window they were built for, so a card all of
/// whose inputs are the same is handed in again as a kept subtree, neither
/// built, noted, measured nor freed again. A framed card (its look's tile
/// laid out at its frame, `SwitcherBox::framedLook`) is the same tree at
/// every size of its tile's layout, so it is kept across such sizes too.
class DesktopBlockCards {
public:
    /// What a card is built from, besides its size, its window and the block of the moment.
    struct Inputs {
        std::string scope;
        ViewColor accent;
        const TextSystem* text = nullptr;
        /// The root's slot for the card's hover, and what it held.
        bool* hovering = nullptr;
        SwitcherBoxLookFlags flags;
        std::string destinationLabel;
        /// The drag's coordinate space; empty: the card is not dragged.
        std::string dragSpace;
        bool showsMenuItems = true;
        bool isFloating = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    /// The card kept for the window and these inputs at `size`, or framed at
    /// another size of the layout `framed` gives (asked only then); none when
    /// it must be built. A window met twice in one rebuild is built each time.
    std::shared_ptr<const ViewNode> find(const SwitcherWindow& window, const Inputs& inputs, Size size,
                                         const std::function<std::optional<WindowTileLayout>()>& framed);
    /// Keeps a card built from `window` (the copy its closures share),
    /// `inputs` and `size` (framed with that layout) for the next rebuild.
    void keep(std::shared_ptr<const SwitcherWindow> window, Inputs inputs, Size size,
              std::optional<WindowTileLayout> framed, std::shared_ptr<const ViewNode> card);
    /// A rebuild starts: the cards it does not ask for go after it.
    void startBuild();

private:
    struct Kept {
        std::shared_ptr<const SwitcherWindow> window;
        Inputs inputs;
        Size size;
        std::optional<WindowTileLayout> framed;
        std::shared_ptr<const ViewNode> card;
    };
    std::map<WindowNumber, Kept> last_;
    std::map<WindowNumber, Kept> next_;
};

/// A block's header kept whole between rebuilds: its handlers read only the
/// model, so a header all of whose inputs are the same is handed in again as
/// a kept subtree, neither built, noted nor freed again. One in rename or
/// with chip rows reads more than these and is built each time.
class DesktopBlockHeader {
public:
    /// What a header is built from besides the model it acts on.
    struct Inputs {
        std::string id;
        const SwitcherModel* model = nullptr;
        std::string label;
        std::optional<std::string> customName;
        bool nameIsAI = false;
        std::optional<std::string> summary;
        bool isCurrent = false;
        std::optional<std::string> displayUUID;
        std::optional<SpaceId> spaceID;
        bool isFullscreen = false;
        int osMajor = 0;
        ViewColor accent;
        bool reduceMotion = false;
        bool selected = false;
        bool highlighted = false;
        bool closable = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    /// The header kept for these inputs; none when it must be built, or
    /// when this rebuild took it already.
    std::shared_ptr<const ViewNode> find(const Inputs& inputs);
    void keep(Inputs inputs, std::shared_ptr<const ViewNode> header);
    /// A rebuild starts: a header it does not ask for goes after it.
    void startBuild();

private:
    std::optional<Inputs> inputs_;
    std::shared_ptr<const ViewNode> header_;
    bool taken_ = false;
    bool asked_ = false;
};

/// What a block keeps across rebuilds, held by the root by the block's
/// identity: the frames its last layout reported and its strip reorder.
struct DesktopBlockState {
    /// Each card's frame in the strip space.
    std::map<WindowNumber, Rect> frames;
    /// Each strip row's frame in the strip space, by lane id.
    std::map<std::string, Rect> laneFrames;
    /// Each card's laid-out frame in the strip space, for the group chrome.
    std::map<std::int64_t, Rect> groupTileFrames;
    /// The strip area in "switcherCard".
    Rect selfCardFrame;
    std::optional<StripReorderDrag> stripDragSnapshot;
    /// Taken when a card drag starts, so that the drag's own looks do not feed back into its hit tests.
    std::map<WindowNumber, Rect> frozenFrames;
    std::map<std::string, Rect> frozenLaneFrames;
    std::vector<SwitcherLane> frozenLanes;
    Size frozenBoardSize;
    Point dragStartPoint;
    /// The screen's mouse (bottom-left) when the drag started.
    Point dragStartMouse;
    Size dragInitialTranslation;
    Size dragOffset;
    /// The desktop under the pointer whose send would split a group.
    std::optional<SpaceId> refusedDesktop;
    // The lane drop of a card dragged in its own desktop.
    std::optional<MinimapLanes::Drop> laneDrop;
    std::optional<MinimapLanes::Preview> lanePreview;
    std::optional<LaneLayout::Destination> laneDestination;
    std::optional<LaneLayout::Destination> laneRefusal;
    std::optional<LaneLayout::Destination> laneAttempt;
    /// A card's drag gesture of this block is active.
    bool draggingGesture = false;
    /// Its cards' looks, kept between rebuilds.
    SwitcherBoxLooks looks;
    /// Its cards whole, kept between rebuilds.
    DesktopBlockCards cards;
    /// Its header, kept between rebuilds.
    DesktopBlockHeader header;
    /// The block of its latest build.
    std::shared_ptr<DesktopBlockLatest> latest = std::make_shared<DesktopBlockLatest>();
};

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
    /// The block's own view state; none: a fresh one each build.
    DesktopBlockState* state = nullptr;
    /// Where a moving card leaves its look for the root's lift overlay; none: nowhere.
    DragBoxAnchors::Value* dragLooks = nullptr;
    /// How snooze times are written, and the wall clock's now they are read against.
    SnoozeDateFormat dateFormat;
    std::chrono::system_clock::time_point now{};
    /// What the window menu's lab and strip items read (none: the lab off, the
    /// built-in strip settings) and the dialogs they open (none: nothing opens).
    std::shared_ptr<const Settings> settings;
    const StripMenuDialogs* dialogs = nullptr;
    /// The screen's mouse location (bottom-left); none: unknown.
    std::function<std::optional<Point>()> mouseLocation;

    /// The key under which every card publishes its laid-out frame for the group chrome.
    static constexpr const char* groupTileBounds = "GroupTileBounds";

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

    /// The model's `draggingID` is one of `windows`.
    bool holdsDraggedWindow() const;
    /// The preview row holding the window on a desktop without strips, else all windows in display order.
    std::vector<WindowNumber> rowWindows(WindowNumber window) const;
    /// A window that moves along with the dragged card: its group or the selection (none while nothing is dragged).
    bool isCarried(WindowNumber window) const;
    /// 1.03 dragged (0.82 over a new strip's gap), 1.02 carried; none at rest.
    std::optional<double> cardScale(WindowNumber window) const;
    /// The dragged card's offset from its start; zero for every other card.
    Size dragOffset(WindowNumber window) const;
    /// The vertical offset of a strip's row while it is reordered.
    double stripDragOffset(const std::string& lane) const;
    /// What a reorder of the window's strip starts from: none with fewer than
    /// two strips, while anything is dragged, or before every strip reported its frame.
    std::optional<StripReorderDrag> stripReorderDrag(WindowNumber window) const;
    /// "Move Strip Up" and "Move Strip Down": one row, through `onStripReorder`.
    void moveStrip(WindowNumber window, bool down) const;
    /// Ends a strip reorder without committing; a preview of another desktop stays.
    void cancelStripReorder() const;
    /// The preview of a strip drag at `pointer` from `snapshot`: none when its source is not among the strips.
    std::optional<StripReorderPreview> stripPreview(const StripReorderDrag& snapshot, Point pointer) const;
    /// The accent caret where the dragged strip would land, in this block's strip area; none elsewhere.
    std::optional<ViewNode> stripCaret(const std::string& id) const;

    // A card's drag (DesktopBlock+Drag).
    /// Attached to a draggable card: 8 points of movement in the strip space start it.
    static ViewDrag dragGesture(const std::shared_ptr<const DesktopBlockLatest>& latest, std::string space,
                                WindowNumber window);
    /// The pointer in the strip space; the drag's own location is where it is.
    static std::optional<Point> pointerLocation(const ViewDragValue& value);
    void dragChanged(const ViewDragValue& value, WindowNumber window) const;
    void dragEnded(const ViewDragValue& value, WindowNumber window) const;
    /// The first other desktop whose drop frame holds the point (strip space); none before the area reported.
    std::optional<SpaceId> desktopUnderPointer(Point location) const;
    /// Where the dragged card lands among the target desktop's boxes.
    std::optional<WindowNumber> insertionBefore(SpaceId target, Point location) const;
    /// Where the dragged card lands in its own row, from the frozen frames first.
    std::optional<WindowNumber> insertionBefore(WindowNumber window, Point location) const;
    /// The screen's mouse, zero when unknown or not finite.
    Point screenMouse() const;

    // The lane drop (DesktopBlock+LaneDrop).
    std::vector<MinimapLanes::Row> frozenLaneRows() const;
    void updateLaneDrag(WindowNumber window, Point location, Size translation, double verticalTranslation) const;
    /// Each written only when it differs; then the gap follows.
    void setLaneDrop(std::optional<MinimapLanes::Drop> drop, std::optional<LaneLayout::Destination> destination,
                     std::optional<LaneLayout::Destination> refusal, std::optional<LaneLayout::Destination> attempt) const;
    /// The gap of a new strip's drop, 16 high at the boundary; none otherwise.
    std::optional<MinimapLanes::Preview> lanePreviewGap() const;
    bool showsDropMarker() const;
    std::optional<Rect> dropMarkerRect() const;
    /// Resets the lane drop of a card drag.
    void resetLaneDrag() const;
    /// The window's context menu's item and actions.
    WindowMenuItem windowMenuItem(const SwitcherWindow& window) const;
    WindowMenuActions windowMenuActions() const;
    /// Where a card's or chip's window menu is built from when it opens.
    static WindowMenuSource windowMenuSource(const std::shared_ptr<const DesktopBlock>& self);
    /// Its cards' group outlines and links over the strip space, from the last layout's frames.
    GroupChrome groupChrome() const;
    /// A card's click: Command toggles it in the multi-selection (Command
    /// over Shift), Shift extends the selection to it, else it is selected
    /// and committed (in jump mode, a jump click).
    void cardTapped(WindowNumber window) const;
    /// Search mode: the model's hover preview; jump mode: the hovered jump id,
    /// written only when it changes (any card's exit clears it).
    void cardHovered(const SwitcherWindow& window, bool hovering) const;
    /// With a Space, the model's click-select of the desktop; the "Other" block ignores it.
    void selectDesktop() const;

    // The header (DesktopBlock+Header): the name row or the rename row, the summary, the chip rows.
    static constexpr const char* autoNamedHelp = "Auto-named — edit to make it yours";
    static constexpr const char* renameHint = "↩ save   esc cancel";
    bool isSelected() const;
    bool isHighlighted() const;
    bool inRename() const;
    ViewNode header(const std::string& id) const;
    /// The header, kept in the block's state when it may be.
    ViewNode keptHeader(const std::string& id) const;
    ViewNode titleRow(const std::string& id) const;
    ViewNode titlePill(const std::string& id) const;
    ViewNode renameRow(const std::string& id) const;
    std::vector<ViewNode> headerButtons(const std::string& id, SpaceId space) const;
    static ViewNode headerButton(const std::string& id, const std::string& symbol, const std::string& help,
                                 std::function<void()> action, int osMajor);
    void suggestName(SpaceId space) const;
    /// Tells `onClearDesktopName`, then clears the name in the model's snapshot whatever it did.
    void clearName(SpaceId space) const;
    /// Nothing while only floating windows are listed.
    void closeAllWindows(const std::string& display, SpaceId space) const;

    // The chips of minimized, snoozed and floating windows (DesktopBlock+Chips).
    /// The sections in a row when they fit the block's width, else in a trailing column.
    ViewNode chipRows(const std::string& id) const;
    std::vector<ViewNode> chipSections(const std::string& id) const;
    ViewNode chipSection(const std::string& id, const std::string& title, const std::vector<const SwitcherWindow*>& windows,
                         bool restores, bool floats) const;
    /// All of five or fewer; else the first four, the selected one kept in place of the last.
    std::vector<const SwitcherWindow*> shownChips(const std::vector<const SwitcherWindow*>& windows) const;
    ViewNode windowChip(const SwitcherWindow& window, bool restores, bool floats) const;
    ViewNode chipIcon(bool selected, const SwitcherWindow& window, bool restores) const;
    ViewNode overflowChip(const std::vector<const SwitcherWindow*>& overflow) const;
    /// "Restore " and the title, or the title alone; a snoozed window: " — snoozed until " and its time.
    std::string windowHelp(const SwitcherWindow& window, bool restores) const;
    /// A click commits the window, whatever modifiers are held.
    void chipTapped(WindowNumber window) const;

    /// `id`: the block's node id; `monitor`: its monitor's display.
    ViewNode body(const std::string& id, DisplayId monitor) const;
    /// The card of one window, `size` large, reporting its frame in the block's strip space;
    /// its handlers call `latest`'s block.
    ViewNode card(const std::shared_ptr<const DesktopBlockLatest>& latest, const SwitcherWindow& window,
                  const std::string& scope, Size size) const;
};

}  // namespace kestrune
