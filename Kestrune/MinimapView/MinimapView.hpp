#pragma once

// The root view of one display's minimap panel. The controller builds one per
// panel slot with the panel's model and keeps it for the slot's life; every
// part of the minimap (root, pills, board, scrub bar, drags) is a part of this
// one view and shares its view-local state, which survives new published
// states. Build functions return view trees; their handlers hold the view
// through a handle that does nothing once the view is gone. Main thread.

#include "Kestrune/Groups/GroupChrome.hpp"
#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/MenuBar/WindowItemMenu.hpp"
#include "Kestrune/MenuBar/WindowMenuActions.hpp"
#include "Kestrune/MinimapView/MinimapTitleMeasure.hpp"
#include "Kestrune/MinimapView/StripResizeEdge.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Minimap/StripReorderDrag.hpp"
#include "Kestrune/QuickJumpController/QuickJumpBadge.hpp"
#include "Kestrune/Snooze/SnoozeDateFormat.hpp"
#include "Kestrune/Overlays/LaneCreationPreview.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Minimap/AppIconSlots.hpp"
#include "KestruneRules/Minimap/MinimapDragTargets.hpp"
#include "KestruneRules/Minimap/MinimapLanes.hpp"
#include "KestruneRules/Minimap/MinimapStack.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

class Logger;
class Settings;

/// The measured parts of the minimap's header.
enum class MinimapHeaderPart { title, desktops, timeline, minimized, snoozed, hidden, floating };

/// The lane situation a tile drag captured when it began.
struct LaneDragContext {
    std::vector<MinimapLanes::Row> rows;
    std::vector<std::string> laneIDs;
    std::int64_t sourceRow = 0;
    std::int64_t sourcePosition = 0;
    bool sourceActive = false;
    friend bool operator==(const LaneDragContext&, const LaneDragContext&) = default;
};

/// What the panel's appearance says, read when the panel is made and on each
/// appearance change: the views' environment, always dark.
struct MinimapViewEnvironment : ViewEnvironment {
    MinimapViewEnvironment() { dark = true; }
};

class MinimapView {
public:
    /// Where a dragged window would go.
    struct DragZone {
        struct Send { std::int64_t index = 0; friend bool operator==(const Send&, const Send&) = default; };
        struct Desktop { std::int64_t index = 0; friend bool operator==(const Desktop&, const Desktop&) = default; };
        struct DisplayDesktop { SpaceId spaceID = 0; friend bool operator==(const DisplayDesktop&, const DisplayDesktop&) = default; };
        struct Reorder { friend bool operator==(const Reorder&, const Reorder&) = default; };
        struct Float { friend bool operator==(const Float&, const Float&) = default; };
        struct Minimize { friend bool operator==(const Minimize&, const Minimize&) = default; };
        struct Scratchpad { friend bool operator==(const Scratchpad&, const Scratchpad&) = default; };
        using Value = std::variant<Send, Desktop, DisplayDesktop, Reorder, Float, Minimize, Scratchpad>;
    };
    /// The drop pill under a dragged window; ordered, so candidates sit in a map.
    struct PillKey {
        struct Own { std::int64_t index = 0; friend auto operator<=>(const Own&, const Own&) = default; };
        struct Other { SpaceId spaceID = 0; friend auto operator<=>(const Other&, const Other&) = default; };
        struct Scratchpad { friend auto operator<=>(const Scratchpad&, const Scratchpad&) = default; };
        using Value = std::variant<Own, Other, Scratchpad>;
    };

