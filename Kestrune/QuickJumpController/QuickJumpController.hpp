#pragma once

// Quick Jump: hold the jump chord (the chord base plus the zoom modifier) and
// type a window's one- or two-key label to focus it. Outside the zoom overview
// and the switcher each usable slot key is a direct hot key; while one of them
// owns the keyboard, keys come through it instead. Main thread only.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/QuickJumpController/QuickJumpKeyboard.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Switcher/SwitcherJump.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/HotKeys/HotKeys.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

class ProcessContext;
class Settings;
struct QuickJumpProcessState;

class QuickJumpController : public std::enable_shared_from_this<QuickJumpController> {
public:
    /// "TKVX": the direct hot keys' signature.
    static constexpr uint32_t signature = fourCharCode("TKVX");
    static constexpr double pollInterval = 0.04;
    static constexpr uint16_t escapeKeyCode = 53;
    static constexpr const char* unreadableLayout = "Quick Jump unavailable: keyboard layout cannot be read.";

    struct Direct {
        int slot = 0;
        friend bool operator==(const Direct&, const Direct&) = default;
    };
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };
    using Binding = std::variant<Direct, Cancel>;

    struct Registration {
        HotKeyRef ref{};
        Binding binding;
        uint32_t code = 0;
    };

    struct Dispatch {
        uint32_t target = 0;
        bool single = false;
        friend bool operator==(const Dispatch&, const Dispatch&) = default;
    };
    using ZoomAction = std::variant<Dispatch, Cancel>;

    /// A key-down of the zoom overview's input panel.
    struct ZoomKeyEvent {
        uint16_t keyCode = 0;
        /// Platform modifier flags of the event.
        uint64_t modifierFlags = 0;
        bool isRepeat = false;
        /// The characters ignoring modifiers.
        std::optional<std::string> characters;
    };

    static std::shared_ptr<QuickJumpController> create(ProcessContext& process, const Settings& settings);
    QuickJumpController(ProcessContext& process, const Settings& settings);
    ~QuickJumpController();
    QuickJumpController(const QuickJumpController&) = delete;
    QuickJumpController& operator=(const QuickJumpController&) = delete;

    // --- The host's callbacks, assigned once at launch.
    std::function<std::optional<QuickJumpSnapshot>(const std::set<int>&)> capture;
    std::function<std::optional<QuickJumpSnapshot>(const SpaceKey&, const std::set<int>&)> snapshot;
    std::function<void()> feedbackChanged;
    std::function<void(const SpaceKey&)> onDesktopCapture;
    std::function<std::optional<std::map<uint32_t, std::string>>()> labelsOverride;
    std::function<bool(const KeyChord&)> occupied;
    std::function<bool()> canRun;
    std::function<void()> onKeyboardLayoutChanged;
    std::function<void()> onModifiersChanged;
    std::function<void(uint16_t)> onHeldKeyReleased;
    std::function<bool()> navigationAllowed;

    // --- Keys and registration.
    KeyModifiers jumpModifiers() const;
    void applySettings();
    void unregisterAll();
    void refreshRegistration();
    bool switcherOwnsInput() const { return switcherOwnsInput_; }
    void setSwitcherOwnsInput(bool owns);
    void setZoomActive(bool active);
    /// Ignores the jump chord until it is released.
    void blockUntilRelease() { blockedUntilRelease_ = true; }

    // --- Sessions and labels.
    std::map<uint32_t, std::string> labelMap(const SpaceKey& key, bool force);
    void endSession();
    bool zoomKeyDown(const ZoomKeyEvent& event);
    void zoomKeyUp(uint16_t code);
    bool handleHotKey(uint32_t id, uint32_t signature, bool released);
    void tick();
    void flagsChanged(uint64_t flags);

    /// The Carbon handler shared by the process's controllers.
    static OSStatus quickJumpHotKeyHandler(ProcessContext& process, const HotKeyEvent& event);
    /// The 30 slot key codes, left to right, row by row.
    static const std::array<uint32_t, 30>& slotKeyCodes();

    // --- State others read.
    const std::map<uint32_t, Registration>& registrations() const { return registrations_; }
    std::optional<uint32_t> cancelHotKey() const { return cancelHotKey_; }
    const std::set<uint16_t>& down() const { return down_; }
    const std::optional<QuickJumpKeyboard>& keyboard() const { return keyboard_; }
    const std::optional<QuickJumpSnapshot>& frozen() const { return frozen_; }
    const std::optional<SwitcherJump::Sequence>& zoomSequence() const { return zoomSequence_; }
    bool held() const { return held_; }
    bool blockedUntilRelease() const { return blockedUntilRelease_; }
    bool hasTimer() const { return static_cast<bool>(timer_); }
    size_t flagsMonitorCount() const { return flagsMonitors_.size(); }
    bool suspended() const { return suspended_; }
    const std::set<int>& available() const { return available_; }
    const std::optional<std::string>& unavailable() const { return unavailable_; }
    bool zoomActive() const { return zoomActive_; }
    std::optional<uint32_t> appliedModifiers() const { return appliedModifiers_; }

private:
    bool enabled() const;
    bool chordHeld() const;
    uint32_t carbonBits(uint64_t flags) const;
    bool canRunNow() const { return !canRun || canRun(); }
    void notifyFeedback() {
        if (feedbackChanged) feedbackChanged();
    }
    bool frozenIsValid() const;
    std::optional<uint32_t> registerKey(uint32_t keyCode, uint32_t modifiers, Binding binding);
    void unregisterID(uint32_t id);
    void unregisterEvery();
    void registerDirect(std::bitset<30>& slots, uint32_t modifiers);
    void setAvailable(const std::bitset<30>& slots);
    void pruneReleasedKeys();
    void captureIfNeeded();
    void clearSequence();
    void stopPollAndMonitors();
    SwitcherJump::Sequence& sequence();
    void jump(std::optional<uint32_t> target, bool keep);
    std::string labelText(const std::vector<SwitcherJump::Token>& tokens) const;

    ProcessContext& process_;
    const Settings& settings_;
    QuickJumpProcessState& shared_;

    bool switcherOwnsInput_ = false;
    std::map<uint32_t, Registration> registrations_;
    // Entries of registrations_ kept for the next pass, which registers the
    // same keys again without allocating.
    std::vector<std::map<uint32_t, Registration>::node_type> spareRegistrations_;
    std::optional<uint32_t> cancelHotKey_;
    std::set<uint16_t> down_;
    std::map<uint32_t, uint16_t> pressedIDs_;
    std::optional<QuickJumpKeyboard> keyboard_;
    std::optional<QuickJumpSnapshot> frozen_;
    std::optional<SwitcherJump::Sequence> zoomSequence_;
    bool held_ = false;
    bool blockedUntilRelease_ = false;
    WorkItem timer_;
    std::vector<MonitorId> flagsMonitors_;
    bool suspended_ = false;
    WorkspaceSubscription layoutObserver_;
    std::set<int> available_;
    std::optional<std::string> unavailable_;
    std::optional<std::pair<uint16_t, ZoomAction>> zoomPending_;
    bool zoomActive_ = false;
    std::optional<uint32_t> appliedModifiers_;
};

}  // namespace kestrune
