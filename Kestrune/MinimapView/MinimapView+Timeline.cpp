/*
 * Builds the row of small app cells in the minimap's header and handles presses on them. When the
 * model has published app-icon slots, a cell stands for a slot, which may hold several windows;
 * otherwise a cell stands for one tile of the strip. Either way the cells are flattened across
 * lanes, MinimapIconRow::fit picks the run that is shown, dividers mark lane changes, and a badge
 * sums up what was left out. Presses either focus or select a window through the model's callbacks
 * or open a window menu, and handlers go through guarded, so they do nothing once the view is
 * gone.
 */
#include "Kestrune/MinimapView/MinimapOverflowBadge.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneRules/Minimap/MinimapIconRow.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <glib.h>

#include <algorithm>

namespace kestrune {

namespace {

// The 18-point tile sits in this 22-point cell with a margin of 2 on each side. The hit test in
// timelineSlot has these numbers written out, so a change here has to be carried over there.
constexpr double timelineSlotSide = 22;
constexpr double timelineGap = 4;

// An empty fill or stroke leaves that part of the shape unset, so one helper serves for plates,
// outlines and rings.
ViewShape timelineRect(double radius, std::optional<ViewColor> fill, std::optional<ViewColor> stroke = std::nullopt,
                       double width = 0, double opacity = 1) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    shape.opacity = opacity;
    return shape;
}

/// The first user-perceived character, upper-cased; "?" for an empty name.
std::string timelineInitial(const std::string& name) {
    // GLib's UTF-8 functions below require valid input, so the name is repaired before it is cut
    // or decoded.
    const std::string valid = Graphemes::validUTF8(name);
    const auto bounds = Graphemes::bounds(valid);
    // The second boundary is where the first character ends, so fewer than two boundaries means
    // there is no character to show.
    if (bounds.size() < 2) return "?";
    const std::string cluster = valid.substr(0, bounds[1]);
    // Only the first code point is upper-cased and the rest of the cluster is appended unchanged,
    // so combining marks survive: "e" followed by a combining acute becomes "E" followed by the
    // same accent.
    const gunichar first = g_utf8_get_char(cluster.c_str());
    const char* rest = g_utf8_next_char(cluster.c_str());
    // g_unichar_to_utf8 writes up to six bytes and no terminator, which is why the string is built
    // from the returned length.
    char upper[6] = {};
    const gint length = g_unichar_to_utf8(g_unichar_toupper(first), upper);
    return std::string(upper, static_cast<std::size_t>(length)) + rest;
}

// A 1-point line inside a frame 3 points wide. With the row's gap of 4 a divider adds 7 points to
// the row; iconTimeline relies on both the 3 and the 7 when it works out what fits.
ViewNode timelineDivider() {
    ViewNode line;
    line.kind = ViewNode::Kind::box;
    line.minWidth = 1;
    line.minHeight = 18;
    ViewShape capsule;
    capsule.kind = ShapeKind::capsule;
    capsule.fill = UX::white24;
    line.backgrounds = {capsule};
    ViewNode frame;
    frame.kind = ViewNode::Kind::zstack;
    frame.fixedWidth = 3;
    frame.fixedHeight = 18;
    frame.accessibility.hidden = true;
    frame.children.push_back(std::move(line));
    return frame;
}

/// The 18 × 18 tile of a cell: its background, the icon or its stand-in, the selection ring.
ViewNode timelineTile(ViewNode icon, bool focused, bool selected, bool active, ViewColor accent) {
    ViewNode tile;
    tile.kind = ViewNode::Kind::zstack;
    tile.fixedWidth = 18;
    tile.fixedHeight = 18;
    if (focused) {
        // The focused tile stays accent-coloured on a display that is not the active one, but both
        // of its layers are dimmed to 0.55.
        const double opacity = active ? 1.0 : 0.55;
        tile.backgrounds = {timelineRect(4, accent, std::nullopt, 0, opacity),
                            timelineRect(4, UX::white10Alt, std::nullopt, 0, opacity)};
    } else {
        tile.backgrounds = {timelineRect(4, UX::white10)};
        tile.overlays = {timelineRect(4, std::nullopt, UX::white14, 0.5)};
    }
    tile.children.push_back(std::move(icon));
    // The ring is added after the icon, 16 points inside the 18-point tile. On a focused tile it
    // is white, since an accent ring would not stand out from the accent fill.
    if (selected) {
        ViewNode ring;
        ring.kind = ViewNode::Kind::box;
        ring.minWidth = 16;
        ring.minHeight = 16;
        ring.overlays = {timelineRect(4, std::nullopt, focused ? UX::white : accent, 1.5)};
        tile.children.push_back(std::move(ring));
    }
    return tile;
}

}  // namespace