    /// The view-local state, each member at its initial value.
    struct State {
        std::optional<std::int64_t> hoveredDesktopID;
        double headerWidth = 0;
        std::map<MinimapHeaderPart, Rect> headerFrames;
        double panelWidth = 0;
        double pillsContentWidth = 0;
        double iconTimelineWidth = 0;
        std::optional<double> dragStartOffset;
        double scrubThumbTranslation = 0;
        double dragMain = 0;
        double dragCross = 0;
        std::optional<MinimapLanes::Drop> laneDrop;
        std::optional<MinimapLanes::Preview> lanePreview;
        std::optional<StripReorderDrag> stripDragSnapshot;
        std::optional<LaneDragContext> laneDragSnapshot;
        LaneDragPointer lanePointer;
        Point dragStartPoint;
        Point dragStartMouse;
        Size dragInitialTranslation;
        bool boxDragActive = false;
        std::optional<WindowNumber> draggingFloatID;
        Size floatDragOffset;
        std::optional<WindowNumber> draggingMinimizedID;
        Size minimizedDragOffset;
        Rect stripFrame;
        /// Every tile's frame as its group outline reads it, in the root's coordinates.
        std::map<std::int64_t, Rect> groupTileFrames;
        Rect floatZoneFrame;
        Rect minimizeZoneFrame;
        std::map<std::int64_t, Rect> desktopPillFrames;
        std::vector<MinimapDragTargets::Group> dragGroups;
        std::optional<Rect> scratchpadPillFrame;
        std::optional<Rect> desktopPillViewport;
        std::map<SpaceId, Rect> dragTargetFrames;
        std::optional<PillKey::Value> dragPillHit;
        bool scratchpadGroupRefused = false;
        bool sendsRefused = false;
        bool scratchpadDropRefused = false;
        bool sendDropRefused = false;
        std::optional<LaneLayout::Destination> refusedLane;
        std::set<SpaceId> loggedDragTargetKeys;
        DragZone::Value boxZone = DragZone::Reorder{};
        std::optional<std::int64_t> resizingIndex;
        std::optional<double> resizeStartExtent;
        std::optional<double> resizePreviewExtent;
        bool resizeLeading = false;
    };

    // Preference keys: the frames parts of the view publish for the root.
    static constexpr const char* panelWidthKey = "PanelWidthKey";
    static constexpr const char* desktopPillViewportKey = "DesktopPillViewport";
    static constexpr const char* scratchpadPillBounds = "ScratchpadPillBounds";
    static constexpr const char* desktopPillBounds = "DesktopPillBounds";
    static constexpr const char* dragTargetPillBounds = "DragTargetPillBounds";
    /// The strip board's frame.
    static constexpr const char* stripBoardBounds = "StripBoardBounds";

    // Node ids of the root's parts.
    static constexpr const char* rootID = "minimap-root";
    static constexpr const char* panelID = "minimap-panel";
    static constexpr const char* contentID = "minimap-content";
    static constexpr const char* headerID = "minimap-header";
    static constexpr const char* boardID = "minimap-board";
    static constexpr const char* scrubBarID = "minimap-scrub-bar";
    static constexpr const char* scrubThumbID = "minimap-scrub-thumb";
    static constexpr const char* tipID = "minimap-strip-naming-tip";
    static constexpr const char* dragTargetStripID = "minimap-drag-target-strip";
    static constexpr const char* stripNamingTip = "Right-click a strip to name it or make it Smart.";

    explicit MinimapView(MinimapModel& model, MinimapViewEnvironment environment = {}, Logger* logger = nullptr);
    MinimapView(const MinimapView&) = delete;
    MinimapView& operator=(const MinimapView&) = delete;

    MinimapModel& model;
    State state;
    MinimapViewEnvironment environment;
    /// The panel's outline, clip and border.
    ViewShape panelShape;
    /// The system pointer in screen coordinates (bottom-left); the panel move reads it.
    std::function<Point()> mouseLocation;
    Logger* logger = nullptr;

    // The root.
    /// The whole panel's tree for a panel of `size`.
    ViewNode body(Size size);
    /// Stores what the parts published after a layout; true when the view
    /// state changed, so the tree is built again.
    bool preferencesChanged(const ViewPreferences& preferences, bool initial);
    /// The drag-target pills' frames changed: stored, and logged when the set of desktops changed.
    void dragTargetFramesChanged(std::map<SpaceId, Rect> frames);
    /// The drop pill under a drag changed: the preview card follows it.
    void dragPillHitChanged();
    /// The panel move's reports.
    void panelMoveChanged();
    void panelMoveEnded();

    // Window drags and their drop targets.
    bool isDraggingWindow() const;
    void prepareDragTargets(WindowNumber window);
    std::optional<PillKey::Value> dropTarget(Point point) const;
    std::optional<PillKey::Value> admittedDropZone(const std::optional<PillKey::Value>& pill) const;
    void performDrop(WindowNumber window, const PillKey::Value& pill);
    void resetDragState();
    bool isNearFloatOrMinimizeZone(Point point) const;
    WindowMenuActions windowMenuActions();

