/*
 * Turns the platform's keyboard events into the held modifiers, the last key code and a flash
 * flag, and calls onChange after updates. Flag events go through noteModifierFlags; a key-down
 * goes to flash, which queues endFlash on the main queue. The callbacks hold the object only
 * weakly, so it must be owned by a shared_ptr before start, or they find nothing to call. stop
 * removes the monitors and clears the fields.
 */
#include "Kestrune/Overlays/GhostKeysMonitor.hpp"

namespace kestrune {

GhostKeysMonitor::GhostKeysMonitor(Graphics& graphics, MainQueue& queue) : graphics_(graphics), queue_(queue) {}

// Unlike stop, this does not call onChange: the listener hears nothing of the teardown.
GhostKeysMonitor::~GhostKeysMonitor() {
    flashEnd_.cancel();
    for (auto* monitor : {&flagsMonitor_, &keyMonitor_, &localFlagsMonitor_})
        if (*monitor) graphics_.removeMonitor(**monitor);
}

// Flags with bits 17 and 20 set give Shift and Command together.
KeyModifiers GhostKeysMonitor::modifiersOf(std::uint64_t flags) {
    KeyModifiers out;
    if (flags & (1ULL << 18)) out = out.unionWith(KeyModifiers::control);
    if (flags & (1ULL << 19)) out = out.unionWith(KeyModifiers::option);
    if (flags & (1ULL << 17)) out = out.unionWith(KeyModifiers::shift);
    if (flags & (1ULL << 20)) out = out.unionWith(KeyModifiers::command);
    return out;
}

void GhostKeysMonitor::changed() {
    if (onChange) onChange();
}

void GhostKeysMonitor::start() {
    if (running_) return;
    running_ = true;
    std::weak_ptr<GhostKeysMonitor> weak = weak_from_this();
    flagsMonitor_ = graphics_.addGlobalMonitor(eventMask::flagsChanged, [weak](const MonitorEvent& event) {
        if (auto self = weak.lock()) self->noteModifierFlags(event);
    });
    localFlagsMonitor_ =
        graphics_.addLocalMonitor(eventMask::flagsChanged, [weak](const MonitorEvent& event) -> std::optional<MonitorEvent> {
            if (auto self = weak.lock()) self->noteModifierFlags(event);
            return event;
        });
    keyMonitor_ = graphics_.addGlobalMonitor(eventMask::keyDown, [weak](const MonitorEvent& event) {
        if (auto self = weak.lock()) self->flash(event.keyCode);
    });
}

void GhostKeysMonitor::stop() {
    for (auto* monitor : {&flagsMonitor_, &keyMonitor_, &localFlagsMonitor_}) {
        if (*monitor) graphics_.removeMonitor(**monitor);
        monitor->reset();
    }
    running_ = false;
    flashEnd_.cancel();
    held_ = KeyModifiers();
    lastKeyCode_.reset();
    keyFlash_ = false;
    // Called last, so the listener reads the cleared fields.
    changed();
}

void GhostKeysMonitor::noteModifierFlags(const MonitorEvent& event) {
    const KeyModifiers held = modifiersOf(event.modifierFlags);
    // An event that changes only ignored bits maps to the same set and notifies nobody.
    if (held == held_) return;
    held_ = held;
    changed();
}

void GhostKeysMonitor::flash(std::uint32_t keyCode) {
    lastKeyCode_ = keyCode;
    keyFlash_ = true;
    // If a press takes generation 5 and the next, 0.2 s later, takes 6, a late end for 5 no longer
    // matches and the second flash runs its full time.
    const std::uint64_t generation = ++flashGeneration_;
    std::weak_ptr<GhostKeysMonitor> weak = weak_from_this();
    flashEnd_ = queue_.after(flashSeconds, [weak, generation] {
        if (auto self = weak.lock()) self->endFlash(generation);
    });
    changed();
}

void GhostKeysMonitor::endFlash(std::uint64_t generation) {
    if (generation != flashGeneration_ || !keyFlash_) return;
    keyFlash_ = false;
    changed();
}

}  // namespace kestrune
