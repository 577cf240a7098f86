/*
 * Decides which keys the controller listens to and rebuilds that set when settings, keyboard
 * layout or input ownership change. refreshRegistration is the centre: it drops the old hot keys,
 * reads the layout, works out the usable slots and registers them if the desktop owns input.
 * applySettings and the two ownership setters end the running session before they call it. It
 * hands out weak_from_this, so the controller must be owned by a shared_ptr, and nothing is
 * registered until it has run once after construction. Between key events, a timer and modifier
 * monitors drive tick and flagsChanged.
 */
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/QuickJumpController/QuickJumpProcessState.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <string>

namespace kestrune {

// The index in this table is the slot number used everywhere else: registerDirect goes from slot
// to key code, and zoomKeyDown searches the table to go back.
const std::array<uint32_t, 30>& QuickJumpController::slotKeyCodes() {
    static constexpr auto codes = [] {
        std::array<uint32_t, 30> c{};
        for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<uint32_t>(SpatialJump::keyCodes[i]);
        return c;
    }();
    return codes;
}

std::shared_ptr<QuickJumpController> QuickJumpController::create(ProcessContext& process, const Settings& settings) {
    return std::make_shared<QuickJumpController>(process, settings);
}

QuickJumpController::QuickJumpController(ProcessContext& process, const Settings& settings)
    : process_(process), settings_(settings), shared_(process.quickJump()) {}

// Releases the platform registrations directly instead of through unregisterAll, which would end
// the session and call the host's feedback callback during destruction.
QuickJumpController::~QuickJumpController() {
    timer_.cancel();
    for (auto id : flagsMonitors_) process_.host().graphics().removeMonitor(id);
    for (const auto& [id, registration] : registrations_) process_.host().hotKeys().unregisterHotKey(registration.ref);
}

KeyModifiers QuickJumpController::jumpModifiers() const {
    return ChordScroll::zoomModifiers(settings_.chordScrollBase(), settings_.chordScrollZoomModifier());
}

// On by default: a failed read or a value that was not set explicitly counts as enabled, and only
// an explicit false turns it off.
bool QuickJumpController::enabled() const {
    const auto read = ConfigKeyPath::get(process_.configStore().config, "general.quick-jump-enabled");
    if (!read) return true;
    const auto& value = read.value();
    return !(value.explicit_ && value.value.boolValue() == false);
}

// Flags other than these four, such as Caps Lock, are dropped, so they can't spoil the exact
// comparisons made with the result.
uint32_t QuickJumpController::carbonBits(uint64_t flags) const {
    uint32_t bits = 0;
    if (flags & modifierFlag::control) bits |= KeyModifiers::controlBit;
    if (flags & modifierFlag::option) bits |= KeyModifiers::optionBit;
    if (flags & modifierFlag::shift) bits |= KeyModifiers::shiftBit;
    if (flags & modifierFlag::command) bits |= KeyModifiers::commandBit;
    return bits & KeyModifiers::all.rawValue;
}

// The match is exact. If the chord is Control+Option, holding Control+Option+Shift does not count
// as held.
bool QuickJumpController::chordHeld() const {
    return carbonBits(process_.host().graphics().modifierFlags()) == jumpModifiers().rawValue;
}

void QuickJumpController::applySettings() {
    const uint32_t modifiers = jumpModifiers().rawValue;
    const auto previous = std::exchange(appliedModifiers_, modifiers);
    // The first call has no previous value, so it stays silent; later calls report only a real
    // change of modifiers.
    if (previous && *previous != modifiers && onModifiersChanged) onModifiersChanged();
    endSession();
    // A chord held across the change must be released before it works again, so keys already down
    // don't start a session under the new settings.
    blockedUntilRelease_ = held_;
    refreshRegistration();
}

void QuickJumpController::unregisterAll() {
    // Goes first so that a registered cancel key leaves through unregisterID, and the loop below
    // meets only what remains.
    endSession();
    for (const auto& [id, registration] : registrations_) process_.host().hotKeys().unregisterHotKey(registration.ref);
    registrations_.clear();
}

void QuickJumpController::setSwitcherOwnsInput(bool owns) {
    if (owns == switcherOwnsInput_) return;
    switcherOwnsInput_ = owns;
    endSession();
    // The chord may still be down from using the switcher. Blocking it keeps labels and jumps from
    // starting on the desktop until the user lets go.
    if (!owns) blockedUntilRelease_ = chordHeld();
    refreshRegistration();
}

void QuickJumpController::setZoomActive(bool active) {
    if (active == zoomActive_) return;
    // Leaving zoom with the chord down blocks it until release; entering zoom lifts any block,
    // since the chord may be what opened it.
    blockedUntilRelease_ = !active && chordHeld();
    endSession();
    zoomActive_ = active;
    refreshRegistration();
}

void QuickJumpController::stopPollAndMonitors() {
    timer_.cancel();
    timer_ = {};
    for (auto id : flagsMonitors_) process_.host().graphics().removeMonitor(id);
    flagsMonitors_.clear();
}

void QuickJumpController::refreshRegistration() {
    auto& hotKeys = process_.host().hotKeys();
    // Old hot keys go before slots are registered again, so the same chord is not registered
    // twice. Their ids are not reused straight away, which is why pressedIDs_ is kept for keys
    // still down.
    for (const auto& [id, registration] : registrations_) hotKeys.unregisterHotKey(registration.ref);
    registrations_.clear();
    cancelHotKey_.reset();
    pruneReleasedKeys();

    available_.clear();
    unavailable_.reset();
    keyboard_.reset();

    // The installed handler looks up its controller here, so the last controller to refresh
    // receives the hot keys.
    shared_.target = weak_from_this();
    // Installed once per process. It captures the process and not this controller, so it keeps
    // working for a later controller.
    if (!shared_.handlerInstalled) {
        shared_.handlerInstalled = true;
        ProcessContext* process = &process_;
        hotKeys.installHandler({{eventClassKeyboard, hotKeyEventKind::pressed}, {eventClassKeyboard, hotKeyEventKind::released}},
                               [process](const HotKeyEvent& event) { return quickJumpHotKeyHandler(*process, event); });
    }
    // Set up before the enabled check, so layout changes are still followed while the feature is
    // off. applySettings then ends the session and reads the new layout.
    if (!layoutObserver_) {
        std::weak_ptr<QuickJumpController> weak = weak_from_this();
        layoutObserver_ = process_.host().workspace().observeDistributed(
            kTISNotifySelectedKeyboardInputSourceChanged, [weak](const auto&) {
                if (auto self = weak.lock()) {
                    if (self->onKeyboardLayoutChanged) self->onKeyboardLayoutChanged();
                    self->applySettings();
                }
            });
    }

    if (!enabled()) {
        stopPollAndMonitors();
        suspended_ = false;
        notifyFeedback();
        return;
    }

    // Made only when absent, because refreshes are frequent and would otherwise stack up timers
    // and monitors.
    if (!timer_) {
        std::weak_ptr<QuickJumpController> weak = weak_from_this();
        timer_ = process_.host().mainQueue().repeating(pollInterval, [weak] {
            if (auto self = weak.lock()) self->tick();
        });
        auto& graphics = process_.host().graphics();
        const auto onFlags = [weak](uint64_t flags) {
            if (auto self = weak.lock()) self->flagsChanged(flags);
        };
        // A global monitor sees events sent to other applications and a local one those sent to
        // this application, so both are needed. If either can't be added, the timer still notices
        // modifier changes.
        if (auto id = graphics.addGlobalMonitor(eventMask::flagsChanged,
                                                [onFlags](const MonitorEvent& e) { onFlags(e.modifierFlags); })) {
            flagsMonitors_.push_back(*id);
        }
        if (auto id = graphics.addLocalMonitor(eventMask::flagsChanged, [onFlags](const MonitorEvent& e) {
                onFlags(e.modifierFlags);
                return std::optional<MonitorEvent>(e);
            })) {
            flagsMonitors_.push_back(*id);
        }
    }

    // While running is refused no key is registered, but the timer stays alive so that tick can
    // refresh once it is allowed again.
    if (canRun && !canRun()) {
        suspended_ = true;
    } else {
        suspended_ = false;
        keyboard_ = QuickJumpKeyboard::current(process_.host().keyboardLayouts());
        if (!keyboard_) {
            unavailable_ = unreadableLayout;
        } else {
            const KeyModifiers modifiers = jumpModifiers();
            available_ = keyboard_->availableSlots(occupied, modifiers);
            auto& log = process_.logger();
            // The owner of the keyboard passes keys in itself, so no hot keys are registered.
            // available_ stays filled because zoomKeyDown checks it and capture receives it.
            if (switcherOwnsInput_ || zoomActive_) {
                log.log(LogLevel::info, "quick-jump: direct=" + std::to_string(available_.size()) + "/30 input=" +
                                            (switcherOwnsInput_ ? "switcher" : "zoom"));
            } else if (modifiers.typesText()) {
                // Hot keys on a chord that types characters would swallow ordinary typing, so the
                // desktop gets no slots at all.
                available_.clear();
                log.log(LogLevel::info, "quick-jump: direct=0/30 — chord types text, Desktop shortcuts not registered");
            } else {
                // Passes a copy because registerDirect clears available_ before it walks the
                // slots; a reference to the member would be empty by then.
                registerDirect(std::set<int>(available_));
                log.log(LogLevel::info, "quick-jump: direct=" + std::to_string(available_.size()) + "/30");
            }
        }
    }
    notifyFeedback();
}

void QuickJumpController::registerDirect(const std::set<int>& slots) {
    const uint32_t modifiers = jumpModifiers().rawValue;
    available_.clear();
    for (int slot : slots) {
        // A slot whose key is taken or refused stays out of available_, so capture is offered only
        // slots that can be pressed.
        if (registerKey(slotKeyCodes()[static_cast<size_t>(slot)], modifiers, Direct{slot})) available_.insert(slot);
    }
}

std::optional<uint32_t> QuickJumpController::registerKey(uint32_t keyCode, uint32_t modifiers, Binding binding) {
    if (occupied && occupied(KeyChord{keyCode, modifiers})) return std::nullopt;
    const uint32_t id = shared_.nextHotKeyID++;  // unsigned: wraps; a refused registration uses up its id
    const auto result = process_.host().hotKeys().registerHotKey(keyCode, modifiers, HotKeyID{signature, id}, true);
    if (result.status == noErr && result.ref) {
        registrations_.insert_or_assign(id, Registration{*result.ref, binding, keyCode});
        return id;
    }
    process_.logger().log(LogLevel::warn, "quick-jump: key=" + std::to_string(keyCode) + " modifiers=" +
                                              std::to_string(modifiers) + " registration refused status=" +
                                              std::to_string(result.status));
    return std::nullopt;
}

void QuickJumpController::unregisterID(uint32_t id) {
    const auto it = registrations_.find(id);
    if (it == registrations_.end()) return;
    // Copied out first, since erasing the entry invalidates the iterator.
    const HotKeyRef ref = it->second.ref;
    registrations_.erase(it);
    process_.host().hotKeys().unregisterHotKey(ref);
}

// eventNotHandledErr lets the event travel on to other handlers, so it is returned for events
// without an id, without a live controller or with an unknown registration.
OSStatus QuickJumpController::quickJumpHotKeyHandler(ProcessContext& process, const HotKeyEvent& event) {
    if (!event.id) return eventNotHandledErr;
    const bool released = event.kind == hotKeyEventKind::released;
    const auto controller = process.quickJump().target.lock();
    if (!controller) return eventNotHandledErr;
    return controller->handleHotKey(event.id->id, event.id->signature, released) ? noErr : eventNotHandledErr;
}

}  // namespace kestrune
