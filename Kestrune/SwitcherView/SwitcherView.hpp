#pragma once

// The root of a switcher panel: it observes the switcher's model and shows
// either the card (laid out in the size the panel gives) or the board on
// the infinite canvas. Keyboard focus follows the model's mode; the jump
// keycap style follows the settings, re-read at each user-defaults change.
// Its view state (the frames and boxes the card layout and the board
// report) lives here across rebuilds; the canvas trusts the board's frames
// only for the opening they were reported for. Main thread.

#include "Kestrune/InfiniteCanvasView/InfiniteCanvasView.hpp"
#include "Kestrune/Snooze/SnoozeDateFormat.hpp"
#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "Kestrune/SwitcherView/CardResize.hpp"
#include "Kestrune/SwitcherView/Caret.hpp"
#include "Kestrune/SwitcherView/DesktopBlock.hpp"
#include "Kestrune/SwitcherView/SwitcherPreferences.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class Logger;
class Settings;

class SwitcherView {
public:
    static constexpr const char* rootID = "switcher-root";
    static constexpr const char* cardID = "switcher-card";
    /// Continuous corners of 16 points.
    static ViewShape standardCardShape();

    SwitcherView(SwitcherModel& model, std::string panelDisplayUUID, ViewShape cardShape = standardCardShape());
    /// Stops observing the user defaults.
    ~SwitcherView();
    SwitcherView(const SwitcherView&) = delete;
    SwitcherView& operator=(const SwitcherView&) = delete;

    SwitcherModel& model;
    const std::string panelDisplayUUID;
    /// None until the view first comes on screen.
    std::optional<SwitcherJump::Mode> focusedMode;
    bool reduceMotion = false;
    std::map<SpaceId, Rect> dropFrames;
    std::map<SpaceId, BlockBoxes> cardBoxes;
    std::optional<std::uint64_t> boardFrameGeneration;
    std::map<SpaceId, Rect> boardDropFrames;
    std::map<SpaceId, BlockBoxes> boardBoxes;
    bool dragActive = false;
    const ViewShape cardShape;
    /// Where the canvas's cancel is logged; none: nowhere.
    Logger* logger = nullptr;
    /// Where the keycap style is read; none: it is never re-read. The window
    /// menus read their lab and strip items there too.
    std::shared_ptr<Settings> settings;
    /// What the window menus' strip items open; unset: nothing.
    StripMenuDialogs stripMenuDialogs;
    /// The screen's mouse location (bottom-left), read at each drag event; unset: unknown.
    std::function<std::optional<Point>()> mouseLocation;
    /// The system's major version, for the text styles.
    int osMajor = 0;
    AccentColor accent;

    /// The tree for a panel of `size`.
    ViewNode body(Size size);
    /// After a layout: the canvas takes the board's reported size. True when the tree must be built again.
    bool preferencesChanged(const ViewPreferences& preferences, bool initial);
    /// Hears every user-defaults change on `center` while the view lives.
    void observeDefaults(NotificationCenter& center);
    /// Stores the settings' keycap style in the model when it differs.
    void userDefaultsChanged();
    /// The board frame of the canvas display's current desktop, reported for the camera's opening.
    std::optional<Rect> homeFrame() const;
    /// Logs the cancel, then tells the model's `onCancel`.
    void cancelFromCanvas();

    // The canvas presentation (SwitcherView+Canvas).
    static constexpr const char* canvasChromeID = "switcher-canvas-chrome";
    /// The header at the top and the status bar at the bottom, each in a
    /// floating panel, at most 760 wide, 10 inside the safe insets.
    ViewNode canvasChrome(Size size);
    /// In the card's shape, clipped, with its 0.75 stroke and no shadow.
    ViewNode floatingPanel(ViewNode content) const;
    /// A window's card box on the board, else its desktop's drop frame; a desktop's drop frame.
    std::optional<Rect> boardFrame(const SwitcherItemID& item) const;
    /// Pans the camera at its scale just far enough to show the item; nothing for none or an unmeasured item.
    void followSelectionOnCanvas(const std::optional<SwitcherItemID>& selected);
    /// A report of the board's drop frames (card boxes): stored at once in
    /// the card presentation; on the canvas only when `generation` is the
    /// camera's opening, the generation then recorded with the frames.
    void storeDropFrames(std::map<SpaceId, Rect> frames, bool isCanvas, std::uint64_t generation);
    void storeCardBoxes(std::map<SpaceId, BlockBoxes> boxes, bool isCanvas, std::uint64_t generation);

