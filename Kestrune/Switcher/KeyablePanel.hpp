#pragma once

// The switcher's panel: it takes key and main status although the program
// has no main window, and no key ever reaches its views. Every key-down is
// offered to the jump labels first, then becomes a `SwitcherKey`; every key
// equivalent is consumed, the main menu's included. A left press repeating
// the last one's timestamp is dropped, and the canvas board sees every
// dispatched event before the views. Its event handler is the platform
// panel's (`Panels::setEventHandler`). Main thread.

#include "Kestrune/Switcher/SwitcherKey.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace kestrune {

class KeyablePanel : public std::enable_shared_from_this<KeyablePanel> {
public:
    /// A new platform panel with `options`, not yet ordered in, its events handled here.
    static std::shared_ptr<KeyablePanel> make(Panels& panels, const PanelOptions& options);
    KeyablePanel(Panels& panels, PanelId id);
    /// Closes the platform panel.
    ~KeyablePanel();
    KeyablePanel(const KeyablePanel&) = delete;
    KeyablePanel& operator=(const KeyablePanel&) = delete;

    /// Every recognised key.
    std::function<void(const SwitcherKey&)> onKey;
    /// Offered each key event first; true: consumed (jump-label typing).
    std::function<bool(const PanelEvent&)> onQuickJumpEvent;
    /// Offered a cancel first; true: consumed.
    std::function<bool()> onQuickJumpCancel;
    /// Every key release, by key code.
    std::function<void(std::uint16_t)> onKeyRelease;
    /// Offered every event the panel dispatches; true: consumed (the canvas board's gestures).
    std::function<bool(const PanelEvent&)> onBoardEvent;
    /// Uptime of the last left press let through.
    double lastPressTimestamp = 0;
    /// The content view's handling of what the panel dispatches to it (pointer events).
    std::function<bool(const PanelEvent&)> onEvent;

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return true; }
    /// The first step of every event the panel receives: a repeated left
    /// press is dropped, the board may take the event, else it is dispatched
    /// (keys to their handlers, the rest to the content view). True when taken.
    bool sendEvent(const PanelEvent& event);
    void keyDown(const PanelEvent& event);
    void keyUp(const PanelEvent& event);
    void cancelOperation();
    /// Always true: the panel consumes every key equivalent.
    bool performKeyEquivalent(const PanelEvent& event);
    /// What the platform panel's event handler does with an event.
    bool receive(const PanelEvent& event);

    PanelId id() const { return id_; }
    WindowNumber windowNumber() const { return window_; }
    Panels& panels() const { return panels_; }
    /// The platform panel goes; its events reach nothing after.
    void close();

private:
    Panels& panels_;
    PanelId id_;
    WindowNumber window_ = 0;
    bool closed_ = false;
};

}  // namespace kestrune
