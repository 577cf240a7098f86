/*
 * Lays out and drives the status item menu, of which one at a time is open, held in openMenu_ with
 * its handler in openMenuHandler_. Rows are not stored: menuRows computes them again for each
 * question from the items and the modifiers held now, so hit testing and choosing by title agree
 * on which alternate shows. A click or a title path ends in closeMenu with the chosen id, or in a
 * row press that leaves the menu open. Both reach the program through sendMenuEvent, which runs
 * the handler on the owner's lane.
 */
#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

constexpr std::uint64_t menuModifierBits =
    modifierFlag::shift | modifierFlag::control | modifierFlag::option | modifierFlag::command;

/// Characters, not bytes: a title's width is estimated from them.
std::size_t codePoints(const std::string& text) {
    // Continuation bytes have the form 10xxxxxx and are left out, so the two bytes C3 A9 count as
    // one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The first character of a UTF-8 text as a code point; 0 for none.
std::uint32_t firstCodePoint(const std::string& text) {
    if (text.empty()) return 0;
    // A byte past the end reads as 0, so a sequence cut short gives some value without reading
    // outside the text.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    // The bytes EF 9C 80 give 0xF000 | 0x700 | 0 = 0xF700, one of the values keyEquivalentText
    // looks for.
    if ((lead & 0xF0) == 0xE0) return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

/// The title a row is listed and chosen by.
const std::string& rowTitle(const MenuItemDescription& item) { return item.row ? item.row->title : item.title; }

/// A width that holds the widest title with its key equivalent and marks (choice: 7 pt a character).
double menuWidth(const std::vector<MenuItemDescription>& items) {
    // Alternates are measured too, whether shown or not, so pressing a modifier does not change
    // the menu's width. A four-letter title with a key equivalent needs 44 + 28 + 50 = 122 points
    // before the limits apply.
    double widest = 0;
    for (const auto& item : items) {
        if (item.hidden || item.separator) continue;
        double width = 44 + 7.0 * static_cast<double>(codePoints(rowTitle(item)));
        if (!item.keyEquivalent.empty()) width += 50;
        if (!item.submenu.empty()) width += 20;
        // A hosted row is as wide as the view the program drew for it.
        if (item.row) width = std::max(width, item.row->picture.size.width);
        widest = std::max(widest, width);
    }
    return std::clamp(widest, MenuMetrics::minWidth, MenuMetrics::maxWidth);
}

// An item with a submenu is not a choice in itself; it just leads to the next level.
bool choosable(const MenuItemDescription& item) {
    // A hosted row takes its own presses, enabled or not, as a view in a menu item does.
    return (item.enabled || item.row) && !item.separator && !item.sectionHeader && item.submenu.empty();
}

}  // namespace

// Other keyboard flags are dropped here, so they cannot affect which alternate is shown.
std::uint64_t World::heldModifierFlags() const { return state_.keyboard.flags & menuModifierBits; }

// Each row points into items, so the list must outlive the rows. Frames start one padding below
// origin and follow one another without gaps.
std::vector<World::MenuRow> World::menuRows(const std::vector<MenuItemDescription>& items, std::uint64_t flags,
                                            Point origin, double width) {
    std::vector<MenuRow> rows;
    const std::uint64_t held = flags & menuModifierBits;
    double y = origin.y + MenuMetrics::padding;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDescription& item = items[i];
        // An alternate gets no row of its own; it can only stand in for the item before it. When
        // that item is hidden, its alternates are not shown either.
        if (item.hidden || item.isAlternate) continue;
        // An alternate after it takes its row while all of its modifiers, more than the item's, are held.
        const MenuItemDescription* shown = &item;
        for (std::size_t j = i + 1; j < items.size() && items[j].isAlternate; ++j) {
            const MenuItemDescription& alternate = items[j];
            const std::uint64_t mask = alternate.keyEquivalentModifierMask & menuModifierBits;
            // For an item with command and an alternate with command and option, extra is option,
            // and the alternate shows while both are held. An alternate that adds no modifier has
            // extra 0 and cannot replace the item. The first alternate that fits wins.
            const std::uint64_t extra = mask & ~(item.keyEquivalentModifierMask & menuModifierBits);
            if (!alternate.hidden && extra != 0 && (held & mask) == mask) {
                shown = &alternate;
                break;
            }
        }
        // A hosted row brings its own height; a negative one counts as 0, so later rows cannot
        // move up over earlier ones.
        const double height = shown->separator ? MenuMetrics::separatorHeight
                              : shown->row     ? std::max(0.0, shown->row->height)
                                               : MenuMetrics::rowHeight;
        rows.push_back(MenuRow{shown, Rect{origin.x, y, width, height}});
        y += height;
    }
    return rows;
}

