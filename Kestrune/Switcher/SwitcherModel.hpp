#pragma once

// The switcher's one observable model: what its views draw (the snapshot,
// the query and its ranking, the cursor and the card selection, jump mode,
// the card's size, drag feedback, desktop renaming), the tables the rebuild
// derives from each snapshot, and the callbacks through which the views ask
// the controller to act. Writing a published property (a setter here) is
// announced to the `willChange` observers before the value is stored, so an
// observer reads the old one, and then runs the property's change rule; the
// plain fields change silently.
// An unset callback skips its action or answers its neutral value.
//
// Keys, typing, ranking and the cursor: SwitcherModel+Keys and +Rank; the
// two snapshot loads: +Load; reorders by drag: +Reorder; desktop renaming:
// +Names; the card's size settings: +CardSize. Main thread.

#include "Kestrune/InfiniteCanvasView/InfiniteCanvasCameraModel.hpp"
#include "Kestrune/Groups/WindowGroupMenuActions.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/MenuBar/StripOrderMenuState.hpp"
#include "Kestrune/Minimap/StripReorderPreview.hpp"
#include "Kestrune/Minimap/WindowRuleState.hpp"
#include "Kestrune/Switcher/SwitcherDesktopTarget.hpp"
#include "Kestrune/Switcher/SwitcherItemID.hpp"
#include "Kestrune/Switcher/SwitcherKey.hpp"
#include "Kestrune/Switcher/SwitcherPresentation.hpp"
#include "Kestrune/Switcher/SwitcherReorder.hpp"
#include "Kestrune/Switcher/SwitcherStripModels.hpp"
#include "Kestrune/Switcher/SwitcherTarget.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Views/ObservableModel.hpp"
#include "Kestrune/WindowActions/RuleOverrideCommand.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Strip/StripSelection.hpp"
#include "KestruneRules/Switcher/SwitcherCardSizing.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"
#include "KestruneRules/Switcher/SwitcherSelection.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
struct SwitcherCallbacks;

class SwitcherModel final : public ObservableModel {
public:
    using WindowIDs = std::vector<WindowNumber>;
    /// The most characters the query holds; typing and pasting stop there.
    static constexpr std::int64_t queryCapacity = 256;
    /// The most characters a desktop name's draft holds.
    static constexpr std::int64_t nameCapacity = 256;

    /// Without a process context the search is fuzzy, nothing is logged and
    /// there is no pasteboard and no configuration to write. `owner` answers
    /// the desktop names; it outlives the model (the controller holds it).
    explicit SwitcherModel(ProcessContext* context = nullptr, const SwitcherCallbacks* owner = nullptr)
        : context_(context), owner_(owner) {}