std::string MinimapView::timelineID(WindowNumber window) { return "minimap-timeline-" + std::to_string(window); }

void MinimapView::timelineClick(WindowNumber window) {
    // The modifiers are those stored at mouse-down, so letting go of a key before the button does
    // not change the outcome. Command is tested first and wins when Shift is held as well.
    const std::uint64_t modifiers = model.mouseDownModifiers;
    if (modifiers & modifierFlag::command) {
        if (model.onSelectBox) model.onSelectBox(window, SelectionIntent::toggle);
    } else if (modifiers & modifierFlag::shift) {
        if (model.onSelectBox) model.onSelectBox(window, SelectionIntent::extend);
    } else {
        // A plain click reports the focus before it replaces the selection; each callback is
        // optional and is checked on its own.
        if (model.onFocusWindow) model.onFocusWindow(window);
        if (model.onSelectBox) model.onSelectBox(window, SelectionIntent::replace);
    }
}

void MinimapView::openWindowMenu(const std::vector<std::uint32_t>& members,
                                 const std::map<std::uint32_t, AppIconWindow>& windows) {
    const auto& key = model.state().spaceKey;
    if (!key || !popUpWindowMenu) return;
    std::vector<AppIconWindow> listed;
    // The menu keeps the order of the members. Ids without an entry in the map are dropped, and if
    // none is left no menu opens.
    for (const auto id : members)
        if (const auto found = windows.find(id); found != windows.end()) listed.push_back(found->second);
    if (listed.empty()) return;
    // The choice arrives later, so the desktop is fixed now: a window picked after the shown
    // desktop has changed is still looked for on the one the menu was opened for. The callback
    // holds the model by plain pointer and not the view, so the model must outlive the menu.
    MinimapModel* m = &model;
    const SpaceId space = key->spaceID;
    popUpWindowMenu(listed, [m, space](std::uint32_t window) {
        if (m->onJumpToAppIconWindow) m->onJumpToAppIconWindow(space, window);
    });
}