// Empty when no menu is open or its status item has no frame at present.
std::optional<Rect> World::openMenuFrame() const {
    if (!openMenu_) return std::nullopt;
    const auto item = statusItemFrame(openMenu_->item);
    if (!item) return std::nullopt;
    const double width = menuWidth(openMenu_->menu.items);
    const auto rows = menuRows(openMenu_->menu.items, heldModifierFlags(), Point{}, width);
    // Laid out from the zero origin, the last row's lower edge already includes the top padding,
    // so one more padding closes the menu. An empty menu is two paddings high.
    const double height = (rows.empty() ? MenuMetrics::padding : rows.back().frame.maxY()) + MenuMetrics::padding;
    double x = item->minX();
    // Kept on the primary display (choice).
    const double right = state_.displays.front().frame.maxX();
    // With the display ending at 1440, a 200-point menu under an item at 1300 moves left to 1240.
    // A menu wider than the display starts at its left edge.
    if (x + width > right) x = std::max(state_.displays.front().frame.minX(), right - width);
    return Rect{x, item->maxY(), width, height};
}

// The same rows in screen coordinates. They point into openMenu_, so updateMenu and closeMenu
// leave them dangling.
std::vector<World::MenuRow> World::openMenuRows() const {
    const auto frame = openMenuFrame();
    if (!frame) return {};
    return menuRows(openMenu_->menu.items, heldModifierFlags(), frame->origin, frame->size.width);
}

// Follows submenu titles down from the top level; no titles gives the top level itself, and a
// title without a listed submenu gives null. The pointer leads into openMenu_ and ends with the
// menu or its next update.
const std::vector<MenuItemDescription>* World::openMenuItems(const std::vector<std::string>& titles) const {
    if (!openMenu_) return nullptr;
    const std::vector<MenuItemDescription>* level = &openMenu_->menu.items;
    for (const std::string& title : titles) {
        // Only the items matter here, not their frames, so a width of 0 will do.
        const auto rows = menuRows(*level, heldModifierFlags(), Point{}, 0);
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const MenuRow& row) {
            return !row.item->separator && rowTitle(*row.item) == title && !row.item->submenu.empty();
        });
        if (found == rows.end()) return nullptr;
        level = &found->item->submenu;
    }
    return level;
}

std::optional<OpenMenuId> World::showMenu(Pid owner, StatusItemId item, MenuDescription menu,
                                          MenuEventHandler handler) {
    const StatusItemState* state = statusItem(item);
    if (!state || state->owner != owner || !runningClient(owner) || !statusItemFrame(item)) return std::nullopt;
    // The previous menu is closed before the new handler is stored, because closeMenu takes the
    // stored handler to tell the earlier owner. Every opening gets a new id, so calls with an old
    // id no longer match.
    if (openMenu_) closeMenu(openMenu_->id);
    openMenu_ = OpenMenuState{++lastOpenMenu_, owner, item, std::move(menu)};
    openMenuHandler_ = std::move(handler);
    return openMenu_->id;
}

bool World::updateMenu(Pid owner, OpenMenuId id, MenuDescription menu) {
    // Both id and owner must match the open menu, so a late update for a closed one is refused.
    // The id and handler stay the same.
    if (!openMenu_ || openMenu_->id != id || openMenu_->owner != owner) return false;
    openMenu_->menu = std::move(menu);
    return true;
}

// Closing with an id that is not open does nothing, so closing twice sends one event. An empty
// chosen means the menu was dismissed without a choice.
void World::closeMenu(OpenMenuId id, std::optional<std::uint64_t> chosen) {
    if (!openMenu_ || openMenu_->id != id) return;
    const Pid owner = openMenu_->owner;
    MenuEventHandler handler = std::move(openMenuHandler_);
    // Set explicitly because moving from a handler need not leave it empty.
    openMenuHandler_ = nullptr;
    openMenu_.reset();
    sendMenuEvent(owner, std::move(handler), id, MenuEvent{MenuEvent::Kind::closed, chosen, {}});
}

// The event is dropped if the owner is no longer running or gave no handler. noteDidUpdate follows
// the handler on the same lane, when the program's changes from it have been made.
void World::sendMenuEvent(Pid owner, MenuEventHandler handler, OpenMenuId id, MenuEvent event) {
    Client* client = runningClient(owner);
    if (!client || !handler) return;
    scheduler_.post(client->lane, 0, [this, owner, handler = std::move(handler), id, event] {
        handler(id, event);
        noteDidUpdate(owner);
    });
}