    // The scrub bar.
    ViewNode scrubBar(Size size);
    double scrubThumbPosition(double scale, double track, double thumb) const;
    void scrubChanged(Size translation, bool horizontal, double scale);
    void scrubEnded();
    void scrubHoverChanged(bool inside);

    // The header's pills.
    ViewNode desktopPill(const MinimapDesktop& desktop, bool expanded, bool showsName);
    ViewNode fullscreenPill(const NativeFullscreenDestination& destination, bool expanded);
    ViewNode newDesktopPill(bool expanded);
    /// The pills of a horizontal strip's header.
    ViewNode pillRow();
    /// The pills of a vertical strip's header, fewer than 9.
    ViewNode pillColumn();
    /// The pills of a vertical strip's header, 9 or more.
    ViewNode pillGrid();
    /// The pills of a collapsed vertical header: the current desktop's or full-screen space's; none without.
    std::optional<ViewNode> collapsedPill();
    /// The arrangement the header shows for the model's axis, collapsed flag and pill count.
    ViewNode pills();

    /// The id of a desktop pill's node.
    static std::string desktopPillID(std::int64_t index);

    // The header.
    ViewNode horizontalHeader();
    ViewNode verticalHeader();
    ViewNode pinButton();
    ViewNode collapseButton();
    ViewNode hideButton();
    /// The focused tile's application, else the focused floating window's title; none without.
    std::optional<std::string> headerTitleText() const;
    /// The title, shown or kept in place unseen.
    ViewNode headerTitle(const std::string& title, bool fits);
    /// "3 selected", or "3" when compact.
    ViewNode selectionBadge(bool compact);
    /// The stretch of the row the app-icon row lies over while collapsed.
    ViewNode iconTimelineArea();
    static constexpr const char* pinButtonID = "minimap-pin";
    static constexpr const char* collapseButtonID = "minimap-collapse";
    static constexpr const char* hideButtonID = "minimap-hide";
    static constexpr const char* headerTitleID = "minimap-header-title";
    static constexpr const char* selectionBadgeID = "minimap-selection-badge";
    static constexpr const char* pillAreaID = "minimap-pill-area";
    static constexpr const char* timelineAreaID = "minimap-timeline-area";
    static constexpr const char* headerOverlayID = "minimap-header-overlay";

    // The header's measures.
    static constexpr const char* headerFramesKey = "MinimapHeaderFrames";
    static constexpr const char* headerWidthKey = "HeaderWidthKey";
    static constexpr const char* pillsContentWidthKey = "PillsContentWidthKey";
    static constexpr const char* iconTimelineWidthKey = "IconTimelineWidthKey";
    /// Publishes `node`'s frame as a header part; none leaves the node as it is.
    static void measureHeaderPart(ViewNode& node, std::optional<MinimapHeaderPart> part);
    /// The largest finite width reported under a width key, in tree order; 0 without one.
    static double largestReportedWidth(const ViewPreferences& preferences, const char* key);
    /// Stores the header's reported measures; true when one changed.
    bool headerPreferencesChanged(const ViewPreferences& preferences);
    /// The pill area's maximum width: none before the pills reported theirs.
    std::optional<double> pillAreaMaxWidth() const;
    /// Whether the title may show beside the pills, the icon row and the chips.
    bool headerTitleFits() const;

    // The app-icon row.
    ViewNode iconTimeline();
    ViewNode timelineSlot(const AppIconSlot& slot, const std::map<std::uint32_t, AppIconWindow>& windows);
    /// Command toggles, Shift extends, a plain click focuses and selects.
    void timelineClick(WindowNumber window);
    /// The window menu of these windows; nothing without a desktop key.
    void openWindowMenu(const std::vector<std::uint32_t>& members, const std::map<std::uint32_t, AppIconWindow>& windows);
    static std::string timelineID(WindowNumber window);
    static constexpr const char* iconRowID = "minimap-icon-row";
    static constexpr const char* overflowBadgeID = "minimap-overflow-badge";

    // The scratchpad pill.
    std::optional<ViewNode> scratchpadPill(bool expanded, bool inDragPanel);
    ViewMenu scratchpadMenu(bool isShown);
    static constexpr const char* scratchpadPillID = "scratchpad-pill";

