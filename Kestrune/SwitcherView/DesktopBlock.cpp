/*
 * Lays out one desktop: header, rows of window cards, and the markers of a drag on top. body first
 * opens a new round in the shared state's caches, then builds the cards through one local function
 * for each kind of row, and last wraps them in the drop highlight and the canvas track. Rows come
 * from the model's strips, or from previewLaneRows when the desktop has none. Handlers and watches
 * hold a shared copy of the block, and they look at the live model when they run.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"

#include "Kestrune/InfiniteCanvasView/InfiniteCanvasTrack.hpp"
#include "Kestrune/MenuBar/StripCenteringCue.hpp"
#include "Kestrune/Overlays/LaneCreationPreview.hpp"
#include "Kestrune/SwitcherView/SwitcherText.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace kestrune {
namespace {

/// A strip's band: white 0.10 at half opacity, radius 8.
ViewShape blockBand() {
    ViewShape band = switcherRounded(8);
    band.fill = withOpacity(UX::white10, 0.5);
    return band;
}

// Lives as long as the program, so lanes can return a reference even for a desktop that has no
// strips.
const std::vector<SwitcherLane> noLanes;

}  // namespace

// A custom name that normalizes to nothing falls back to the label, so a name of that kind never
// leaves the pill empty.
std::string DesktopBlock::displayName() const {
    if (customName)
        if (auto shown = DesktopLabel::normalized(*customName)) return *shown;
    return label;
}

std::string DesktopBlock::stripSpaceName() const { return SwitcherSpaces::strip(spaceID, label); }

std::string DesktopBlock::scope(DisplayId monitor) const { return SwitcherSpaces::block(spaceID, monitor); }

// The reference points into the model's own map: it must not be held past a change to model.lanes.
const std::vector<SwitcherLane>& DesktopBlock::lanes() const {
    if (!spaceID) return noLanes;
    const auto found = model.lanes.find(*spaceID);
    return found == model.lanes.end() ? noLanes : found->second;
}

// Puts the windows row after row, as DesktopPreviewBoard groups them by previewLaneRows; a window
// without an entry is passed on as having no row.
std::vector<WindowNumber> DesktopBlock::orderedWindows() const {
    std::vector<WindowNumber> ids;
    ids.reserve(windows.size());
    for (const SwitcherWindow& window : windows) ids.push_back(window.windowID);
    std::vector<WindowNumber> ordered;
    ordered.reserve(ids.size());
    for (const auto& row : DesktopPreviewBoard::rows(ids, [&](WindowNumber id) -> std::optional<std::int64_t> {
             const auto found = model.previewLaneRows.find(id);
             if (found == model.previewLaneRows.end()) return std::nullopt;
             return found->second;
         }))
        ordered.insert(ordered.end(), row.begin(), row.end());
    return ordered;
}

// Needs a space, so a caller that gets true may dereference spaceID.
bool DesktopBlock::isDropTarget() const { return dragActive && spaceID && model.dropTargetSpaceID() == spaceID; }

// Outside search mode a highlighted window is no hit. Floating and minimized windows count too, so
// the plate also appears for a match that is shown only as a chip.
bool DesktopBlock::searchHit() const {
    if (model.mode() != SwitcherJump::Mode::search) return false;
    for (const auto* list : {&windows, &floating, &minimized})
        for (const SwitcherWindow& window : *list)
            if (model.highlighted().contains(SwitcherItemID::window(window.windowID))) return true;
    return false;
}

std::variant<ToScaleStrip, ToScaleColumn> DesktopBlock::cardLayout() const {
    // Tested first: a vertical block uses the column whatever the presentation.
    if (vertical) return ToScaleColumn{8, 240, 36};
    if (model.presentation() == SwitcherPresentation::canvas) return ToScaleStrip{8, 8, 96, 96, 0.16};
    return ToScaleStrip{8, 8, 56, 96, std::numeric_limits<double>::infinity()};
}

// Names are collected for all windows found, but tiles only for those with a measured frame. With
// three windows of which two have been laid out, there are three names and two tiles.
GroupChrome DesktopBlock::groupChrome() const {
    GroupChrome chrome;
    const std::vector<WindowNumber> ordered = orderedWindows();
    for (WindowNumber window : ordered) {
        const auto named = std::find_if(windows.begin(), windows.end(),
                                        [&](const SwitcherWindow& shown) { return shown.windowID == window; });
        // The first name of a repeated id stays.
        if (named != windows.end()) chrome.names.emplace(window, named->title.empty() ? named->appName : named->title);
        if (!state) continue;
        const auto frame = state->groupTileFrames.find(window);
        if (frame == state->groupTileFrames.end()) continue;
        GroupLinkLayout::Tile tile;
        tile.id = window;
        tile.frame = frame->second;
        // Member and location are separate lookups, and either may be missing; the tile is added
        // all the same.
        if (const auto member = model.groupPresentation().find(window); member != model.groupPresentation().end())
            tile.member = member->second;
        if (const auto location = model.groupLocations.find(window); location != model.groupLocations.end())
            tile.location = location->second;
        chrome.tiles.push_back(std::move(tile));
    }
    chrome.vertical = vertical;
    chrome.identifierPrefix = "switcher";
    // No split controls while a card or a strip is on the move.
    chrome.controlsEnabled = !model.draggingID() && !model.stripDrag();
    SwitcherModel* m = &model;
    // The actions are fetched at the click rather than now, so the chrome uses the ones in force
    // then. Both the provider and the action it returns may be missing.
    chrome.onSplit = [m](const WindowGroups::Boundary& boundary) {
        if (!m->groupMenuActions) return;
        const auto actions = m->groupMenuActions();
        if (actions && actions->onSplit) actions->onSplit(boundary);
    };
    return chrome;
}

namespace {

/// The lane ids of a block's strips, or their window lists, as one watched text.
std::string blockStripsText(const std::vector<SwitcherLane>& lanes, bool members) {
    // Strips a with windows 1 and 2 and b with 3 give "a,1,2;b,3;" with members and "a;b;"
    // without. The order is part of the text, so a mere reordering changes it as well.
    std::string text;
    for (const SwitcherLane& lane : lanes) {
        text += lane.id;
        if (members)
            for (WindowNumber window : lane.windowIDs) text += "," + std::to_string(window);
        text += ";";
    }
    return text;
}

}  // namespace

ViewNode DesktopBlock::body(const std::string& id, DisplayId monitor) const {
    const bool canvas = model.presentation() == SwitcherPresentation::canvas;
    const bool jumping = model.mode() == SwitcherJump::Mode::jump;
    const bool hit = searchHit();
    const std::string blockScope = scope(monitor);
    // A search hit puts 8 of padding on each side, so the cards get 16 less: a width of 400 leaves
    // 384. The floor of 1 keeps the layouts from a zero or negative width.
    const double rowWidth = std::max(1.0, width - (hit ? 16 : 0));
    const auto layout = cardLayout();
    // The cards' callbacks share one copy of the block: a copy each would grow
    // with the square of a desktop's windows.
    const auto self = std::make_shared<const DesktopBlock>(*this);
    // The cards' handlers call the block of the latest build: a card kept from
    // an earlier one acts as one built now.
    const auto latest = state ? state->latest : std::make_shared<DesktopBlockLatest>();
    // Refilled on every build, so a handler that holds the same latest object reaches this copy.
    // Without state the holder is new each time and serves this build alone.
    latest->block = self;
    if (state) {
        // All three have to start before the first card and before keptHeader below; later on,
        // they would treat what this build has already used as left over from the last one.
        state->looks.startBuild();
        state->cards.startBuild();
        state->header.startBuild();
    }

    // One row of cards, each built at the frame its layout gives it and
    // placed there; the row as large as the layout needs.
    const auto row = [&](const std::vector<const SwitcherWindow*>& shown) {
        std::vector<PxSize> sizes;
        sizes.reserve(shown.size());
        // A size of 0 or not finite lays out at the floor.
        for (const SwitcherWindow* window : shown) sizes.push_back(PxSize{window->width, window->height});
        ViewNode arranged;
        arranged.kind = ViewNode::Kind::zstack;
        arranged.alignment = ViewNode::Alignment::topLeading;
        std::visit(
            [&](const auto& rule) {
                // The size is asked for first and the cards are then placed in a rectangle of
                // exactly that size at the origin, so the frames are relative to the row.
                const Size size = rule.sizeThatFits(rowWidth, sizes);
                arranged.fixedWidth = size.width;
                arranged.fixedHeight = size.height;
                const std::vector<Rect> frames = rule.place(Rect{{0, 0}, size}, sizes);
                arranged.children.reserve(std::min(frames.size(), shown.size()));
                // Bounded by both lists, so a layout that returns fewer frames than windows leaves
                // the rest out instead of reading past the end.
                for (std::size_t i = 0; i < frames.size() && i < shown.size(); ++i) {
                    // The card is told its size when it is built, and gets its position only
                    // afterwards.
                    ViewNode placed = card(latest, *shown[i], blockScope, frames[i].size);
                    placed.placedAt = frames[i];
                    arranged.children.push_back(std::move(placed));
                }
            },
            layout);
        return arranged;
    };

    ViewNode strips;
    strips.id = id + "-rows";
    strips.kind = ViewNode::Kind::vstack;
    strips.alignment = ViewNode::Alignment::topLeading;
    strips.spacing = 3;
    strips.fillsWidth = true;
    // The rows under the group chrome, in the block's strip space.
    ViewNode layer;
    layer.id = id + "-strips";
    layer.kind = ViewNode::Kind::zstack;
    layer.alignment = ViewNode::Alignment::topLeading;
    layer.fillsWidth = true;
    // The frames that state records for cards and strips have to be read in one common space for
    // the marker and the caret to land on them; this layer, which holds all of these, carries it.
    layer.coordinateSpace = stripSpaceName();
    SelfCardFrameKey::report(layer, blockScope);

    // In jump mode floating and minimized windows get cards like the others, in one row above the
    // strips. In search mode header shows them as chips.
    if (jumping && (!floating.empty() || !minimized.empty())) {
        std::vector<const SwitcherWindow*> extra;
        for (const auto* list : {&floating, &minimized})
            for (const SwitcherWindow& window : *list) extra.push_back(&window);
        strips.children.push_back(row(extra));
    }
    const std::vector<SwitcherLane>& strip = lanes();
    const std::optional<MinimapLanes::Preview> gap = dragActive && holdsDraggedWindow() ? lanePreviewGap() : std::nullopt;
    // The gap's row and height as plain values: none opens before no row.
    const std::int64_t gapRow = gap ? gap->beforeRow : -1;
    const double gapHeight = gap ? gap->height : 0;
    if (!strip.empty()) {
        // A row a strip, the windows of none and the extra row: none is moved as they come.
        strips.children.reserve(strips.children.size() + strip.size() + 1);
        // Takes in all ids the strips name, with or without a window; what is not in it at the end
        // belongs to the loose row.
        std::set<WindowNumber> inStrips;
        for (std::size_t i = 0; i < strip.size(); ++i) {
            const SwitcherLane& lane = strip[i];
            inStrips.insert(lane.windowIDs.begin(), lane.windowIDs.end());
            // Its cards in `windows` order; an id of no window draws nothing.
            std::vector<const SwitcherWindow*> shown;
            for (const SwitcherWindow& window : windows)
                if (std::find(lane.windowIDs.begin(), lane.windowIDs.end(), window.windowID) != lane.windowIDs.end())
                    shown.push_back(&window);
            ViewNode laneRow;
            laneRow.id = id + "-strip-" + lane.id;
            laneRow.kind = ViewNode::Kind::zstack;
            laneRow.alignment = ViewNode::Alignment::topLeading;
            laneRow.fillsWidth = true;
            // The strips make room for a new strip's gap above the one it opens before.
            const double room = gapRow == static_cast<std::int64_t>(i) ? gapHeight : 0;
            // The room goes above the band as top padding. With a gap before row 1, that row alone
            // is padded and the later ones move down with it.
            laneRow.padding = {2 + room, 0, 2, 0};
            // A strip without cards keeps 24 so that it stays visible; the room is added on top,
            // or the gap would eat into it.
            if (shown.empty()) laneRow.minHeight = 24 + room;
            ViewNode back;
            back.kind = ViewNode::Kind::zstack;
            back.fillsWidth = true;
            back.fillsHeight = true;
            back.backgrounds = {blockBand()};
            back.clipShape = blockBand();
            // The band lies under the cards and is only decoration, so clicks pass through it.
            back.allowsHitTesting = false;
            ViewNode cue = StripCenteringCue{lane.name, lane.effectiveCentering, lane.centeringOverride.has_value()}
                               .build(laneRow.id + "-cue", false);
            back.children.push_back(std::move(cue));
            ViewNode cards = row(shown);
            // The band and cue under the cards, as large as the row.
            ViewNode stack;
            stack.kind = ViewNode::Kind::zstack;
            stack.alignment = ViewNode::Alignment::topLeading;
            stack.fillsWidth = true;
            // The order is the stacking: the band first, the cards over it.
            stack.children.push_back(std::move(back));
            stack.children.push_back(std::move(cards));
            laneRow.children.push_back(std::move(stack));
            // Reported with the strip's index, under the scope of this block and monitor, so the
            // same desktop shown elsewhere is kept apart.
            LaneFrameKey::report(laneRow, blockScope, static_cast<std::int64_t>(i));
            // The strip being reordered follows the pointer, dimmed, over the others.
            laneRow.offsetY = stripDragOffset(lane.id);
            if (model.stripDrag() && model.stripDrag()->request.source == lane.id) {
                laneRow.opacity = 0.85;
                laneRow.zIndex = 2;
            }
            strips.children.push_back(std::move(laneRow));
        }
        // Windows that no strip names still get a row, after the strips, so none of the desktop's
        // windows goes missing.
        std::vector<const SwitcherWindow*> loose;
        for (const SwitcherWindow& window : windows)
            if (!inStrips.contains(window.windowID)) loose.push_back(&window);
        if (!loose.empty()) {
            ViewNode extra = row(loose);
            extra.id = id + "-strip-none";
            strips.children.push_back(std::move(extra));
        }
        // A gap after the last strip matches no index in the loop: with three strips its row is 3.
        // The room then goes under the whole stack.
        if (gap && gapRow >= static_cast<std::int64_t>(strip.size())) strips.padding.bottom += gapHeight;
    } else {
        // With no strips known, the rows come from previewLaneRows alone. They are not reported as
        // strips and take part in no reorder.
        std::vector<WindowNumber> ids;
        for (const SwitcherWindow& window : windows) ids.push_back(window.windowID);
        const auto rowOf = [&](WindowNumber window) -> std::optional<std::int64_t> {
            const auto found = model.previewLaneRows.find(window);
            if (found == model.previewLaneRows.end()) return std::nullopt;
            return found->second;
        };
        const auto rows = DesktopPreviewBoard::rows(ids, rowOf);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<const SwitcherWindow*> shown;
            for (WindowNumber window : rows[r])
                for (const SwitcherWindow& candidate : windows)
                    if (candidate.windowID == window) {
                        shown.push_back(&candidate);
                        // Stops at the first match, so an id that occurs twice in windows is drawn
                        // once for each place it has in the row.
                        break;
                    }
            ViewNode cards = row(shown);
            cards.id = id + "-row-" + std::to_string(r);
            // A band only with two rows or more, behind rows whose first window has a row.
            if (rows.size() >= 2 && !rows[r].empty() && rowOf(rows[r].front())) cards.backgrounds = {blockBand()};
            strips.children.push_back(std::move(cards));
        }
    }

    layer.children.push_back(std::move(strips));
    // While a card is dragged here: the new strip's cue at its gap, the drop marker.
    if (gap) {
        ViewNode cue = LaneCreationCue::build(id + "-lane-cue", std::max(1.0, rowWidth), accent.current());
        // Uses the gap's own y and height, the same numbers the strips made room with, so the cue
        // fills the opening exactly.
        cue.placedAt = Rect{0, gap->minY, std::max(1.0, rowWidth), gapHeight};
        cue.zIndex = 3;
        layer.children.push_back(std::move(cue));
    }
    // Two questions: whether a marker is due, and whether there is a frame to put it at. A marker
    // without a measured card or strip is left out.
    if (showsDropMarker())
        if (const auto marker = dropMarkerRect()) {
            ViewNode bar;
            bar.id = id + "-drop-marker";
            bar.kind = ViewNode::Kind::box;
            bar.placedAt = *marker;
            bar.allowsHitTesting = false;
            bar.zIndex = 3;
            ViewShape capsule;
            capsule.kind = ShapeKind::capsule;
            capsule.fill = accent.current();
            bar.backgrounds = {capsule};
            layer.children.push_back(std::move(bar));
        }
    if (auto caret = stripCaret(id)) layer.children.push_back(std::move(*caret));
    // Over the cards, where the last layout placed them; laid into the strips
    // themselves, as a layer of its own would take the cards' clicks.
    if (state && !state->groupTileFrames.empty() &&
        std::any_of(windows.begin(), windows.end(), [&](const SwitcherWindow& window) {
            return model.groupPresentation().contains(window.windowID);
        })) {
        // The tile frames stem from an earlier layout, so a block built for the first time has no
        // outlines yet.
        ViewNode outlines = groupChrome().body();
        for (ViewNode& part : outlines.children) {
            // Above the marker and the lane cue, which are at 3, and the strip being moved, which
            // is at 2.
            part.zIndex = 4;
            layer.children.push_back(std::move(part));
        }
    }
    // The callback looks at the state again and stops if a gesture is under way. Otherwise a strip
    // reorder is cancelled if one has a snapshot, and a dragged card is let go only if it is this
    // block's.
    layer.watches.push_back({"draggingGesture", state && state->draggingGesture ? "1" : "", [self] {
                                  if (!self->state || self->state->draggingGesture) return;
                                  // The gesture ended without its release (cancelled): nothing is committed.
                                  if (self->state->stripDragSnapshot) self->cancelStripReorder();
                                  if (self->holdsDraggedWindow()) self->model.setDraggingWindow(std::nullopt);
                              }});
    // The end of any card drag, however it came about, is seen here and clears the frozen
    // geometry, so the next drag cannot start from old frames.
    layer.watches.push_back({"draggingID", model.draggingID() ? std::to_string(*model.draggingID()) : std::string(),
                              [self] {
                                  if (!self->model.draggingID()) self->resetLaneDrag();
                              }});
    // Clears only the snapshot: the model's preview is already gone when this applies.
    layer.watches.push_back({"stripDragSource", model.stripDrag() ? model.stripDrag()->request.source : std::string(),
                              [self] {
                                  if (!self->model.stripDrag() && self->state) self->state->stripDragSnapshot.reset();
                              }});
    // A strip added, removed or moved makes the snapshot's rows wrong, so a reorder under way is
    // given up.
    layer.watches.push_back({"stripIDs", blockStripsText(strip, false), [self] { self->cancelStripReorder(); }});
    layer.watches.push_back({"stripWindows", blockStripsText(strip, true), [self] {
                                  self->cancelStripReorder();
                                  // A card drag measured on frozen strips is dropped as well once
                                  // their members change, since its slots are counted in the old
                                  // lists. With no frozen strips the drag goes on.
                                  if (self->state && !self->state->frozenLanes.empty() && self->model.draggingID())
                                      self->model.setDraggingWindow(std::nullopt);
                              }});

    ViewNode area;
    area.id = id + "-strip-area";
    area.kind = ViewNode::Kind::zstack;
    area.alignment = ViewNode::Alignment::topLeading;
    area.fillsWidth = true;
    // Leaves an empty desktop some height instead of letting it collapse under its header; a block
    // without a space gets none.
    if (windows.empty() && spaceID) area.minHeight = 28;
    // The note needs all three lists empty, so a desktop with nothing but floating or minimized
    // windows does not claim to have none.
    if (canvas && spaceID && windows.empty() && floating.empty() && minimized.empty()) {
        ViewNode none = switcherLine("No windows observed", 12, FontWeight::regular,
                                  UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, osMajor)));
        none.id = id + "-none";
        area.children.push_back(std::move(none));
    }
    area.children.push_back(std::move(layer));

    ViewNode content;
    content.kind = ViewNode::Kind::vstack;
    content.alignment = ViewNode::Alignment::topLeading;
    content.spacing = 8;
    content.fillsWidth = true;
    // The header and the area at once: a node is 2 kB to move.
    content.children.reserve(2);
    // Asked once per build: the kept header answers only the first question after startBuild.
    content.children.push_back(keptHeader(id));
    content.children.push_back(std::move(area));
    if (hit) {
        // These 8 on each side are the 16 that rowWidth gave up at the top; the two have to change
        // together.
        content.padding = {8, 8, 8, 8};
        ViewShape plate = switcherRounded(10);
        plate.fill = UX::accent14.resolved(accent);
        ViewShape edge = switcherRounded(10);
        edge.stroke = UX::accent70.resolved(accent);
        edge.strokeWidth = 1;
        content.backgrounds = {plate};
        content.overlays = {edge};
    }

    ViewNode padded;
    padded.kind = ViewNode::Kind::vstack;
    padded.alignment = ViewNode::Alignment::topLeading;
    padded.fillsWidth = true;
    padded.padding = {0, 18, 0, 18};
    padded.children.push_back(std::move(content));

    ViewNode block;
    block.id = id;
    block.kind = ViewNode::Kind::zstack;
    block.alignment = ViewNode::Alignment::topLeading;
    block.fillsWidth = true;
    // The drop target fills its drop frame: its own frame grown by 6 above and below.
    if (isDropTarget())
        if (const auto frame = dropFrames.find(*spaceID); frame != dropFrames.end()) {
            ViewNode drop;
            drop.id = id + "-drop";
            drop.kind = ViewNode::Kind::box;
            drop.allowsHitTesting = false;
            // The y is relative to the block. With a growth of 6, a block 100 high has a drop
            // frame of 112, which runs from -6 to 106.
            drop.placedAt = Rect{0, -DesktopDropFrameKey::blockGrowth, frame->second.width(), frame->second.height()};
            ViewShape fill = switcherRounded(10);
            fill.fill = withOpacity(accent.current(), 0.26);
            drop.backgrounds = {fill};
            // Added before the content, so the tint lies behind the cards.
            block.children.push_back(std::move(drop));
        }
    block.children.push_back(std::move(padded));
    DesktopDropFrameKey::reportBlock(block, spaceID, isFullscreen);
    // Only on the canvas does a click on the block select its desktop, and only for a space that
    // is not fullscreen.
    if (canvas && !isFullscreen && spaceID) block.onTap = [self] { self->selectDesktop(); };
    InfiniteCanvasTrack track;
    track.active = canvas;
    track.spaceID = spaceID;
    track.name = displayName();
    track.isCurrent = isCurrent;
    // Counts all three lists, whether or not they are drawn as cards: 3 windows, 1 floating and 2
    // minimized give 6.
    track.windowCount = static_cast<std::int64_t>(windows.size() + floating.size() + minimized.size());
    // The block is moved into the track, so nothing may be added to it after this.
    return track.apply(std::move(block), accent);
}

}  // namespace kestrune