void World::clickWithMenuOpen(Point point) {
    const auto frame = openMenuFrame();
    if (!openMenu_) return;
    // A click outside dismisses the menu, and so does any click once the frame is gone with its
    // status item.
    if (!frame || !frame->contains(point)) {
        closeMenu(openMenu_->id);
        return;
    }
    for (const MenuRow& row : openMenuRows()) {
        if (!row.frame.contains(point)) continue;
        // A click on a disabled item, separator, header or submenu title leaves the menu open, as
        // does one on the padding, which hits no row.
        if (!choosable(*row.item)) return;
        if (row.item->row) {
            // Where in the row, y up from its bottom as the row's view reads it.
            const Point at{point.x - row.frame.minX(), row.frame.maxY() - point.y};
            sendMenuEvent(openMenu_->owner, openMenuHandler_, openMenu_->id,
                          MenuEvent{MenuEvent::Kind::rowPressed, row.item->id, at});
            return;
        }
        // The id is passed by value and the function returns at once: closing destroys the menu
        // that row.item points into.
        closeMenu(openMenu_->id, row.item->id);
        return;
    }
}

// Chooses by title as a click would, going down one submenu a title. rowPoint is meant for hosted
// rows and makes any other item notFound.
World::MenuChoice World::chooseMenuPath(const std::vector<std::string>& titles, std::optional<Point> rowPoint) {
    if (!openMenu_) return MenuChoice::noMenu;
    if (titles.empty()) return MenuChoice::notFound;
    const std::vector<MenuItemDescription>* level = &openMenu_->menu.items;
    // The row's item and frame, not an optional copy of the row: the release
    // build's flow analysis took the copy's frame for unset.
    const MenuItemDescription* found = nullptr;
    Rect foundFrame;
    for (std::size_t depth = 0; depth < titles.size(); ++depth) {
        found = nullptr;
        for (const MenuRow& row : menuRows(*level, heldModifierFlags(), Point{}, menuWidth(*level)))
            if (!row.item->separator && rowTitle(*row.item) == titles[depth]) {
                found = row.item;
                foundFrame = row.frame;
                break;
            }
        if (!found) return MenuChoice::notFound;
        // The last title may name any kind of item, so the submenu tests apply just to the titles
        // before it.
        if (depth + 1 == titles.size()) break;
        if (found->submenu.empty()) return MenuChoice::notFound;
        if (!found->enabled) return MenuChoice::notEnabled;
        level = &found->submenu;
    }
    const MenuItemDescription& item = *found;
    if (!choosable(item)) return MenuChoice::notEnabled;
    if (item.row) {
        // The centre, or the point given from the row's top-left corner, y up as the row reads it.
        const Point at = rowPoint ? Point{rowPoint->x, foundFrame.size.height - rowPoint->y}
                                  : Point{foundFrame.size.width / 2, foundFrame.size.height / 2};
        sendMenuEvent(openMenu_->owner, openMenuHandler_, openMenu_->id,
                      MenuEvent{MenuEvent::Kind::rowPressed, item.id, at});
        return MenuChoice::rowPressed;
    }
    if (rowPoint) return MenuChoice::notFound;
    // item refers into the menu that this call destroys; its id is copied into the argument first.
    closeMenu(openMenu_->id, item.id);
    return MenuChoice::chosen;
}

void World::closeMenuWithoutMenuBar() {
    // The empty test comes first because front() needs a display. The menu closes without a
    // choice.
    if (openMenu_ && (state_.displays.empty() || state_.displays.front().menuBar <= 0)) closeMenu(openMenu_->id);
}

std::string World::keyEquivalentText(const MenuItemDescription& item) {
    if (item.keyEquivalent.empty()) return "";
    const std::uint64_t mask = item.keyEquivalentModifierMask;
    std::string text;
    // The modifiers are written in this fixed order whatever the mask, so command and shift with
    // "n" give the shift sign, the command sign and then N.
    if (mask & modifierFlag::control) text += "\u2303";
    if (mask & modifierFlag::option) text += "\u2325";
    if (mask & modifierFlag::shift) text += "\u21E7";
    if (mask & modifierFlag::command) text += "\u2318";
    switch (firstCodePoint(item.keyEquivalent)) {
        case 0xF700: return text + "\u2191";
        case 0xF701: return text + "\u2193";
        case 0xF702: return text + "\u2190";
        case 0xF703: return text + "\u2192";
        case 0x0D: return text + "\u21A9";
        case 0x1B: return text + "\u238B";
        case 0x08: return text + "\u232B";
        case 0x09: return text + "\u21E5";
        case 0x20: return text + "Space";
        default: break;
    }
    std::string key = item.keyEquivalent;
    // Only a single ASCII letter is raised to a capital; longer or non-ASCII keys are shown as
    // given.
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
    return text + key;
}

}  // namespace kestrune::sim