    // Published, in the order of the model's fields.
    const SwitcherSnapshot& snapshot() const { return snapshot_; }
    void setSnapshot(SwitcherSnapshot snapshot) { announceAndStore(snapshot_, std::move(snapshot)); }
    const std::map<WindowNumber, WindowGroups::Member>& groupPresentation() const { return groupPresentation_; }
    /// Stored only when it differs.
    void setGroupPresentation(std::map<WindowNumber, WindowGroups::Member> members) {
        if (members != groupPresentation_) announceAndStore(groupPresentation_, std::move(members));
    }
    SwitcherPresentation presentation() const { return presentation_; }
    void setPresentation(SwitcherPresentation presentation) { announceAndStore(presentation_, presentation); }
    const std::string& query() const { return query_; }
    void setQuery(std::string query) { announceAndStore(query_, std::move(query)); }
    const std::set<SwitcherItemID>& highlighted() const { return highlighted_; }
    void setHighlighted(std::set<SwitcherItemID> items) { announceAndStore(highlighted_, std::move(items)); }
    const std::optional<SwitcherItemID>& selectedID() const { return selectedID_; }
    /// A new item tells `onJumpContextChanged`.
    void setSelectedID(std::optional<SwitcherItemID> item);
    SwitcherJump::Mode mode() const { return mode_; }
    const std::string& jumpPrefix() const { return jumpPrefix_; }
    void setJumpPrefix(std::string prefix) { announceAndStore(jumpPrefix_, std::move(prefix)); }
    const std::set<WindowNumber>& jumpMatches() const { return jumpMatches_; }
    void setJumpMatches(std::set<WindowNumber> matches) { announceAndStore(jumpMatches_, std::move(matches)); }
    const std::string& jumpStatus() const { return jumpStatus_; }
    void setJumpStatus(std::string status) { announceAndStore(jumpStatus_, std::move(status)); }
    const std::string& jumpAvailability() const { return jumpAvailability_; }
    void setJumpAvailability(std::string note) { announceAndStore(jumpAvailability_, std::move(note)); }
    const std::optional<WindowNumber>& hoveredJumpID() const { return hoveredJumpID_; }
    void setHoveredJumpID(std::optional<WindowNumber> window) { announceAndStore(hoveredJumpID_, window); }
    const std::map<WindowNumber, std::string>& jumpLabels() const { return jumpLabels_; }
    void setJumpLabels(std::map<WindowNumber, std::string> labels) { announceAndStore(jumpLabels_, std::move(labels)); }
    SwitcherJumpKeycapStyleToken jumpKeycapStyle() const { return jumpKeycapStyle_; }
    void setJumpKeycapStyle(SwitcherJumpKeycapStyleToken style) { announceAndStore(jumpKeycapStyle_, style); }
    std::int64_t matchCount() const { return matchCount_; }
    void setMatchCount(std::int64_t count) { announceAndStore(matchCount_, count); }
    const StripSelection& selection() const { return selection_; }
    void setSelection(StripSelection selection) { announceAndStore(selection_, std::move(selection)); }
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width) { announceAndStore(maxWidth_, width); }
    double maxHeight() const { return maxHeight_; }
    void setMaxHeight(double height) { announceAndStore(maxHeight_, height); }
    bool fullHeight() const { return fullHeight_; }
    void setFullHeight(bool full) { announceAndStore(fullHeight_, full); }
    const std::optional<SwitcherCardSizing::Preset>& sizePreset() const { return sizePreset_; }
    void setSizePreset(std::optional<SwitcherCardSizing::Preset> preset) { announceAndStore(sizePreset_, preset); }
    bool sizeHover() const { return sizeHover_; }
    void setSizeHover(bool hover) { announceAndStore(sizeHover_, hover); }
    const std::optional<StripReorderPreview>& stripDrag() const { return stripDrag_; }
    /// A preview going to none ends the press's drag and tells `onDragEnded`.
    void setStripDrag(std::optional<StripReorderPreview> drag);
    const std::optional<WindowNumber>& draggingID() const { return draggingID_; }
    /// A window going to none ends the press's drag and tells `onDragEnded`.
    void setDraggingWindow(std::optional<WindowNumber> window);
    const std::optional<WindowNumber>& dropBeforeID() const { return dropBeforeID_; }
    void setDropBeforeID(std::optional<WindowNumber> window) { announceAndStore(dropBeforeID_, window); }
    const std::optional<SpaceId>& dropTargetSpaceID() const { return dropTargetSpaceID_; }
    void setDropTargetSpaceID(std::optional<SpaceId> space) { announceAndStore(dropTargetSpaceID_, space); }
    const std::optional<SpaceId>& editingSpaceID() const { return editingSpaceID_; }
    void setEditingSpaceID(std::optional<SpaceId> space) { announceAndStore(editingSpaceID_, space); }
    const std::string& nameDraft() const { return nameDraft_; }
    void setNameDraft(std::string draft) { announceAndStore(nameDraft_, std::move(draft)); }
    /// The search or name field has the keyboard and its whole text is selected.
    bool fieldSelected() const { return fieldSelected_; }
    void setFieldSelected(bool selected) { announceAndStore(fieldSelected_, selected); }
    /// Display UUIDs whose minimap shows.
    const std::set<std::string>& shownMinimapDisplays() const { return shownMinimapDisplays_; }
    void setShownMinimapDisplays(std::set<std::string> uuids) { announceAndStore(shownMinimapDisplays_, std::move(uuids)); }

    // Plain fields.
    std::map<WindowNumber, WindowGroups::Location> groupLocations;
    InfiniteCanvasCameraModel camera;
    std::optional<std::string> canvasDisplayUUID;
    std::function<void()> onJumpContextChanged;
    /// The search cursor, kept through jump mode.
    std::optional<SwitcherItemID> searchCursor;
    std::function<void(SwitcherJump::Mode)> onSelectMode;
    std::function<void(WindowNumber)> onJumpClick;
    /// Device-independent flag bits held at the last mouse-down.
    std::uint64_t mouseDownModifiers = 0;
    /// A drag ended during the current press: its mouse-up is no click.
    bool dragEndedForPress = false;
    std::function<void(const StripSelection&)> onSelectionChanged;
    SwitcherCardSizing::Insets safeInsets;
    /// Wins over the resize cursors while set.
    std::optional<CursorKind> hoverCursor;
    Size panelSize;
    /// Only floating windows are listed: no desktop targets, no closable desktops.
    bool floatsOnly = false;
    std::vector<SwitcherTarget> targets;
    /// The first target of each window.
    std::map<WindowNumber, SwitcherTarget> byID;
    std::vector<SwitcherDesktopTarget> desktopTargets;
    std::map<SpaceId, SwitcherDesktopTarget> desktopByID;
    /// The items the cursor visits, in order.
    std::vector<SwitcherItemID> navigable;
    std::int64_t selIndex = 0;
    std::set<SpaceId> reorderableSpaces;
    /// Desktops without lanes have no entry.
    std::map<SpaceId, std::vector<SwitcherLane>> lanes;
    std::map<WindowNumber, std::int64_t> previewLaneRows;
    std::set<WindowNumber> draggableWindowIDs;
    /// Floating windows and the program's own.
    std::set<WindowNumber> floatingIDs;
    std::set<SpaceId> closableSpaces;
    std::function<void()> onDragEnded;

    // The action callbacks.
    std::function<void(const SwitcherTarget&)> onCommit;
    std::function<void(const SwitcherDesktopTarget&)> onCommitDesktop;
    std::function<void()> onCancel;
    std::function<void(const SwitcherReorder&)> onReorder;
    /// The flag: from dragging a strip (else a one-row step of its menu).
    std::function<bool(const StripReorderRequest&, bool)> onStripReorder;
    std::function<bool(const StripReorderRequest&, bool)> canStripReorder;
    /// Display UUID, Space, window, destination and its index among the strip's tiled windows.
    std::function<bool(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&, std::int64_t)>
        onLaneDrop;
    /// Unset: every drop is allowed.
    std::function<LaneDropAdmission(const std::string&, SpaceId, WindowNumber, const LaneLayout::Destination&,
                                    std::int64_t)>
        laneDropAdmission;
    std::function<void(SpaceId, const std::string&)> onRenameDesktop;
    std::function<void(SpaceId)> onClearDesktopName;
    std::function<void(SpaceId)> onSuggestName;
    std::function<void(const std::string&, SpaceId)> onCloseAllWindows;
    std::function<void(WindowNumber)> onToggleFloat;
    std::function<void(const RuleOverrideCommand&)> onOverride;
    std::function<std::optional<StripMenuState>(WindowNumber)> stripMenu;
    std::function<std::optional<StripOrderMenuState>(WindowNumber)> stripOrder;
    std::function<std::optional<StripCenteringMenuState>(WindowNumber)> stripCentering;
    /// The window's bundle identifier and title.
    std::function<WindowRuleState(const std::string&, const std::string&)> ruleState;
    std::function<void()> onEditRules;
    std::function<void(WindowNumber)> onCloseWindow;
    std::function<void(WindowNumber)> onQuitApp;
    std::function<void(WindowNumber)> onSendToScratchpad;
    std::function<bool(WindowNumber)> canSendToScratchpad;
    std::function<void(WindowNumber)> onMinimizeWindow;
    std::function<void(WindowNumber)> onSnoozeWindow;
    std::function<std::optional<WindowGroupMenuActions>()> groupMenuActions;
    std::function<bool(WindowNumber)> canGroupSelectedVerticalSplit;
    std::function<void(WindowNumber)> onGroupSelectedVerticalSplit;
    /// The window and the display offset it goes to.
    std::function<void(WindowNumber, std::int64_t)> onSend;
    std::function<void()> onHideWindowPreview;
    std::function<void()> onCanvasRefused;
    /// The windows, the Space and the order it should get; true when done.
    std::function<bool(const WindowIDs&, SpaceId, const WindowIDs&)> onSendToDesktopBatch;
    std::function<bool(const WindowIDs&)> sendSplitsGroup;
    /// The order with the members moved before the window (none: to the end).
    std::function<WindowIDs(const WindowIDs&, const WindowIDs&, std::optional<WindowNumber>)> blockOrder;
    std::function<std::optional<GroupID>(WindowNumber)> windowGroup;
    std::function<void(const std::string&, WindowNumber, const LaneLayout::Destination&, std::int64_t)> onLaneRefused;
    /// The pointer entered (true) or left a window card.
    std::function<void(const SwitcherWindow&, bool)> onWindowHover;

    // The card selection, the drags and the tables.
    std::optional<SwitcherTarget> target(WindowNumber window) const;
    enum class SelectKind { only, toggle, extend };
    /// A click on a card; a window listed on a full-screen desktop is not selectable.
    void selectWindow(WindowNumber window, SelectKind kind, const WindowIDs& order);
    /// Toggles each id in turn, so the last is the anchor.
    void replaceSelection(const WindowIDs& windows);
    /// Nothing when already empty.
    void clearSelection();
    bool isDragging() const { return draggingID_.has_value() || stripDrag_.has_value(); }
    /// 1 with cards; the camera's scale on the canvas.
    double contentScale() const;
    /// The application name and the title of a window, the label of a desktop; none for an unknown item.
    std::vector<std::string> searchFields(const SwitcherItemID& item) const;
    bool isOnCurrentDesktop(const SwitcherItemID& item) const;
    /// Every desktop's windows then its minimized ones, monitor by monitor; no unplaced windows.
    WindowIDs allWindows() const;
    /// The selection in that order when it holds the window, else the window alone.
    WindowIDs actionTargets(WindowNumber window) const;

    // Keys, the query and the cursor (SwitcherModel+Keys, +Rank).
    void handleKey(const SwitcherKey& key);
    /// Line breaks are dropped; at most `queryCapacity` characters are kept.
    void insertQueryText(const std::string& text);
    void deleteQueryBackward();
    void clearQuery();
    void moveSelection(std::int64_t step);
    void rank(SwitcherSelection::Policy policy);
    /// Jump mode keeps the search cursor and gives it back.
    void setMode(SwitcherJump::Mode mode);
    /// Without committing; nothing for an unknown window.
    void moveCursor(WindowNumber window);
    /// A click on a window's card: selects and commits it (`onCommit`); in
    /// jump mode a jump click; nothing for one not listed.
    void clickSelectWindow(WindowNumber window);
    /// A click on a desktop: selects and commits it (`onCommitDesktop`); nothing for one not listed.
    void clickSelectDesktop(SpaceId space);
    /// Commits the cursor's item; a strip-drag preview only ends.
    void commitSelection();
    /// Off the canvas, or for a window not listed or the program's own, true;
    /// else whether the window server still gives the window to its
    /// application (a refusal is logged and told `onCanvasRefused`).
    bool canvasTargetStillResolves(WindowNumber window);

    // Reorders by drag (SwitcherModel+Reorder).
    /// A drop on the same desktop, before `before` (none: at the end).
    void reorderWindow(WindowNumber window, const std::string& displayUUID, SpaceId space,
                       std::optional<WindowNumber> before);
    /// A drop on another desktop, before `before` of it (none: at the end).
    void sendWindow(WindowNumber window, SpaceId toDesktop, std::optional<WindowNumber> before);
    /// The `windows` of the first desktop with that id; empty for none.
    WindowIDs windowIDs(SpaceId desktop) const;

    // Desktop renaming (SwitcherModel+Names).
    void beginRename(SpaceId space, const std::optional<std::string>& currentName);
    /// A desktop name's keys while one is edited.
    void handleNameKey(const SwitcherKey& key);
    /// Reports the draft as typed; shows it trimmed.
    void commitRename();
    /// Reports nothing.
    void cancelRename();
    /// The first desktop of that id; nothing when there is none.
    void setCustomName(std::optional<std::string> name, SpaceId space);
    /// Every ordinary desktop's name, AI flag and summary read again from the owner.
    void refreshDesktopNames();

    // The card's size settings (SwitcherModel+CardSize).
    static constexpr Size cardFloor{560, 320};
    static SwitcherCardSizing::PresetSizes cardPresetSizes();
    SwitcherCardSizing::Caps cardSizeLimits() const { return {maxWidth_, maxHeight_, fullHeight_}; }
    /// Width, then height, then the full-height switch; nothing is written.
    void setCardSizeLimits(bool fullHeight, double maxWidth, double maxHeight);
    void applySizePreset(SwitcherCardSizing::Preset preset, Size available);
    /// The three values to the configuration; an unchanged one writes nothing.
    void persistCardSizeLimits();

    // The two loads of a snapshot (SwitcherModel+Load).
    /// Targets, desktops and a fresh query and cursor (preferring the current desktop).
    void loadSnapshot(SwitcherSnapshot snapshot);
    /// Targets only; the query and the cursor stay.
    void reloadTargets(SwitcherSnapshot snapshot);