    // The drag-target panel.
    ViewNode dragTargetGroups();
    ViewNode dragTargetPill(const MinimapDragTargets::Desktop& desktop);
    double dragPanelMaxWidth() const;
    bool dragPanelCompact() const;
    /// The groups on their plate, at most `dragPanelMaxWidth` wide, taking no hits.
    ViewNode dragTargetPanel();
    static std::string dragTargetPillID(SpaceId space);

    /// An application's icon for the app-icon row (grey when `mono`); none: the letter.
    std::function<std::optional<Image>(const AppIconWindow&, bool mono)> appIcon;
    /// A running application's icon, for the full-screen pills; none draws nothing.
    std::function<std::optional<Image>(Pid)> processIcon;
    /// Pops up the window menu of these windows at the pointer; the choice goes to the function.
    std::function<void(const std::vector<AppIconWindow>&, std::function<void(std::uint32_t)>)> popUpWindowMenu;
    /// Pops a menu up at the pointer once the event in hand is done; none: no menu shows.
    std::function<void(ViewMenu)> popUpMenu;
    /// The dialogs the strip menu's entries open.
    StripMenuDialogs stripMenuDialogs;

    // The strip board.
    /// A tile before layout: its item and its width on the board.
    struct SizedTile {
        MinimapItem item;
        double width = 0;
    };
    /// Window id to the title a tile shows.
    using TitleTable = std::map<WindowNumber, std::string>;
    struct CuePlacement {
        std::int64_t beforeRow = 0;
        double y = 0;
        double height = 0;
        friend bool operator==(const CuePlacement&, const CuePlacement&) = default;
    };
    struct DraggedTile {
        std::int64_t row = 0;
        std::int64_t position = 0;
        MinimapItem item;
    };
    /// What every tile of a lane board shares: computed once per rebuild.
    struct LaneBoardContext {
        std::vector<MinimapLanes::RowSpan> spans;
        std::vector<MinimapLanes::Row> rows;
        std::vector<std::int64_t> starts;
        WindowGroups::WindowSet carried;
        double scale = 1;
        /// The lanes area's width.
        double width = 0;
        double blockExtent = 0;
        std::vector<TitleTable> titles;
        /// The lanes area's height.
        double height = 0;
        /// The rows and lane ids a tile drag starts from, shared by every tile.
        std::shared_ptr<const LaneDragContext> drag;
    };
    static constexpr const char* groupTileBounds = "GroupTileBounds";
    static constexpr const char* stripSpace = "strip";
    static constexpr const char* stripInsertionID = "minimap-strip-insertion";
    /// The strip area of `size`: the single strip, the lane board or the vertical strip.
    ViewNode stripArea(Size size);
    ViewNode singleStrip(Size geometry);
    ViewNode laneBoard(Size geometry);
    ViewNode verticalStripTiles(Size geometry);
    /// The board's scale for an area `width` wide.
    double boardScale(double width) const;
    /// The tile widths of `items`, the first at global index `first`.
    std::vector<SizedTile> sizedTiles(const std::vector<MinimapItem>& items, std::int64_t first, double scale) const;
    TitleTable fittedTitles(const std::vector<SizedTile>& tiles);
    MinimapStack::Segment tileSegment(const MinimapItem& item, double width) const;
    double insertionX(std::int64_t gap) const;
    std::optional<std::int64_t> laneDropGap() const;
    std::optional<CuePlacement> laneCreationCuePlacement() const;
    std::optional<LaneDragContext> singleStripDragContext(std::int64_t source, double scale) const;
    MinimapLane previewedLane(const MinimapLane& lane) const;
    std::optional<DraggedTile> draggedTile(const std::vector<MinimapLane>& lanes,
                                           const std::vector<std::int64_t>& starts) const;
    double dragBlockExtent(const MinimapItem& dragged, const std::vector<MinimapItem>& items, double scale) const;
    WindowGroups::WindowSet carriedWindows(const MinimapItem& dragged, const std::vector<MinimapItem>& items) const;
    double stripDragOffset(const std::string& laneID) const;
    ViewNode laneRow(std::size_t index, const MinimapLane& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                     double width);
    ViewNode laneBackground(const MinimapLane& lane, double width, double height);
    ViewMenu stripMenu(const MinimapLane& lane);
    /// The viewport outline and name tag of row `row`; `width`: the lanes area's.
    ViewNode laneOverlay(std::size_t row, const MinimapLane& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                         double width, double scale);
    /// The snapshot a drag or a move of `lane` starts from; none while another drag or resize runs.
    std::optional<StripReorderDrag> stripReorderDrag(const std::string& lane,
                                                     const std::vector<MinimapLanes::RowSpan>& spans, double width) const;
    /// "Move Strip Up" and "Move Strip Down".
    void moveStrip(const std::string& lane, const std::vector<MinimapLanes::RowSpan>& spans, double width, bool down);

