#pragma once

// The overview's keyboard: a borderless 1 × 1 pt panel at the bottom-left
// corner of the display's screen that becomes key while the overview is
// open (the overlay never does). It turns key presses into overview keys,
// lets Quick Jump see each key-down first, remembers the keys held, and runs
// a deferred exit once they are all released. Arrows act on every repeat;
// a jump, Return or Escape waits for its key-up. Keys with Control, Option
// or Command mean nothing to the overview but still count as held and as
// activity. Held keys are checked against the platform's key state, so a key
// whose release went to another panel never keeps an exit waiting.
// Main thread.

#include "KestruneRules/Zoom/ZoomNavigation.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Screen.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace kestrune {

class Graphics;
class Logger;
class Workspace;

class ZoomInputPanel : public std::enable_shared_from_this<ZoomInputPanel> {
public:
    struct Services {
        Panels& panels;
        Workspace& workspace;
        Graphics& graphics;
        Logger& logger;
    };
    /// A key waiting for its key-up.
    struct PendingKey {
        std::uint16_t code = 0;
        ZoomNavigation::Key key;
        friend bool operator==(const PendingKey&, const PendingKey&) = default;
    };
    /// collectionBehavior: transient, ignores the window cycle.
    static constexpr std::uint32_t collectionBehavior = 72;

    /// Not yet ordered in; at the bottom-left corner of `screen` (its platform frame).
    static std::shared_ptr<ZoomInputPanel> make(Services services, const Screen& screen);
    ZoomInputPanel(Services services, PanelId id);
    ~ZoomInputPanel();
    ZoomInputPanel(const ZoomInputPanel&) = delete;
    ZoomInputPanel& operator=(const ZoomInputPanel&) = delete;

    /// Quick Jump's look at a key-down: true when it consumed the key.
    std::function<bool(const PanelEvent&)> onAddressPress;
    std::function<void(std::uint16_t)> onAddressRelease;
    std::function<void(const ZoomNavigation::Key&)> onKey;
    /// The panel stopped being key with no exit waiting.
    std::function<void()> onFocusLost;
    std::optional<PendingKey> pendingKey;
    std::set<std::uint16_t> heldKeys;
    std::optional<MonitorId> keyUpMonitor;
    /// Run once: true when the held keys are released, false when the panel stops being key first.
    std::function<void(bool)> deferredExit;
    /// Every key-down and key-up.
    std::function<void()> onKeyActivity;
    /// The last held key went up.
    std::function<void()> onKeysReleased;

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return true; }
    void handleKeyDown(const PanelEvent& event);
    void handleKeyUp(std::uint16_t keyCode);
    /// Handles the equivalent as a key-down; always true.
    bool performKeyEquivalent(const PanelEvent& event);
    void cancelOperation();
    void resignKeyWindow();
    /// Removes the key-up monitor, then orders the panel out.
    void orderOut();
    void close();

    /// Activates the program and makes the panel key, keeping of `held`
    /// only the keys the platform reports down; whether the panel is key.
    bool activateKeyboard(const std::set<std::uint16_t>& held);
    /// `then` runs exactly once: true on the release of the last held key
    /// (at once when none is held), false when the panel stops being key first.
    void runWhenKeysReleased(std::function<void(bool)> then);

    PanelId id() const { return id_; }
    WindowNumber windowNumber() const { return window_; }
    bool isKey();

private:
    void handle(const PanelEvent& event);
    /// Drops held keys the platform reports up.
    void dropReleasedKeys();
    void runDeferredExit(bool released);

    Services services_;
    PanelId id_;
    WindowNumber window_ = 0;
    bool closed_ = false;
};

}  // namespace kestrune