private:
    void storeTargets(SwitcherSnapshot snapshot);
    void abandonDrag();
    /// The text without its line-break characters.
    static std::string withoutLineBreaks(const std::string& text);
    /// `text` with as much of `addition` as fits in `capacity` characters.
    static std::string appendCapped(std::string text, const std::string& addition, std::int64_t capacity);
    void appendNameText(const std::string& text);
    /// With `desktopByID` the first of equal ids wins.
    void rebuildDesktopTables();
    /// `targets` and `byID`; a reorder lets a later target of a number replace an earlier one.
    void rebuildWindowTargets(bool laterWins);

    ProcessContext* context_;
    const SwitcherCallbacks* owner_;

    SwitcherSnapshot snapshot_;
    std::map<WindowNumber, WindowGroups::Member> groupPresentation_;
    SwitcherPresentation presentation_ = SwitcherPresentation::card;
    std::string query_;
    std::set<SwitcherItemID> highlighted_;
    std::optional<SwitcherItemID> selectedID_;
    SwitcherJump::Mode mode_ = SwitcherJump::Mode::search;
    std::string jumpPrefix_;
    std::set<WindowNumber> jumpMatches_;
    std::string jumpStatus_;
    std::string jumpAvailability_;
    std::optional<WindowNumber> hoveredJumpID_;
    std::map<WindowNumber, std::string> jumpLabels_;
    SwitcherJumpKeycapStyleToken jumpKeycapStyle_ = SwitcherJumpKeycapStyleToken::neutral;
    std::int64_t matchCount_ = 0;
    StripSelection selection_;
    double maxWidth_ = 960;
    double maxHeight_ = 720;
    bool fullHeight_ = false;
    std::optional<SwitcherCardSizing::Preset> sizePreset_ = SwitcherCardSizing::Preset::large;
    bool sizeHover_ = false;
    std::optional<StripReorderPreview> stripDrag_;
    std::optional<WindowNumber> draggingID_;
    std::optional<WindowNumber> dropBeforeID_;
    std::optional<SpaceId> dropTargetSpaceID_;
    std::optional<SpaceId> editingSpaceID_;
    std::string nameDraft_;
    bool fieldSelected_ = false;
    std::set<std::string> shownMinimapDisplays_;
};

}  // namespace kestrune
