#include "Platform/Remote/RemoteFacades.hpp"

#include "Platform/Remote/PanelContentWire.hpp"

#include <cmath>

namespace kestrune::remote {

namespace {
// NSModalResponseAbort: an alert that could not be shown had no button chosen.
constexpr int unshownAlert = -1001;
}  // namespace

PanelId RemotePanels::create(const PanelOptions& options) { return link_.call(PanelId{0}, "panel.create", options); }
WindowNumber RemotePanels::windowNumber(PanelId panel) {
    return link_.call(WindowNumber{0}, "panel.windowNumber", panel);
}
void RemotePanels::setFrame(PanelId panel, Rect frame, bool display) {
    link_.call(nullptr, "panel.setFrame", panel, frame, display);
}
Rect RemotePanels::frame(PanelId panel) { return link_.call(Rect{}, "panel.frame", panel); }
void RemotePanels::setAlpha(PanelId panel, double alpha) { link_.call(nullptr, "panel.setAlpha", panel, alpha); }
void RemotePanels::orderFront(PanelId panel) { link_.call(nullptr, "panel.orderFront", panel); }
void RemotePanels::orderFrontRegardless(PanelId panel) { link_.call(nullptr, "panel.orderFrontRegardless", panel); }
void RemotePanels::orderOut(PanelId panel) { link_.call(nullptr, "panel.orderOut", panel); }
void RemotePanels::order(PanelId panel, PanelOrder place, WindowNumber relativeTo) {
    link_.call(nullptr, "panel.order", panel, place, relativeTo);
}
bool RemotePanels::isVisible(PanelId panel) { return link_.call(false, "panel.isVisible", panel); }
void RemotePanels::close(PanelId panel) { link_.call(nullptr, "panel.close", panel); }
void RemotePanels::flush() { link_.call(nullptr, "panel.flush"); }
int RemotePanels::runAlert(const AlertSpec& alert) { return link_.call(unshownAlert, "panel.runAlert", alert); }
void RemotePanels::makeKey(PanelId panel) { link_.call(nullptr, "panel.makeKey", panel); }
bool RemotePanels::isKey(PanelId panel) { return link_.call(false, "panel.isKey", panel); }
// A menu that could not be shown chose nothing.
std::optional<std::size_t> RemotePanels::popUpMenu(const MenuSpec& menu, Point location) {
    return link_.call(std::optional<std::size_t>{}, "panel.popUpMenu", menu, location);
}

std::vector<OwnWindow> RemotePanels::ownWindows() {
    return link_.call(std::vector<OwnWindow>{}, "panel.ownWindows");
}
void RemotePanels::setCursorRects(PanelId panel, std::vector<CursorRect> rects) {
    link_.call(nullptr, "panel.setCursorRects", panel, rects);
}
void RemotePanels::setCanBecomeKey(PanelId panel, bool canBecomeKey) {
    link_.call(nullptr, "panel.setCanBecomeKey", panel, canBecomeKey);
}
double RemotePanels::backingScale(PanelId panel) { return link_.call(1.0, "panel.backingScale", panel); }

void RemotePanels::set(PanelId panel, PanelAttribute attribute) { link_.call(nullptr, "panel.set", panel, attribute); }
double RemotePanels::alpha(PanelId panel) { return link_.call(0.0, "panel.alpha", panel); }
void RemotePanels::animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) {
    link_.call(nullptr, "panel.animateAlpha", panel, to, seconds);
    if (!done) return;
    const double wait = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (link_.mainQueue) link_.mainQueue->after(wait, std::move(done));
}
void RemotePanels::setPointerHandler(PanelId panel, std::function<void(const PanelPointerEvent&)> handler) {
    const bool on = static_cast<bool>(handler);
    if (on) pointerHandlers_[panel] = std::move(handler);
    else pointerHandlers_.erase(panel);
    link_.call(nullptr, "panel.watchPointer", panel, on);
}
void RemotePanels::deliver(const Json& arguments) {
    auto [panel, event] = decodeArguments<PanelId, PanelPointerEvent>(arguments);
    const auto found = pointerHandlers_.find(panel);
    if (found == pointerHandlers_.end()) return;
    const auto handler = found->second;
    handler(event);
}

PanelContentStatus RemotePanels::setContent(PanelId panel, const PanelContent& content) {
    if (const auto refused = checkPanelContent(content)) return *refused;
    PanelContentStatus status = PanelContentStatus::unavailable;
    for (const PanelContentPart& part : PanelContentWire::cut(content)) {
        status = link_.call(PanelContentStatus::unavailable, "panel.setContent", panel, part);
        // A refused part ends the content: the daemon has dropped what came before it.
        if (status != PanelContentStatus::accepted) return status;
    }
    return status;
}

}  // namespace kestrune::remote
