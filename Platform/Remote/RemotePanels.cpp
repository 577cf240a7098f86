/*
 * Passes panel, alert and pop-up menu calls to the daemon, each with the answer to give when it is
 * gone. Three things are kept on this side: the event handlers by panel, the panels that outlive
 * their closing, and the completions of alpha animations. Events come back through deliver(), but
 * a panel that does not outlive its closing hears will-close straight from close(). Callbacks run
 * with handlersMutex_ released, so they may call back into this class.
 */
#include "Platform/Remote/RemoteFacades.hpp"

#include "Platform/Remote/PanelContentWire.hpp"

#include <cmath>

namespace kestrune::remote {

namespace {
// NSModalResponseAbort: an alert that could not be shown had no button chosen.
constexpr int unshownAlert = -1001;
}  // namespace

PanelId RemotePanels::create(const PanelOptions& options) {
    const PanelId panel = link_.call(PanelId{0}, "panel.create", options);
    // Panel 0 is a failed create and is not remembered. The set is what close() asks to choose
    // between its two paths, and release() takes the panel out again.
    if (panel != 0 && !options.releasedWhenClosed) keptOnClose_.insert(panel);
    return panel;
}
WindowNumber RemotePanels::windowNumber(PanelId panel) {
    return link_.call(WindowNumber{0}, "panel.windowNumber", panel);
}
void RemotePanels::setFrame(PanelId panel, Rect frame, bool display) {
    link_.call(nullptr, "panel.setFrame", panel, frame, display);
}
Rect RemotePanels::frame(PanelId panel) { return link_.call(Rect{}, "panel.frame", panel); }
Rect RemotePanels::contentRect(PanelId panel) { return link_.call(Rect{}, "panel.contentRect", panel); }
namespace {

/// Runs a completion once, whichever of its end and its stop comes first.
void runRemoteAlphaDone(const std::shared_ptr<std::function<void()>>& pending) {
    // Empty means that the other of the two timers sharing this function has already run it.
    if (!*pending) return;
    // A moved-from std::function may still hold something, so it is set to null as well. Both
    // happen before the call, because done may start another animation on the same panel.
    const auto done = std::move(*pending);
    *pending = nullptr;
    done();
}

}  // namespace

// Takes the panel's completion out of alphaDone_ and posts it with no delay instead of calling it,
// so done does not run inside setAlpha() or animateAlpha(). The entry of an animation that has run
// its course stays in the map until the next stop; its function is empty by then, and nothing is
// posted.
void RemotePanels::stopAlphaAnimation(PanelId panel) {
    const auto found = alphaDone_.find(panel);
    if (found == alphaDone_.end()) return;
    const auto pending = std::move(found->second);
    alphaDone_.erase(found);
    if (*pending && link_.mainQueue) link_.mainQueue->after(0, [pending] { runRemoteAlphaDone(pending); });
}

void RemotePanels::setAlpha(PanelId panel, double alpha) {
    link_.call(nullptr, "panel.setAlpha", panel, alpha);
    // A NaN or infinite alpha is still sent, but leaves the completion of a running animation
    // waiting for its own end.
    if (std::isfinite(alpha)) stopAlphaAnimation(panel);
}
double RemotePanels::alpha(PanelId panel) { return link_.call(0.0, "panel.alpha", panel); }
// The daemon runs the animation on its clock; the completion runs here, at
// the end on this process's clock or when a new animation or alpha stops it.
void RemotePanels::animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) {
    link_.call(nullptr, "panel.animateAlpha", panel, to, seconds);
    const bool usable = std::isfinite(to) && std::isfinite(seconds);
    // The old completion must leave the map before the new one is stored under the same panel, or
    // the new one would be the one stopped.
    if (usable) stopAlphaAnimation(panel);
    if (!done || !link_.mainQueue) return;
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    // The map and the timer share one function. For a two-second fade stopped after half a second,
    // done runs at the stop, and the timer at two seconds finds it empty.
    if (usable) alphaDone_[panel] = pending;
    // Seconds of 0.25 wait 0.25. Zero, a negative or a NaN wait 0, and so does 0.25 with an
    // infinite target, so done still runs, soon and from the queue.
    const double wait = usable && seconds > 0 ? seconds : 0;
    link_.mainQueue->after(wait, [pending] { runRemoteAlphaDone(pending); });
}
bool RemotePanels::darkAppearance(PanelId panel) { return link_.call(false, "panel.darkAppearance", panel); }
void RemotePanels::orderFront(PanelId panel) { link_.call(nullptr, "panel.orderFront", panel); }
void RemotePanels::orderFrontRegardless(PanelId panel) { link_.call(nullptr, "panel.orderFrontRegardless", panel); }
void RemotePanels::orderOut(PanelId panel) { link_.call(nullptr, "panel.orderOut", panel); }
void RemotePanels::order(PanelId panel, PanelOrder place, WindowNumber relativeTo) {
    link_.call(nullptr, "panel.order", panel, place, relativeTo);
}
bool RemotePanels::isVisible(PanelId panel) { return link_.call(false, "panel.isVisible", panel); }
// The will-close is heard here, from within the call as the platform posts
// it: the daemon's copy would come after the caller may have let go.
void RemotePanels::close(PanelId panel) {
    // A window kept on close keeps its handler: the daemon's will-close reaches it.
    if (keptOnClose_.count(panel)) {
        link_.call(nullptr, "panel.close", panel);
        return;
    }
    PanelEventHandler handler;
    {
        std::lock_guard lock(handlersMutex_);
        if (auto found = handlers_.find(panel); found != handlers_.end()) {
            // Taken out of the map before it runs, so a will-close from the daemon finds no
            // handler and the caller does not hear it twice. The local copy also outlives a
            // release() made from within the handler.
            handler = std::move(found->second);
            handlers_.erase(found);
        }
    }
    if (handler) {
        PanelEvent event;
        event.kind = PanelEvent::Kind::willClose;
        (void)handler(event);
    }
    // The daemon is told after the handler returns, so the handler can still ask about the panel
    // while it is open.
    link_.call(nullptr, "panel.close", panel);
}
void RemotePanels::flush() { link_.call(nullptr, "panel.flush"); }
AlertAnswer RemotePanels::runAlert(const AlertDescription& alert) {
    return link_.call(AlertAnswer{unshownAlert, std::nullopt}, "panel.runAlert", alert);
}
std::optional<std::string> RemotePanels::runSavePanel(const SavePanelRequest& request) {
    return link_.call(std::optional<std::string>(), "panel.runSavePanel", request);
}
std::optional<SRGBColor> RemotePanels::runColorPanel(SRGBColor initial, bool showsAlpha) {
    return link_.call(std::optional<SRGBColor>(), "panel.runColorPanel", initial, showsAlpha);
}
void RemotePanels::makeKey(PanelId panel) { link_.call(nullptr, "panel.makeKey", panel); }
bool RemotePanels::isKey(PanelId panel) { return link_.call(false, "panel.isKey", panel); }
// A menu that could not be shown chose nothing.
std::optional<std::size_t> RemotePanels::popUpMenu(const MenuDescription& menu, Point location) {
    return link_.call(std::optional<std::size_t>{}, "panel.popUpMenu", menu, location);
}

