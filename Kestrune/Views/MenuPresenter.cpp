/*
 * Runs a session for a menu from its description to the event that ends it. open() describes the
 * menu, hands it to the platform and files the session under the id that comes back; heard() finds
 * it again by that id and either presses a hosted row or ends the session. A change to an open
 * menu sets a flag, and resend() turns any number of them into one update before the queue waits.
 * The ids live in the session, so a row keeps its id across updates and a choice still leads to
 * its item.
 */
#include "Kestrune/Views/MenuPresenter.hpp"

#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/ViewHost.hpp"

namespace kestrune {

MenuPresenter::MenuPresenter(Host& host) : host_(host), self_(std::make_shared<MenuPresenter*>(this)) {
    // The observer holds a bare `this`, so the destructor has to remove it.
    turnEnd_ = host_.mainQueue().addObserver(LoopActivity::beforeWaiting, [this] { resend(); });
}

MenuPresenter::~MenuPresenter() {
    host_.mainQueue().removeObserver(turnEnd_);
    // Menus are shared and may outlive the presenter, so each one still in a session gives its
    // hook back.
    for (auto& [id, session] : sessions_) session.menu->onChange = nullptr;
}

std::shared_ptr<Menu> MenuPresenter::menu() const {
    if (!current_) return nullptr;
    const auto found = sessions_.find(*current_);
    return found == sessions_.end() ? nullptr : found->second.menu;
}

// One map and one counter serve the whole tree, so an id is unique across submenus. From an empty
// map, a first item gets 1, the two items of its submenu 2 and 3, and the next top-level item 4. A
// later call with the same map keeps these and gives an added item 5.
MenuDescription MenuPresenter::describe(const Menu& menu, std::map<const MenuItem*, std::uint64_t>& ids,
                                        std::uint64_t& lastId) {
    MenuDescription description;
    for (const auto& item : menu.items()) {
        MenuItemDescription shown;
        shown.title = item->title();
        shown.tag = item->tag();
        shown.enabled = item->isEnabled();
        shown.separator = item->isSeparator();
        shown.keyEquivalent = item->keyEquivalent();
        shown.keyEquivalentModifierMask = item->keyEquivalentModifierMask();
        auto [place, added] = ids.emplace(item.get(), lastId + 1);
        if (added) ++lastId;
        shown.id = place->second;
        shown.hidden = item->isHidden();
        shown.state = item->state();
        shown.toolTip = item->toolTip();
        shown.isAlternate = item->isAlternate();
        shown.sectionHeader = item->isSectionHeader();
        if (const auto picture = item->rowPicture())
            shown.row = MenuHostedRow{*picture, item->viewHeight(), item->title()};
        if (item->submenu()) shown.submenu = describe(*item->submenu(), ids, lastId).items;
        description.items.push_back(std::move(shown));
    }
    return description;
}

bool MenuPresenter::open(std::shared_ptr<Menu> menu, StatusItemId item) {
    if (!menu) return false;
    // Runs before describe(), so items the delegate fills in here are part of the first
    // description.
    if (auto delegate = menu->delegate.lock()) delegate->menuWillOpen(*menu);
    Session session;
    session.menu = menu;
    const MenuDescription description = describe(*menu, session.ids, session.lastId);
    // The callbacks lock this handle instead of holding `this`: once the presenter is gone the
    // lock fails and they do nothing.
    std::weak_ptr<MenuPresenter*> weak = self_;
    const auto id = host_.panels().showMenu(item, description, [weak](OpenMenuId open, const MenuEvent& event) {
        if (auto self = weak.lock()) (*self)->heard(open, event);
    });
    if (!id) return false;
    // A change while it is open sends it again at the end of the turn.
    menu->onChange = [weak, open = *id] {
        if (auto self = weak.lock())
            if (auto found = (*self)->sessions_.find(open); found != (*self)->sessions_.end()) found->second.changed = true;
    };
    // The session of a menu opened earlier stays in the map until its own closing event, while
    // current_ names the newest.
    sessions_[*id] = std::move(session);
    current_ = *id;
    return true;
}

void MenuPresenter::cancelTracking() {
    // Session and current_ stay as they are; heard() ends them when the closing event comes.
    if (current_) host_.panels().closeMenu(*current_);
}

void MenuPresenter::resend() {
    if (!current_) return;
    const auto found = sessions_.find(*current_);
    if (found == sessions_.end() || !found->second.changed) return;
    Session& session = found->second;
    // Cleared before the menu is described, so a change reported from here on is sent by a later
    // turn.
    session.changed = false;
    host_.panels().updateMenu(*current_, describe(*session.menu, session.ids, session.lastId));
}

std::shared_ptr<MenuItem> MenuPresenter::itemWithId(const Session& session, std::uint64_t id) {
    // Only an item still in the menu runs.
    const std::function<std::shared_ptr<MenuItem>(const Menu&)> find = [&](const Menu& menu) -> std::shared_ptr<MenuItem> {
        for (const auto& item : menu.items()) {
            if (const auto place = session.ids.find(item.get()); place != session.ids.end() && place->second == id)
                return item;
            if (item->submenu())
                if (auto inside = find(*item->submenu())) return inside;
        }
        return nullptr;
    };
    return find(*session.menu);
}

// Events of a menu no longer open are dropped.
void MenuPresenter::heard(OpenMenuId id, const MenuEvent& event) {
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    if (event.kind == MenuEvent::Kind::rowPressed) {
        const auto item = event.item ? itemWithId(found->second, *event.item) : nullptr;
        if (!item || !item->view()) return;
        // The row's press and release at its centre, in the row's top-down points.
        const Point at{event.rowLocation.x, item->viewHeight() - event.rowLocation.y};
        item->view()->handle(PanelPointerEvent{PanelPointerEvent::Kind::leftDown, at, 0, 1});
        item->view()->handle(PanelPointerEvent{PanelPointerEvent::Kind::leftUp, at, 0, 1});
        item->changed();
        return;
    }
    // Taken out of the map before any delegate or action runs, since those may open a menu and
    // alter sessions_ and current_.
    Session session = std::move(found->second);
    sessions_.erase(found);
    if (current_ == id) current_.reset();
    // The same menu may have opened again meanwhile: its new session keeps the hook.
    const auto reopened = current_ ? sessions_.find(*current_) : sessions_.end();
    if (reopened == sessions_.end() || reopened->second.menu != session.menu) session.menu->onChange = nullptr;
    // Looked up before menuDidClose, and held, so a delegate that empties the menu there does not
    // lose the choice.
    const auto chosen = event.item ? itemWithId(session, *event.item) : nullptr;
    if (auto delegate = session.menu->delegate.lock()) delegate->menuDidClose(*session.menu);
    if (chosen) chosen->perform();
    if (onClose) onClose();
}

}  // namespace kestrune