ViewNode MinimapView::timelineSlot(const AppIconSlot& slot, const std::map<std::uint32_t, AppIconWindow>& windows) {
    const MinimapState& shown = model.state();
    const AppIconWindow& r = slot.representative;
    const bool focused = shown.focusedID && *shown.focusedID == r.id;
    // A slot counts as selected when any of its windows is, while focus is judged by its
    // representative alone.
    const bool selected = std::any_of(slot.members.begin(), slot.members.end(),
                                      [&](std::uint32_t id) { return model.selectedIDs().contains(id); });
    // Feeds only the spoken value. A stack or a window in a column is grouped at once; otherwise
    // the representative is looked up among the shown tiles, in the lanes when there are any and
    // in the single strip when not.
    bool grouped = slot.isStack || r.columnID.has_value();
    if (!grouped) {
        const auto hasGroup = [&](const std::vector<MinimapItem>& items) {
            return std::any_of(items.begin(), items.end(),
                               [&](const MinimapItem& item) { return item.id == r.id && item.groupID; });
        };
        if (shown.lanes.empty())
            grouped = hasGroup(shown.items);
        else
            grouped = std::any_of(shown.lanes.begin(), shown.lanes.end(),
                                  [&](const MinimapLane& lane) { return hasGroup(lane.items); });
    }
    const ViewColor accentColour = environment.accent.current();

    ViewNode icon;
    std::optional<Image> image;
    if (appIcon) image = appIcon(r, shown.appIconStyle == AppIconsStyleToken::mono);
    // The letter stands in when no icon source is set, when it returns nothing, and when its image
    // cannot be drawn.
    if (image && image->drawable()) {
        icon = images_.node(*image, Size{13, 13});
    } else {
        ViewNode letter;
        letter.kind = ViewNode::Kind::text;
        letter.text = ViewText{{TextRun{timelineInitial(r.appName), 9, FontWeight::semibold}}, 13};
        icon.kind = ViewNode::Kind::zstack;
        icon.fixedWidth = 13;
        icon.fixedHeight = 13;
        icon.foreground = focused ? UX::white : UX::textPrimary;
        icon.backgrounds = {timelineRect(2, UX::white24, std::nullopt, 0, 0.3)};
        icon.children.push_back(std::move(letter));
    }

    ViewNode cell;
    cell.kind = ViewNode::Kind::zstack;
    cell.id = timelineID(r.id);
    cell.fixedWidth = timelineSlotSide;
    cell.fixedHeight = timelineSlotSide;
    cell.children.push_back(timelineTile(std::move(icon), focused, selected, shown.isActiveDisplay, accentColour));
    if (slot.isStack) cell.overlays.push_back(timelineRect(6, std::nullopt, UX::white24, 2));
    // Wide enough for one digit or for more. The tap handler takes the same width, so the drawn
    // badge and its hit area stay equal: with 12 members both span x from 9 to 22 and y from 14 to
    // 22.
    const double badgeWidth = slot.members.size() < 10 ? 9 : 13;
    if (slot.isGroup) {
        ViewNode count;
        count.kind = ViewNode::Kind::text;
        count.text = ViewText{{TextRun{std::to_string(slot.members.size()), 6, FontWeight::bold, 0, TextDesign::monospaced}},
                              std::nullopt};
        count.foreground = UX::textPrimary;
        ViewNode badge;
        badge.kind = ViewNode::Kind::zstack;
        badge.id = cell.id + "-count";
        badge.fixedWidth = badgeWidth;
        badge.fixedHeight = 8;
        badge.placedAt = Rect{timelineSlotSide - badgeWidth, 14, badgeWidth, 8};
        ViewShape capsule;
        capsule.kind = ShapeKind::capsule;
        capsule.fill = UX::panelBase;
        badge.backgrounds = {capsule};
        // The badge lets taps through to the cell, which tells from the position whether the badge
        // was meant.
        badge.allowsHitTesting = false;
        badge.children.push_back(std::move(count));
        cell.children.push_back(std::move(badge));
    }
    if (slot.parked) cell.opacity = 0.45;
    cell.helpText = r.title.empty() ? r.appName : r.title;

    // The handlers outlive this call and the slot reference, so they capture copies of the members
    // and of the window map.
    const auto members = slot.members;
    const bool stack = slot.isStack;
    const bool group = slot.isGroup;
    const WindowNumber id = r.id;
    // On a stack the 2-point margin around the tile opens the menu; on a group the badge does.
    // With 3 members the badge starts at x 13, so a tap at (15, 16) lists the windows and one at
    // (5, 5) is an ordinary click on the representative.
    cell.onTapAt = guarded([members, windows, stack, group, id, badgeWidth](MinimapView& view, Point at) {
        const bool inner = at.x >= 2 && at.x < 20 && at.y >= 2 && at.y < 20;
        const bool onBadge = at.x >= timelineSlotSide - badgeWidth && at.x < timelineSlotSide && at.y >= 14 && at.y < 22;
        if ((stack && !inner) || (group && onBadge))
            view.openWindowMenu(members, windows);
        else
            view.timelineClick(id);
    });
    std::vector<std::string> value;
    if (focused) value.push_back("focused");
    if (selected) value.push_back("selected");
    if (grouped) value.push_back("in a window group");
    cell.accessibility.label = slot.accessibilityLabel();
    cell.accessibility.value = MinimapOverflowBadge::joined(value);
    cell.accessibility.traits = {AccessibilityTrait::button};
    if (selected) cell.accessibility.traits.insert(AccessibilityTrait::selected);
    cell.accessibility.identifier = cell.id;
    cell.accessibility.childrenKept = false;
    cell.accessibilityDefaultAction = guarded([id](MinimapView& view) { view.timelineClick(id); });
    // An accessibility action carries no position, so the menu that a tap reaches through the
    // margin or the badge is offered as an action of its own.
    if (stack || group)
        cell.accessibilityActions.push_back(
            {"Show windows", guarded([members, windows](MinimapView& view) { view.openWindowMenu(members, windows); })});
    return cell;
}