    // Strip reorder drags.
    /// Each change of a strip drag of `lane`, from the rows it was started on.
    void updateStripReorder(const std::string& lane, const std::vector<MinimapLanes::RowSpan>& spans, double width);
    void endStripDrag();
    /// A strip drag whose gesture was cancelled: cleared, nothing committed.
    void cancelStripDrag();
    /// False while any drag, drop or resize runs: the strip tags fade out.
    bool stripTagsVisible() const;
    /// The mouse in the lanes area's coordinates; none without that area in a shown panel.
    std::optional<Point> lanePointerLocation() const;

    // Lane heights.
    ViewNode laneHeightHandle(std::size_t row, const MinimapLane& lane, const std::vector<MinimapLanes::RowSpan>& spans,
                              double width);
    void laneHeightChanged(double translation, const MinimapLane& lane);
    void laneHeightEnded(double translation);
    void makeLaneFullHeight(const std::string& laneID);
    static std::string laneHeightHandleID(const std::string& laneID);
    static std::string laneTagID(const std::string& laneID);
    ViewNode laneTile(std::size_t row, std::size_t position, const MinimapItem& item, const MinimapLane& lane,
                      const LaneBoardContext& context);

    // The window tile.
    /// The face's corners (top-leading, top-trailing, bottom-trailing,
    /// bottom-leading): round on a plain tile, on a stack only at its ends.
    /// The tile takes the pointer only inside them.
    static std::array<double, 4> tileCornerRadii(const MinimapItem& item);
    /// The face, `size` large.
    ViewNode tileFace(const MinimapItem& item, bool usesFittedTitle, double scrollOffset, bool useStateScroll,
                      const std::optional<std::string>& fittedTitle, Size size);
    ViewNode stripTile(std::int64_t index, const MinimapItem& item, const TitleTable& titles, Size geometry, double scale,
                       double height, double barDrop, double shiftY);
    void selectTile(const MinimapItem& item);
    bool isCarried(const MinimapItem& item) const;
    double magneticShift(std::int64_t index, double scale) const;
    double resizeShift(std::int64_t index, double scale) const;
    void endTileResize(const MinimapItem& item);
    /// A tile edge's resize report: restarts on a new tile, then previews.
    void resizeChanged(bool leading, std::int64_t index, const MinimapItem& item, double translation, double scale);
    bool resizeCanBegin() const;

    // Gestures cut short: each ends its interaction once, whether the
    // strip area's hooks or the runtime's cancel comes first.
    /// A tile resize whose edge went mid-drag: cleared, nothing resized.
    void cancelTileResize();
    /// A tile's resize edges along the axis, reporting to `resizeChanged`,
    /// `endTileResize` and the hover flag; callers add what else they need.
    StripResizeEdges tileResizeEdges(bool horizontal, double hotzone, std::int64_t index, const MinimapItem& item,
                                     double scale);
    /// A tile drag's reports: the drag moves the tile and finds its drop
    /// zone, a chord drag across lanes moves the whole strip, and the end
    /// drops, reorders or sends the window.
    void tileDragChanged(const ViewDragValue& value, const std::optional<LaneDragContext>& context,
                         const MinimapItem& item, std::int64_t index, bool horizontal, Size areaSize, double scale);
    void tileDragEnded(std::int64_t index, const MinimapItem& item);
    /// A click on a lane tile: Command toggles, Shift extends, else focus and select.
    void laneTileClick(const MinimapItem& item);

