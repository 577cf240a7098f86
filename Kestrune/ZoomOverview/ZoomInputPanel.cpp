/*
 * Takes the overview's keyboard input through one small panel and reports it by callbacks. Panel
 * events enter through the handler set in `make`, and `handle` sends them on to the key methods.
 * `heldKeys` is the state these share: key-downs and `activateKeyboard` fill it, key-ups empty it,
 * and an empty set lets a deferred exit run. Key-ups may come from the panel or from the local
 * monitor, and both end in `handleKeyUp`. `close` ends it all and may be called repeatedly.
 */
#include "Kestrune/ZoomOverview/ZoomInputPanel.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <utility>
#include <variant>

namespace kestrune {

namespace {

bool zoomKeyFiresAtOnce(const ZoomNavigation::Key& key) {
    return std::holds_alternative<ZoomNavigation::Left>(key) || std::holds_alternative<ZoomNavigation::Right>(key) ||
           std::holds_alternative<ZoomNavigation::Up>(key) || std::holds_alternative<ZoomNavigation::Down>(key);
}

constexpr std::uint32_t zoomInputActivation = 1u << 1;

}  // namespace

std::shared_ptr<ZoomInputPanel> ZoomInputPanel::make(Services services, const Screen& screen) {
    PanelOptions options;
    options.frame = Rect{Point{screen.frame.minX(), screen.frame.minY()}, Size{1, 1}};
    options.opaque = false;
    options.hasShadow = false;
    options.hidesOnDeactivate = false;
    options.ignoresMouse = true;
    options.collection = collectionBehavior;
    const PanelId id = services.panels.create(options);
    // The panel must be owned by a shared_ptr: `weak_from_this` is empty otherwise, and the
    // monitor and the deferred exit would never find it.
    auto panel = std::make_shared<ZoomInputPanel>(services, id);
    std::weak_ptr<ZoomInputPanel> weak = panel;
    // The handler holds the panel weakly. A strong pointer would keep the panel alive through its
    // own handler, so the destructor's `close` would not run.
    services.panels.setEventHandler(id, [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        if (!self) return false;
        if (event.kind == PanelEvent::Kind::keyEquivalent) return self->performKeyEquivalent(event);
        self->handle(event);
        return true;
    });
    return panel;
}

ZoomInputPanel::ZoomInputPanel(Services services, PanelId id)
    : services_(services), id_(id), window_(services.panels.windowNumber(id)) {}

ZoomInputPanel::~ZoomInputPanel() { close(); }

void ZoomInputPanel::handle(const PanelEvent& event) {
    switch (event.kind) {
        case PanelEvent::Kind::keyDown: handleKeyDown(event); break;
        case PanelEvent::Kind::keyUp: handleKeyUp(event.keyCode); break;
        case PanelEvent::Kind::cancelOperation: cancelOperation(); break;
        case PanelEvent::Kind::resignedKey: resignKeyWindow(); break;
        default: break;
    }
}

void ZoomInputPanel::handleKeyDown(const PanelEvent& event) {
    // Recorded before anything can return, so a key that `onAddressPress` consumes, or one with no
    // meaning here, still holds back a deferred exit. Repeats change nothing in a set.
    heldKeys.insert(event.keyCode);
    if (onKeyActivity) onKeyActivity();
    if (onAddressPress && onAddressPress(event)) return;
    const bool modified =
        (event.modifierFlags & (modifierFlag::control | modifierFlag::option | modifierFlag::command)) != 0;
    const auto key = ZoomNavigation::key(event.keyCode, event.charactersIgnoringModifiers, modified);
    if (!key) return;
    if (zoomKeyFiresAtOnce(*key)) {
        if (onKey) onKey(*key);
        return;
    }
    // Only a fresh press may become pending. A key still held from before `activateKeyboard` sends
    // just repeats, so its release triggers nothing.
    if (event.isRepeat) return;
    // A later key replaces the pending one: press A, press B, release A does nothing, and
    // releasing B fires B.
    pendingKey = PendingKey{event.keyCode, *key};
}

void ZoomInputPanel::handleKeyUp(std::uint16_t keyCode) {
    heldKeys.erase(keyCode);
    if (onKeyActivity) onKeyActivity();
    if (onAddressRelease) onAddressRelease(keyCode);
    if (pendingKey && pendingKey->code == keyCode) {
        // Copied and cleared before the callback, which may itself change `pendingKey`.
        const ZoomNavigation::Key key = pendingKey->key;
        pendingKey.reset();
        if (onKey) onKey(key);
    }
    // Comes after `onKey`, so an exit that the key asked for has been registered by now.
    if (heldKeys.empty()) {
        runDeferredExit(true);
        if (onKeysReleased) onKeysReleased();
    }
}

bool ZoomInputPanel::performKeyEquivalent(const PanelEvent& event) {
    handleKeyDown(event);
    return true;
}

void ZoomInputPanel::cancelOperation() {
    if (onKey) onKey(ZoomNavigation::Escape{});
}

// A waiting exit takes the place of `onFocusLost`; the two never both run for one loss of focus.
void ZoomInputPanel::resignKeyWindow() {
    if (deferredExit) {
        runDeferredExit(false);
        return;
    }
    if (onFocusLost) onFocusLost();
}

void ZoomInputPanel::orderOut() {
    if (keyUpMonitor) {
        services_.graphics.removeMonitor(*keyUpMonitor);
        keyUpMonitor.reset();
    }
    if (!closed_) services_.panels.orderOut(id_);
}

void ZoomInputPanel::close() {
    if (closed_) return;
    if (keyUpMonitor) {
        services_.graphics.removeMonitor(*keyUpMonitor);
        keyUpMonitor.reset();
    }
    // The handler goes first, so that closing cannot send a resigned-key event back into `handle`
    // and on to `onFocusLost`.
    services_.panels.setEventHandler(id_, {});
    services_.panels.close(id_);
    closed_ = true;
}

bool ZoomInputPanel::isKey() { return !closed_ && services_.panels.isKey(id_); }

bool ZoomInputPanel::activateKeyboard(const std::set<std::uint16_t>& held) {
    pendingKey.reset();
    heldKeys.clear();
    // The entry hands over keys whose releases may already have gone to another panel.
    for (std::uint16_t code : held)
        if (services_.graphics.keyState(EventSourceState::combinedSessionState, code)) heldKeys.insert(code);
    Workspace& workspace = services_.workspace;
    const Pid own = workspace.currentApplication().pid;
    workspace.activate(own, zoomInputActivation);
    services_.panels.makeKey(id_);
    services_.panels.orderFront(id_);
    // One monitor serves repeated activations until `orderOut` or `close` removes it. It passes
    // the event on unless this panel is key; otherwise it withholds it, so the same release is not
    // handled twice.
    if (!keyUpMonitor) {
        std::weak_ptr<ZoomInputPanel> weak = weak_from_this();
        keyUpMonitor = services_.graphics.addLocalMonitor(
            eventMask::keyUp, [weak](const MonitorEvent& event) -> std::optional<MonitorEvent> {
                const auto self = weak.lock();
                if (!self || !self->isKey()) return event;
                self->handleKeyUp(event.keyCode);
                return std::nullopt;
            });
    }
    // The frontmost application matters only to the log; the result depends on the panel being
    // key.
    const auto front = workspace.frontmostApplication();
    const bool active = front && front->pid == own;
    const bool key = isKey();
    services_.logger.log(LogLevel::info, std::string("zoom: keyboard active=") + (active ? "true" : "false") +
                                             " key=" + (key ? "true" : "false"));
    return key;
}

void ZoomInputPanel::runDeferredExit(bool released) {
    // A copy: the closure empties `deferredExit` while it runs.
    if (auto exit = deferredExit) exit(released);
}

void ZoomInputPanel::dropReleasedKeys() {
    for (auto it = heldKeys.begin(); it != heldKeys.end();)
        it = services_.graphics.keyState(EventSourceState::combinedSessionState, *it) ? std::next(it)
                                                                                       : heldKeys.erase(it);
}

void ZoomInputPanel::runWhenKeysReleased(std::function<void(bool)> then) {
    std::weak_ptr<ZoomInputPanel> weak = weak_from_this();
    // `deferredExit` is emptied before `then` runs, so a loss of focus caused by `then` cannot run
    // it again, and `then` may register a new exit. It runs even if the panel is gone.
    deferredExit = [weak, then = std::move(then)](bool released) {
        if (const auto self = weak.lock()) self->deferredExit = nullptr;
        then(released);
    };
    // Stored first, checked second: with nothing held, the exit takes the same path at once. With
    // codes 4 and 36 recorded and 36 already up, it waits for 4 alone.
    dropReleasedKeys();
    if (heldKeys.empty()) runDeferredExit(true);
}

}  // namespace kestrune