ViewNode MinimapView::iconTimeline() {
    const MinimapState& shown = model.state();
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = iconRowID;
    row.spacing = timelineGap;

    if (shown.appIconSlots) {
        const auto& slots = shown.appIconSlots->slots;
        const auto& windows = shown.appIconSlots->windows;
        std::set<std::int64_t> starts;
        // Holds the indexes at which the lane differs from the slot before: lanes 0, 0, 1 give
        // {2}. Index 0 is never a start, and an empty row gives none.
        for (std::size_t i = 1; i < slots.size(); ++i)
            if (slots[i].lane != slots[i - 1].lane) starts.insert(static_cast<std::int64_t>(i));
        std::optional<std::int64_t> focused;
        if (shown.focusedID)
            for (std::size_t i = 0; i < slots.size(); ++i)
                if (slots[i].representative.id == *shown.focusedID) {
                    focused = static_cast<std::int64_t>(i);
                    break;
                }
        // Here the fit is told the lane starts and the divider's width of 3, so the full measured
        // width is passed in.
        const auto fit = MinimapIconRow::fit(static_cast<std::int64_t>(slots.size()), focused, state.iconTimelineWidth,
                                             timelineSlotSide, timelineGap, starts, 3);
        const auto [first, last] = fit.visible;
        // The visible range excludes its end. It is clamped to the slots because its values are
        // used as indexes.
        for (std::int64_t i = std::max<std::int64_t>(0, first); i < std::min<std::int64_t>(last, static_cast<std::int64_t>(slots.size())); ++i) {
            // A lane start that is also the first visible cell gets no divider, as nothing stands
            // before it.
            if (starts.contains(i) && i != first) row.children.push_back(timelineDivider());
            row.children.push_back(timelineSlot(slots[static_cast<std::size_t>(i)], windows));
        }
        if (fit.showsOverflow) {
            std::vector<std::uint32_t> hidden;
            std::int64_t count = 0;
            for (std::int64_t i = 0; i < static_cast<std::int64_t>(slots.size()); ++i) {
                if (i >= first && i < last) continue;
                // The badge counts slots, but its menu lists windows: two hidden slots with 3 and
                // 1 members show a count of 2 and offer up to four entries.
                ++count;
                for (const auto id : slots[static_cast<std::size_t>(i)].members) hidden.push_back(id);
            }
            std::vector<std::string> titles;
            // Windows missing from the map are skipped here just as openWindowMenu skips them, so
            // the titles match the menu.
            for (const auto id : hidden)
                if (const auto found = windows.find(id); found != windows.end())
                    titles.push_back(found->second.title.empty() ? found->second.appName : found->second.title);
            auto badge = MinimapOverflowBadge::make(count, MinimapOverflowBadge::joined(titles),
                                                    std::to_string(count) + " more app icons");
            badge.id = overflowBadgeID;
            badge.accessibility.identifier = overflowBadgeID;
            badge.accessibility.traits = {AccessibilityTrait::button};
            badge.onTap = guarded([hidden, windows](MinimapView& view) { view.openWindowMenu(hidden, windows); });
            badge.accessibilityDefaultAction = badge.onTap;
            row.children.push_back(std::move(badge));
        }
        return row;
    }

    // Without slots: the tiles of each lane, floats left out.
    std::vector<std::vector<MinimapItem>> rows;
    if (!shown.lanes.empty())
        for (const auto& lane : shown.lanes) rows.push_back(lane.items);
    else
        rows.push_back(shown.items);
    std::vector<MinimapItem> tiles;
    std::set<std::int64_t> starts;
    for (auto& items : rows) {
        // The rows are copies, so taking the floats out leaves the model's published state
        // untouched.
        std::erase_if(items, [](const MinimapItem& item) { return item.isFloating; });
        // A lane left empty is skipped before a start is recorded, so it produces no divider.
        // Lanes with 2, 0 and 3 remaining tiles give five tiles and the single start 2.
        if (items.empty()) continue;
        // This has to come before the insert, while the size is still the index that the lane's
        // first tile will get.
        if (!tiles.empty()) starts.insert(static_cast<std::int64_t>(tiles.size()));
        tiles.insert(tiles.end(), items.begin(), items.end());
    }
    std::optional<std::int64_t> focused;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].isFocused) {
            focused = static_cast<std::int64_t>(i);
            break;
        }
    // Each divider's 7 points, 3 for its frame and 4 for the extra gap, are taken off beforehand:
    // a width of 200 with two starts leaves 186. The fit below therefore gets no starts and a
    // divider width of 0, or they would be counted twice. Dividers that end up hidden are deducted
    // as well.
    const double available = state.iconTimelineWidth - 7 * static_cast<double>(starts.size());
    const auto fit = MinimapIconRow::fit(static_cast<std::int64_t>(tiles.size()), focused, available, timelineSlotSide,
                                         timelineGap, {}, 0);
    const auto [first, last] = fit.visible;
    const ViewColor accentColour = environment.accent.current();
    // Collects the windows that got a cell, so the overflow badge can name the remaining ones.
    std::set<WindowNumber> visible;
    for (std::int64_t i = std::max<std::int64_t>(0, first); i < std::min<std::int64_t>(last, static_cast<std::int64_t>(tiles.size())); ++i) {
        const MinimapItem& tile = tiles[static_cast<std::size_t>(i)];
        visible.insert(tile.id);
        if (starts.contains(i) && i != first) row.children.push_back(timelineDivider());
        const bool selected = model.selectedIDs().contains(tile.id);
        ViewNode icon;
        if (tile.icon && tile.icon->drawable()) {
            icon = images_.node(*tile.icon, Size{13, 13});
        } else {
            icon.kind = ViewNode::Kind::symbol;
            icon.symbol = "macwindow";
            icon.symbolSize = 9;
            icon.foreground = tile.isFocused ? UX::white : UX::textSecondary;
        }
        ViewNode cell;
        cell.kind = ViewNode::Kind::zstack;
        cell.id = timelineID(tile.id);
        cell.fixedWidth = timelineSlotSide;
        cell.fixedHeight = timelineSlotSide;
        cell.children.push_back(timelineTile(std::move(icon), tile.isFocused, selected, shown.isActiveDisplay, accentColour));
        cell.helpText = tile.title.empty() ? tile.appName : tile.title;
        const WindowNumber id = tile.id;
        // A cell here stands for one window, so the position of the tap does not matter and there
        // is no menu to choose from.
        cell.onTap = guarded([id](MinimapView& view) { view.timelineClick(id); });
        std::vector<std::string> value;
        if (tile.isFocused) value.push_back("focused");
        if (selected) value.push_back("selected");
        if (tile.groupID) value.push_back("in a window group");
        // Reads "Inbox, Mail" for a titled window, and the application's name once when the title
        // is empty or the same.
        cell.accessibility.label =
            tile.title.empty() || tile.title == tile.appName ? tile.appName : tile.title + ", " + tile.appName;
        cell.accessibility.value = MinimapOverflowBadge::joined(value);
        cell.accessibility.traits = {AccessibilityTrait::button};
        if (selected) cell.accessibility.traits.insert(AccessibilityTrait::selected);
        cell.accessibility.identifier = cell.id;
        cell.accessibility.childrenKept = false;
        cell.accessibilityDefaultAction = cell.onTap;
        row.children.push_back(std::move(cell));
    }
    if (fit.showsOverflow) {
        // The window map that openWindowMenu needs comes with the slots, so in this branch the
        // badge is given the hidden titles and no menu is attached.
        std::vector<std::string> titles;
        for (const auto& tile : tiles)
            if (!visible.contains(tile.id)) titles.push_back(tile.title.empty() ? tile.appName : tile.title);
        auto badge = MinimapOverflowBadge::make(titles);
        badge.id = overflowBadgeID;
        badge.accessibility.identifier = overflowBadgeID;
        row.children.push_back(std::move(badge));
    }
    return row;
}

}  // namespace kestrune