    // The strip area's hooks and group outlines.
    /// Ends a tile drag in flight (the model's drag or view state not at
    /// rest); true when there was one. A chip drag keeps its drop targets.
    bool cancelTileDrag();
    /// The group chrome over the tiles, from the tiles' published frames
    /// (window id to frame) and the frame of the area they are drawn in.
    GroupChrome groupOutlines(const std::map<std::int64_t, Rect>& bounds, Rect area);
    /// Whether a tile of the shown strip belongs to a group.
    bool showsGroups() const;
    void splitGroup(const WindowGroups::Boundary& boundary);
    /// The watches that end drags when the picture under them changes.
    void stripAreaHooks(ViewNode& area, Size geometry);
    /// The board left the panel.
    void stripAreaDisappeared();
    /// Where the window menus of the tiles and chips come from.
    WindowMenuSource windowMenuSource();
    static std::string tileID(WindowNumber window);
    static std::string tileFaceID(WindowNumber window);

    /// The title measure the process's panels share; none: the view's own.
    MinimapTitleMeasure* titleMeasure = nullptr;
    /// A tile's application icon, by bundle id, where the item carries none.
    std::function<std::optional<Image>(const std::string& bundleID)> iconFor;
    /// What the strip edits read of the settings; none: the built-in values.
    std::shared_ptr<const Settings> settings;
    /// The modifier flags held now; none: none held.
    std::function<std::uint64_t()> modifierFlags;
    /// Where `state.lanePointer` reads the mouse; none: nowhere.
    std::function<std::optional<Point>(const LaneDragPointer&)> readLanePointer;
    /// The panel the view draws in, which the lanes area's reader names.
    PanelId hostPanel = 0;
    /// The lanes area's reader among the panel's.
    static constexpr std::int64_t laneReaderKey = 1;

    // The header's chips: floating, minimized, snoozed and hidden-app windows.
    /// A group, or none while it is hidden; `inlineRow`: in the header row of
    /// a horizontal minimap, else stacked under a vertical one's header.
    std::optional<ViewNode> minimizedChipGroup(bool inlineRow);
    std::optional<ViewNode> snoozedChipGroup(bool inlineRow);
    std::optional<ViewNode> hiddenAppChipGroup(bool inlineRow);
    std::optional<ViewNode> floatingChipGroup(bool inlineRow);
    /// The shown groups in the header's order.
    std::vector<ViewNode> chipGroups(bool inlineRow);
    /// The stacked groups' column under a vertical header; none without a group.
    std::optional<ViewNode> stackedChipGroups();
    ViewNode floatingChip(const MinimapFloat& chip);
    ViewNode minimizedChip(const MinimapMinimized& chip);
    ViewNode snoozedChip(const MinimapMinimized& chip);
    ViewNode hiddenAppChip(const MinimapHiddenApp& app);
    ViewNode floatingChipIcon(const MinimapFloat& chip);
    ViewNode minimizedChipIcon(const MinimapMinimized& chip);
    ViewNode snoozedChipIcon(const MinimapMinimized& chip);
    ViewNode hiddenAppChipIcon(const MinimapHiddenApp& app);
    ViewNode hiddenAppCountBadge(const MinimapHiddenApp& app);
    /// A group's caption, upper case.
    static ViewNode chipGroupLabel(const std::string& caption, ViewColor colour);
    static ViewNode overflowChip(std::int64_t count, const std::string& help, const std::string& label);
    static ViewNode windowOverflowChip(const std::vector<std::string>& titles);
    ViewNode minimizedOverflowChip(const std::vector<MinimapMinimized>& entries) const;
    /// "<title> — returns <time>." and, with the hint, " Click to wake it now.".
    std::string snoozeDescription(const MinimapMinimized& entry, bool wakeHint) const;
    /// "Mail, 2 hidden windows".
    static std::string hiddenAppDescription(const std::string& name, std::int64_t windowCount);
    QuickJumpBadge quickJumpBadge(WindowNumber window) const;
    void selectFloat(WindowNumber window);
    void unhideApp(Pid pid);
    /// Stores the Floating and Minimized groups' published frames; true when one changed.
    bool chipZonesChanged(const ViewPreferences& preferences);
    /// The current time the snooze deadlines are told against; none: the system clock.
    std::function<std::chrono::system_clock::time_point()> clock;
    /// The process's locale and time zone for the deadlines.
    SnoozeDateFormat dateFormat;
    static constexpr const char* chipZoneBounds = "ChipZoneBounds";
    static constexpr std::int64_t floatZoneKey = 0;
    static constexpr std::int64_t minimizeZoneKey = 1;
    static std::string floatChipID(WindowNumber window);
    static std::string minimizedChipID(WindowNumber window);
    static std::string snoozedChipID(WindowNumber window);
    static std::string hiddenAppChipID(Pid pid);
    static std::string chipGroupID(MinimapHeaderPart part);