    const InfiniteCanvasView& canvas() const { return canvas_; }

    // The header and the status bar (SwitcherView+Header).
    static constexpr const char* headerID = "switcher-header";
    static constexpr const char* statusBarID = "switcher-status-bar";
    static constexpr const char* placeholder = "Type to filter windows or Desktops…";
    /// The mode icon, the search or jump field and the two mode buttons.
    ViewNode header() const;
    /// The status text over the hint rows (one row when it fits, else a column).
    ViewNode statusBar() const;
    /// Tells `onSelectMode`; nothing when it is unset.
    void selectMode(SwitcherJump::Mode mode) const;
    /// The jump status, else the availability note, else the hovered or
    /// selected window as title · app · place · Monitor m.
    std::string jumpIdentity() const;
    /// "No matches", "1 match", "n matches"; none outside search mode, while
    /// renaming, or for a query of only spaces and tabs.
    std::optional<std::string> searchStatus() const;
    /// "Close", "Clear search" or "Clear hint", for the mode's current text.
    std::string escapeHintLabel() const;

    // Key hints and the empty state (SwitcherView+KeyHints).
    static constexpr const char* unavailableJumpLabel = "Unavailable";
    /// The chips of the moment: jump (in jump mode), switch, move, fit (on
    /// the canvas); while a desktop is renamed, save and cancel.
    std::vector<ViewNode> keyHints() const;
    /// Up to two jump labels, ascending, without "Unavailable".
    std::vector<std::string> jumpHintKeys() const;
    /// One chip: its key caps, then its label; one accessibility element.
    ViewNode keyHint(const std::vector<std::string>& keys, const std::string& label) const;
    static ViewNode keyCap(const std::string& key);
    /// The symbol over "No open windows found".
    std::vector<ViewNode> emptyStateContent() const;

    // The card presentation (SwitcherView+CardPresentation).
    static constexpr const char* backdropID = "switcher-backdrop";
    static constexpr const char* emptyStateID = "switcher-empty-state";
    static constexpr const char* scrollAreaID = "switcher-scroll-area";
    static constexpr const char* sizeToggleID = "switcher-size-toggle";
    static constexpr const char* sizeMenuID = "switcher-size-menu";
    /// The card's rectangle in a panel of `size`: from the leading and top
    /// insets, the panel less the insets, at least the floor.
    Rect cardRegion(Size size) const;
    /// The card panel's frame in a panel of `size`: inside the region's
    /// padding of 40, between 560 and `maxWidth` wide, at most `maxHeight`
    /// high (the region's height with `fullHeight`), centred in the region.
    Rect cardFrame(Size size) const;
    /// The root's cancel: logs "switcher cancel", then tells the model's `onCancel`.
    void cancel() { cancelFromCanvas(); }

    // The card's size controls (SwitcherView+SizeControls).
    /// The panel less the safe insets, less 40 on each side, at least 560 × 320.
    Size availableCardArea() const;
    /// "600×400", "800×580", "960×720", or "Full height".
    static std::string presetDetail(SwitcherCardSizing::Preset preset);
    /// The title, then a row a preset, the current one marked.
    std::vector<ViewNode> sizeMenu();
    ViewNode sizeMenuRow(SwitcherCardSizing::Preset preset);
    /// A row's tap: the preset applied to the available area, which the model writes.
    void applyCardSizePreset(SwitcherCardSizing::Preset preset);
    /// The size toggle's action: the next preset, or with none the first one taller than the card.
    void cycleCardSize();
    /// The four edge handles, then the four corner handles, of a card of that size.
    std::vector<ViewNode> resizeHandles(Size card);
    /// Makes a cursor current (the resize drags'); unset: nothing is set.
    CardCursorSetter setCursor;
    /// The scroll area's fade at its top and bottom (points).
    static constexpr double scrollFade = 12;
    /// What the scroll area is asked to show: the node of the selection's
    /// item, centred, once for each change of the selection (none: nothing).
    std::optional<ViewScrollRequest> scrollRequest() const { return scrollRequest_; }

    // Monitor sections and the desktop grid (SwitcherView+MonitorSections).
    /// The node id an item's view carries: "switcher-desktop-" or "switcher-window-" and its number.
    static std::string itemNodeID(const SwitcherItemID& item);
    /// The monitor sections, 24 apart, in the "switcherCard" space; its
    /// identity is the camera's opening generation on the canvas, else 0.
    ViewNode board(bool isCanvas);
    std::vector<ViewNode> monitorSections(bool isCanvas);
    /// Its title and rule (none on the canvas with fewer than two monitors),
    /// then its desktop blocks, the "Other" block and the empty desktops' chips.
    ViewNode monitorSection(const SwitcherMonitor& monitor, bool isCanvas);
    ViewNode monitorHeader(const SwitcherMonitor& monitor) const;
    DesktopBlock desktopBlock(const SwitcherDesktop& desktop, bool canvas, const std::string& displayUUID,
                              bool vertical);
    ViewNode emptyDesktopRow(const std::vector<const SwitcherDesktop*>& desktops) const;
    ViewNode emptyDesktopChip(const SwitcherDesktop& desktop) const;
    /// The chip's tap: the model selects and commits the desktop.
    void selectEmptyDesktop(SpaceId space) const;
    /// Each window card's hover, kept across rebuilds by window.
    std::map<WindowNumber, bool> cardHovering;
    /// Each block's view state, by its identity (`SwitcherSpaces::block`).
    std::map<std::string, DesktopBlockState> blockStates;
    /// What measures the cards' jump labels and the header's chip rows; none: their advance.
    const TextSystem* textSystem = nullptr;
    /// The wall clock and the zone and locale the snooze times are written in.
    std::function<std::chrono::system_clock::time_point()> clock;
    SnoozeDateFormat dateFormat;

    // The drag lift overlay.
    static constexpr const char* liftOverlayID = "switcher-lift-overlay";
    /// The looks of the cards dragged, as their blocks made them at this build.
    DragBoxAnchors::Value dragLooks;
    /// The dragged cards' anchors, as the last layout placed them.
    DragBoxAnchors::Value liftAnchors;
    /// Nothing unless a card is dragged; then each anchor in ascending id
    /// order at 0.9 with its shadow, the dragged one on top.
    std::vector<ViewNode> liftedCards(const DragBoxAnchors::Value& anchors) const;

private:
    ViewNode cardContent(Size size);
    ViewNode cardPanel(Size size);
    ViewNode sizeCorner(Size card);
    ViewNode canvasContent(Size size);
    template <class F>
    auto guarded(F f) {
        return [alive = std::weak_ptr<int>(alive_), this, f](auto&&... args) {
            if (alive.lock()) f(*this, std::forward<decltype(args)>(args)...);
        };
    }

    ViewNode scrollArea();
    ViewNode dragLiftOverlay(Size size) const;
    /// A change of the selection since the last build asks for a scroll.
    void noteSelection();

    /// What every block is handed of the root's look and state; `scope`: its identity.
    void dressBlock(DesktopBlock& block, const std::string& scope);
    /// A block of the last build, as the layout's reports are read for it.
    struct BuiltBlock {
        std::string scope;
        std::optional<SpaceId> spaceID;
        bool vertical = false;
        std::vector<SwitcherWindow> windows;
        /// A window of it is in a group: its outlines follow its cards' frames.
        bool grouped = false;
    };
    std::vector<BuiltBlock> builtBlocks_;
    /// The identities of the blocks the last layout's reports were read for.
    std::set<std::string> shownBlocks_;
    /// Each block's frames, strip area and card boxes from the layout's
    /// reports; a block no longer built has disappeared. True when one whose
    /// group outlines follow its cards must be built again.
    bool blockReportsChanged(const ViewPreferences& preferences, bool isCanvas);

    InfiniteCanvasView canvas_;
    /// The camera moved to follow the selection: the next build eases to it.
    bool easeCamera_ = false;
    /// The resize handles' drags, edges then corners, kept across rebuilds.
    std::array<CardResizeDrag, 8> resizeDrags_;
    ViewImageCache images_;
    /// The width the board was last laid out in.
    double boardWidth_ = 560;
    /// The selection the last build saw; none before the first.
    std::optional<std::optional<SwitcherItemID>> builtSelection_;
    std::optional<ViewScrollRequest> scrollRequest_;
    /// The generation the board was last built for.
    std::uint64_t builtGeneration_ = 0;
    NotificationCenter* defaultsCenter_ = nullptr;
    NotificationCenter::Token defaultsToken_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestrune
