/*
 * Carries status items and their menus to the daemon, and keeps in this process the callbacks that
 * their events run. The callbacks live in two maps under handlersMutex_. Events return through
 * deliverStatusItem() and deliverMenu(), which copy the callback under the lock and call it once
 * the lock is released, so a callback may itself set a handler or show a menu.
 */
#include "Platform/Remote/RemoteFacades.hpp"

#include "Platform/Remote/PanelContentWire.hpp"

// A simulated Mac that is gone answers as one without the item: no item, no
// frame, no menu.

namespace kestrune::remote {

std::optional<StatusItemId> RemotePanels::createStatusItem() {
    return link_.call(std::optional<StatusItemId>{}, "panel.createStatusItem");
}
void RemotePanels::setStatusItemLength(StatusItemId item, std::optional<double> length) {
    link_.call(nullptr, "panel.setStatusItemLength", item, length);
}
PanelContentStatus RemotePanels::setStatusItemContent(StatusItemId item, const PanelContent& content) {
    // Content that fails the check is refused here, before any part of it is sent.
    if (const auto refused = checkPanelContent(content)) return *refused;
    PanelContentStatus status = PanelContentStatus::unavailable;
    // The parts go in order, one call each. If the second of three is refused, the third is not
    // sent and the second's status is the answer; a cut with no parts would answer unavailable.
    for (const PanelContentPart& part : PanelContentWire::cut(content)) {
        status = link_.call(PanelContentStatus::unavailable, "panel.setStatusItemContent", item, part);
        if (status != PanelContentStatus::accepted) return status;
    }
    return status;
}
void RemotePanels::setStatusItemToolTip(StatusItemId item, const std::optional<std::string>& toolTip) {
    link_.call(nullptr, "panel.setStatusItemToolTip", item, toolTip);
}
void RemotePanels::setStatusItemAccessibility(StatusItemId item, const StatusItemAccessibility& accessibility) {
    link_.call(nullptr, "panel.setStatusItemAccessibility", item, accessibility);
}
std::optional<Rect> RemotePanels::statusItemFrame(StatusItemId item) {
    return link_.call(std::optional<Rect>{}, "panel.statusItemFrame", item);
}
double RemotePanels::statusBarThickness() { return link_.call(0.0, "panel.statusBarThickness"); }
void RemotePanels::setStatusItemEventHandler(StatusItemId item, PanelEventHandler handler) {
    // Read before the move below, after which handler no longer tells whether there was one.
    const bool wanted = static_cast<bool>(handler);
    {
        std::lock_guard lock(handlersMutex_);
        if (wanted) statusItemHandlers_[item] = std::move(handler);
        else statusItemHandlers_.erase(item);
    }
    // Sent last, so that the handler is in place before the daemon starts to send events. The
    // daemon learns just whether one is wanted, not the handler itself.
    link_.call(nullptr, "panel.setStatusItemEventHandler", item, wanted);
}
// The handler is kept once the menu has its id: its events come on the main
// queue, after this call has returned.
std::optional<OpenMenuId> RemotePanels::showMenu(StatusItemId item, const MenuDescription& menu,
                                                 MenuEventHandler handler) {
    const auto open = link_.call(std::optional<OpenMenuId>{}, "panel.showMenu", item, menu);
    // A menu that did not open, or that has no handler, gets no entry, and deliverMenu() ignores
    // events for it.
    if (open && handler) {
        std::lock_guard lock(handlersMutex_);
        menuHandlers_[*open] = std::move(handler);
    }
    return open;
}
void RemotePanels::updateMenu(OpenMenuId menu, const MenuDescription& description) {
    link_.call(nullptr, "panel.updateMenu", menu, description);
}
void RemotePanels::closeMenu(OpenMenuId menu) { link_.call(nullptr, "panel.closeMenu", menu); }

void RemotePanels::deliverStatusItem(const Json& arguments) {
    auto [item, event] = decodeArguments<StatusItemId, PanelEvent>(arguments);
    PanelEventHandler handler;
    {
        std::lock_guard lock(handlersMutex_);
        if (auto found = statusItemHandlers_.find(item); found != statusItemHandlers_.end()) handler = found->second;
    }
    (void)deliverPanelEvent(handler, event);
}

void RemotePanels::deliverMenu(const Json& arguments) {
    auto [menu, event] = decodeArguments<OpenMenuId, MenuEvent>(arguments);
    MenuEventHandler handler;
    {
        std::lock_guard lock(handlersMutex_);
        const auto found = menuHandlers_.find(menu);
        if (found == menuHandlers_.end()) return;
        // Copied rather than moved, since a menu can send several events. The copy also lets the
        // closed event reach the handler after its entry is erased.
        handler = found->second;
        // A closed menu hears nothing more.
        if (event.kind == MenuEvent::Kind::closed) menuHandlers_.erase(found);
    }
    handler(menu, event);
}

}  // namespace kestrune::remote
