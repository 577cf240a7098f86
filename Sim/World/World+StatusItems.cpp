/*
 * Keeps each application's menu-bar status items, works out where they stand on the primary
 * display and routes mouse events to them. Items are stored by rising id, and everything else
 * about an item (its handler, its pixels, the press and hover marks) hangs on that id, so removal
 * must clear them all. Events pass through a fixed order of claims: open menu, spent menu press,
 * Command press, press on an item, then hover. Handlers run later on the owner's lane, not inside
 * the routing call.
 */
#include "Sim/World/World.hpp"

#include <cmath>

namespace kestrune::sim {

namespace {

constexpr double statusItemEdge = 8;
constexpr double statusItemGap = 8;

/// An item's width in points: its length, else its content's width.
double statusItemWidth(const StatusItemState& item) {
    if (item.length) return *item.length;
    // A scale of zero or less would give a meaningless width, so such content counts as none.
    // Content 44 pixels wide at scale 2 takes 22 points.
    if (item.content && item.content->scale > 0) return item.content->pixelWidth / item.content->scale;
    return 0;
}

bool isPress(std::uint32_t type) {
    return type == cgEventType::leftMouseDown || type == cgEventType::rightMouseDown;
}

// Each type accepted here or by isPress needs a case in statusItemEventKind, because
// routeStatusItemEvent dereferences that result without testing it.
bool isPressFollowUp(std::uint32_t type) {
    return type == cgEventType::leftMouseDragged || type == cgEventType::leftMouseUp ||
           type == cgEventType::rightMouseUp;
}

std::optional<PanelEvent::Kind> statusItemEventKind(std::uint32_t type) {
    switch (type) {
        case cgEventType::leftMouseDown: return PanelEvent::Kind::leftDown;
        case cgEventType::leftMouseUp: return PanelEvent::Kind::leftUp;
        case cgEventType::leftMouseDragged: return PanelEvent::Kind::leftDragged;
        case cgEventType::rightMouseDown: return PanelEvent::Kind::rightDown;
        case cgEventType::rightMouseUp: return PanelEvent::Kind::rightUp;
        default: return std::nullopt;
    }
}

}  // namespace

StatusItemId World::addStatusItem(Pid owner) {
    StatusItemState item;
    item.owner = owner;
    // Ids rise and are not taken from a removed item, so a posted event that still carries an old
    // id cannot reach a newer item.
    item.id = ++lastStatusItem_;
    statusItems_.emplace(item.id, item);
    return item.id;
}

StatusItemState* World::statusItem(StatusItemId id) {
    const auto found = statusItems_.find(id);
    return found == statusItems_.end() ? nullptr : &found->second;
}

// The first made stands rightmost: items are kept by id, the order they came.
std::optional<Rect> World::statusItemFrame(StatusItemId id) const {
    if (state_.displays.empty()) return std::nullopt;
    const DisplayState& primary = state_.displays.front();
    double right = primary.frame.maxX() - statusItemEdge;
    for (const auto& [itemId, item] : statusItems_) {
        const double width = statusItemWidth(item);
        if (itemId == id) return Rect{right - width, primary.frame.minY(), width, primary.menuBar};
        right -= width + statusItemGap;
    }
    return std::nullopt;
}

double World::statusBarThickness() const { return state_.displays.empty() ? 0 : state_.displays.front().menuBar; }

void World::setStatusItemEventHandler(StatusItemId id, PanelEventHandler handler) {
    StatusItemState* item = statusItem(id);
    if (!item) return;
    item->takesEvents = static_cast<bool>(handler);
    if (handler) {
        statusItemHandlers_[id] = std::move(handler);
        return;
    }
    // An empty handler also ends a press or hover in progress, so no later release or exit is sent
    // for it.
    statusItemHandlers_.erase(id);
    if (pressedStatusItem_ == id) pressedStatusItem_.reset();
    if (hoveredStatusItem_ == id) hoveredStatusItem_.reset();
}

void World::keepStatusItemContent(StatusItemId id, const PanelContent& content) {
    StatusItemState* item = statusItem(id);
    if (!item) return;
    // The info of the content kept so far goes in beside the new content, so item->content may be
    // replaced only after this call.
    keepContentPixels(statusItemPixels_[id], item->content, content);
    item->content = PanelContentInfo{content.generation, content.pixelWidth, content.pixelHeight, content.scale};
}

const std::vector<std::uint32_t>* World::statusItemPixels(StatusItemId id) const {
    const auto item = statusItems_.find(id);
    if (item == statusItems_.end() || !item->second.content) return nullptr;
    const auto kept = statusItemPixels_.find(id);
    if (kept == statusItemPixels_.end()) return nullptr;
    return &keptWords(kept->second);
}

void World::removeStatusItemsOf(Pid owner) {
    if (openMenu_ && openMenu_->owner == owner) {
        openMenu_.reset();
        openMenuHandler_ = nullptr;
    }
    for (auto item = statusItems_.begin(); item != statusItems_.end();) {
        if (item->second.owner != owner) {
            ++item;
            continue;
        }
        // The id is copied first, because erasing the item invalidates the iterator it is read
        // from.
        const StatusItemId id = item->first;
        statusItemHandlers_.erase(id);
        statusItemPixels_.erase(id);
        if (pressedStatusItem_ == id) pressedStatusItem_.reset();
        if (hoveredStatusItem_ == id) hoveredStatusItem_.reset();
        item = statusItems_.erase(item);
    }
}

// Returns true when the event is claimed here. Hover events return false even when an item hears
// them, and toAllMonitors is set only for the Command press, its drags and its release.
bool World::routeStatusItemEvent(const Event& event, bool& toAllMonitors) {
    toAllMonitors = false;
    const Point point = event.location;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    const std::uint32_t type = event.type;
    // While a menu is open a press anywhere is the menu's.
    if (openMenu_ && isPress(type)) {
        menuPressUsedUp_ = true;
        clickWithMenuOpen(point);
        return true;
    }
    // The rest of a press that went to the menu is swallowed too, even if the menu has closed
    // since. The button's release ends this; drags leave it on.
    if (menuPressUsedUp_ && isPressFollowUp(type)) {
        if (type != cgEventType::leftMouseDragged) menuPressUsedUp_ = false;
        return true;
    }
    if (commandPressOverItem_ && (type == cgEventType::leftMouseDragged || type == cgEventType::leftMouseUp)) {
        if (type == cgEventType::leftMouseUp) commandPressOverItem_ = false;
        toAllMonitors = true;
        return true;
    }
    std::optional<StatusItemId> hit;
    for (const auto& [id, item] : statusItems_)
        if (const auto frame = statusItemFrame(id); frame && frame->size.width > 0 && frame->contains(point)) hit = id;

    const auto send = [&](StatusItemId id, PanelEvent::Kind kind) {
        const StatusItemState* item = statusItem(id);
        const auto frame = statusItemFrame(id);
        Client* client = item ? runningClient(item->owner) : nullptr;
        if (!client || !frame) return;
        PanelEvent sent;
        sent.kind = kind;
        // The location is measured from the item's lower left corner, while screen y grows
        // downward: in a frame from y 0 to 24, a point at y 10 arrives as 14.
        sent.location = Point{point.x - frame->origin.x, frame->maxY() - point.y};
        sent.screenLocation = flipped(point);
        sent.modifierFlags = event.flags;
        sent.clickCount = event.integerField(eventField::mouseClickState);
        sent.timestamp = static_cast<double>(event.timestamp) / 1e9;
        const Pid owner = item->owner;
        // Looked up when it runs: an item gone meanwhile hears nothing.
        scheduler_.post(client->lane, 0, [this, id, owner, sent] {
            if (const auto handler = statusItemHandlers_.find(id); handler != statusItemHandlers_.end()) {
                // The copy keeps the callable alive if the handler replaces or removes itself
                // while it runs.
                const PanelEventHandler take = handler->second;
                (void)take(sent);
            }
            noteDidUpdate(owner);
        });
    };

    if (type == cgEventType::leftMouseDown && hit && (event.flags & modifierFlag::command) != 0) {
        // The system's Command-drag of menu-bar items: the item never hears it.
        commandPressOverItem_ = true;
        toAllMonitors = true;
        return true;
    }
    // An item that takes no events still claims the press, and with it the drags and the release.
    if (isPress(type) && hit) {
        pressedStatusItem_ = *hit;
        if (const StatusItemState* item = statusItem(*hit); item && item->takesEvents)
            send(*hit, *statusItemEventKind(type));
        return true;
    }
    // Follow-ups go to the item that was pressed, wherever the pointer is by now, so its location
    // may lie outside the item.
    if (pressedStatusItem_ && isPressFollowUp(type)) {
        send(*pressedStatusItem_, *statusItemEventKind(type));
        if (type != cgEventType::leftMouseDragged) pressedStatusItem_.reset();
        return true;
    }
    if (type != cgEventType::mouseMoved) return false;
    // Entries, moves and exits, whether the owner is active or not.
    std::optional<StatusItemId> tracked;
    if (hit)
        if (const StatusItemState* item = statusItem(*hit); item && item->takesEvents) tracked = hit;
    // Moving from one item straight to another sends exited to the old one before entered to the
    // new one; moved then follows for the new one.
    if (tracked != hoveredStatusItem_) {
        if (hoveredStatusItem_) send(*hoveredStatusItem_, PanelEvent::Kind::exited);
        hoveredStatusItem_ = tracked;
        if (tracked) send(*tracked, PanelEvent::Kind::entered);
    }
    if (tracked) send(*tracked, PanelEvent::Kind::moved);
    return false;
}

}  // namespace kestrune::sim