std::optional<std::vector<std::size_t>> RemotePanels::popUpMenuPath(const MenuDescription& menu, Point location) {
    return link_.call(std::optional<std::vector<std::size_t>>{}, "panel.popUpMenuPath", menu, location);
}

std::vector<OwnWindow> RemotePanels::ownWindows() {
    return link_.call(std::vector<OwnWindow>{}, "panel.ownWindows");
}
void RemotePanels::setCursorRects(PanelId panel, std::vector<CursorRect> rects) {
    link_.call(nullptr, "panel.setCursorRects", panel, rects);
}
void RemotePanels::setEventHandler(PanelId panel, PanelEventHandler handler) {
    const bool wanted = static_cast<bool>(handler);
    {
        std::lock_guard lock(handlersMutex_);
        if (wanted) handlers_[panel] = std::move(handler);
        else handlers_.erase(panel);
    }
    // The map is changed first: a new handler is ready before the first event, and a removed one
    // is gone even if an event is already on its way.
    link_.call(nullptr, "panel.setEventHandler", panel, wanted);
}
void RemotePanels::setTracking(PanelId panel, std::uint32_t options) {
    link_.call(nullptr, "panel.setTracking", panel, options);
}
void RemotePanels::setContentSize(PanelId panel, Size size) { link_.call(nullptr, "panel.setContentSize", panel, size); }
bool RemotePanels::isMiniaturized(PanelId panel) { return link_.call(false, "panel.isMiniaturized", panel); }
void RemotePanels::announce(PanelId panel, const std::string& text, AnnouncementPriority priority) {
    link_.call(nullptr, "panel.announce", panel, text, priority);
}
// Drops the handler and the kept-on-close mark before telling the daemon. An alpha completion
// still waiting is not touched and runs at its time.
void RemotePanels::release(PanelId panel) {
    {
        std::lock_guard lock(handlersMutex_);
        handlers_.erase(panel);
    }
    keptOnClose_.erase(panel);
    link_.call(nullptr, "panel.release", panel);
}
void RemotePanels::deliver(const Json& arguments) {
    auto [panel, event] = decodeArguments<PanelId, PanelEvent>(arguments);
    PanelEventHandler handler;
    {
        std::lock_guard lock(handlersMutex_);
        // Copied, so that the handler stays alive while it runs even if it replaces itself or
        // releases the panel.
        if (auto found = handlers_.find(panel); found != handlers_.end()) handler = found->second;
    }
    (void)deliverPanelEvent(handler, event);
}
void RemotePanels::setCanBecomeKey(PanelId panel, bool canBecomeKey) {
    link_.call(nullptr, "panel.setCanBecomeKey", panel, canBecomeKey);
}
// The fallback is 1.0 and not 0, so a caller that multiplies or divides by the scale gets its
// sizes back unchanged.
double RemotePanels::backingScale(PanelId panel) { return link_.call(1.0, "panel.backingScale", panel); }

void RemotePanels::set(PanelId panel, PanelAttribute attribute) { link_.call(nullptr, "panel.set", panel, attribute); }
PanelContentStatus RemotePanels::setContent(PanelId panel, const PanelContent& content) {
    // The whole content is checked before it is cut, so a refusal here sends nothing to the
    // daemon.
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