    // The chips' drag.
    /// The drag of a floating (not utility) or minimized chip.
    ViewDrag chipDragGesture(WindowNumber window, bool floating);
    void floatingChipDragChanged(const ViewDragValue& value, WindowNumber window);
    void minimizedChipDragChanged(const ViewDragValue& value, WindowNumber window);
    void floatingChipDragEnded(const ViewDragValue& value, WindowNumber window);
    void minimizedChipDragEnded(const ViewDragValue& value, WindowNumber window);
    /// The strip gap under `point`: the tiles whose centres lie before it.
    std::int64_t stripDropGap(Point point) const;

private:
    void chipDragChanged(const ViewDragValue& value, WindowNumber window, bool floating);
    void chipDragEnded(const ViewDragValue& value, WindowNumber window, bool floating);
    /// A drag the host cancelled: cleared, nothing done.
    void chipDragCancelled(bool floating);
    /// A handler's hold on the view: runs `f` on it while it lives.
    template <class F>
    auto guarded(F f) {
        return [alive = std::weak_ptr<int>(alive_), this, f](auto&&... args) {
            if (alive.lock()) f(*this, std::forward<decltype(args)>(args)...);
        };
    }
    ViewNode header();
    ViewNode horizontalBody(double width);
    ViewNode verticalBody();
    ViewNode board(std::optional<double> height);
    ViewNode backdrop(Size size);
    ViewNode tip();
    /// The scrub bar's geometry for a track of length `track`: scale, thumb length, thumb position.
    struct ScrubGeometry {
        double scale = 0;
        double thumb = 0;
        double position = 0;
    };
    ScrubGeometry scrubGeometry(double track) const;

    MinimapTitleMeasure& measure();
    ViewNode dropMarker(double x, double y, double height, const std::string& id);
    ViewNode laneCreationCue(double width);
    ViewColor accent() const;

    bool dragReorderEnabled() const;
    std::vector<double> laneHeightPresets() const;
    /// The chord of the chord scroll is `flags`.
    bool chordHeldIn(std::uint64_t flags) const;
    /// The lane tiles' resize edges, with the chord drag handed to `lane`'s strip drag.
    StripResizeEdges::Bands laneTileEdges(std::int64_t index, const MinimapItem& item, const MinimapLane& lane,
                                          const LaneBoardContext& context);
    /// The tile gesture every tile variant carries.
    ViewDrag tileDrag(std::function<std::optional<LaneDragContext>()> context, const MinimapItem& item,
                      std::int64_t index, bool horizontal, std::function<Size()> areaSize, double scale);
    /// A dragged tile's float or minimize outline; none over any other zone.
    std::optional<ViewNode> tileZoneOutline(WindowNumber window, Size size);
    /// The face's stack scroll bar, `barDrop` below its bottom; none for a plain tile.
    std::optional<ViewNode> stackScrollBar(const MinimapItem& item, double width, Size size, double barDrop);
    /// The screen pointer; the origin without a source.
    Point screenMouse() const;
    /// The height of the new-lane band over row `row` and those after it; 0 without one.
    double lanePreviewShift(std::int64_t row) const;
    /// The strip drag of `state.stripDragSnapshot` has published a preview:
    /// when the preview is gone while the snapshot stays, the drag was ended
    /// from outside and the next update starts afresh.
    bool stripPreviewShown_ = false;
    /// The strips whose tag the pointer is over.
    std::set<std::string> hoveredLaneTags_;
    /// The strip whose tag holds a left press.
    std::optional<std::string> pressedLaneTag_;
    /// The panel size of the tree being built.
    Size bodySize_;
    std::unique_ptr<TextSystem> ownText_;
    std::optional<MinimapTitleMeasure> ownMeasure_;
    /// The dragged tile's carried set and block extent while a strip is built.
    std::optional<WindowGroups::WindowSet> carriedCache_;
    std::optional<double> blockExtentCache_;
    StripResizeEdge::States edgeStates_;
    /// What a lane tile's face and resize edges are built from: while it
    /// stays the same the tile keeps the subtrees built for it, and only its
    /// place, lift and handlers are made again.
    struct LaneTileInputs {
        MinimapItem item;
        Size size;
        double width = 0;
        std::optional<std::string> title;
        double laneScroll = 0;
        bool laneActive = false;
        std::string laneID;
        std::int64_t index = 0;
        double scale = 0;
        double rowHeight = 0;
        /// The drop zone's outline on the dragged tile: 0 none, 1 float, 2 minimize.
        int zone = 0;
        bool selected = false;
        std::optional<std::string> jumpLabel;
        bool activeDisplay = true;
        double viewportWidth = 0;
        Axis axis = Axis::horizontal;
        bool increasedContrast = false;
        ViewColor accent;
        /// The edges' states (hovered, resizing, passing a strip drag), trailing then leading.
        std::array<bool, 6> edges{};
        friend bool operator==(const LaneTileInputs&, const LaneTileInputs&) = default;
    };
    /// What a lane tile's own node is built from beside its parts (its
    /// fade, order and what its handlers take): while it and the parts stay
    /// the same, the tile is the subtree built for it, only placed anew.
    struct LaneTilePlacement {
        std::size_t row = 0;
        std::size_t position = 0;
        std::int64_t index = 0;
        bool laneActive = false;
        double scale = 0;
        double opacity = 1;
        double zIndex = 0;
        friend bool operator==(const LaneTilePlacement&, const LaneTilePlacement&) = default;
    };
    struct KeptLaneTile {
        LaneTileInputs inputs;
        std::shared_ptr<StripResizeEdge::State> trailing;
        std::shared_ptr<StripResizeEdge::State> leading;
        /// The tile's node before its place and handlers (a stack of its
        /// size), without its children: the kept subtrees in `parts`.
        ViewNode shell;
        std::vector<std::shared_ptr<const ViewNode>> parts;
        /// Its resize edges, placed again over a new face when only its height changes.
        StripResizeEdges::Bands edges;
        /// The whole tile as last built while no tile was dragged, and what it was built from.
        std::shared_ptr<const ViewNode> tile;
        LaneTilePlacement placement;
    };
    std::map<WindowNumber, KeptLaneTile> keptLaneTiles_;
    /// The lane tiles built since the last sweep; the others' kept subtrees are dropped.
    std::set<WindowNumber> laneTilesBuilt_;
    /// What a single strip's tile is built from while no tile is dragged or
    /// resized (nothing lifts, shifts or grows it): while it stays the same
    /// the tile is the subtree built for it, placed where it now lies.
    struct StripTileInputs {
        MinimapItem item;
        std::int64_t index = 0;
        std::optional<std::string> title;
        Size geometry;
        double scale = 0;
        double height = 0;
        double barDrop = 0;
        bool selected = false;
        std::optional<std::string> jumpLabel;
        bool activeDisplay = true;
        double scrollOffset = 0;
        double viewportWidth = 0;
        Axis axis = Axis::horizontal;
        bool increasedContrast = false;
        ViewColor accent;
        /// The edges' states (hovered, resizing, passing a strip drag), trailing then leading.
        std::array<bool, 6> edges{};
        friend bool operator==(const StripTileInputs&, const StripTileInputs&) = default;
    };
    struct KeptStripTile {
        StripTileInputs inputs;
        std::shared_ptr<StripResizeEdge::State> trailing;
        std::shared_ptr<StripResizeEdge::State> leading;
        std::shared_ptr<const ViewNode> tile;
        /// Kept since the last sweep, which drops the others.
        bool built = false;
    };
    std::map<WindowNumber, KeptStripTile> keptStripTiles_;
    /// The row spans and width the lane board was last built with, for
    /// handlers that act on the board as shown.
    std::vector<MinimapLanes::RowSpan> laneBoardSpans_;
    double laneBoardWidth_ = 0;
    /// The rows a tile drag starts from and the lanes area's size, as the board was last built.
    std::shared_ptr<const LaneDragContext> laneBoardDrag_;
    Size laneBoardArea_;
    ViewImageCache images_;
    /// Images made for a tile's icon from `iconFor`, by bundle id.
    std::map<std::string, std::optional<Image>> icons_;
    /// The board was built in the tree being built.
    bool boardBuilt_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestrune
