#include "Platform/KeyboardLayouts/KeyboardLayoutTypes.hpp"
#include "Sim/World/LineText.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <array>

namespace kestrune::sim {

namespace {

struct ModifierKey {
    std::uint16_t code;
    std::uint64_t flag;
};

// Left and right keys of each modifier, Caps Lock (held, not toggled) and Fn.
constexpr std::array modifierKeys{
    ModifierKey{55, modifierFlag::command}, ModifierKey{54, modifierFlag::command},
    ModifierKey{56, modifierFlag::shift},   ModifierKey{60, modifierFlag::shift},
    ModifierKey{58, modifierFlag::option},  ModifierKey{61, modifierFlag::option},
    ModifierKey{59, modifierFlag::control}, ModifierKey{62, modifierFlag::control},
    ModifierKey{57, modifierFlag::capsLock}, ModifierKey{63, modifierFlag::function},
};

struct CarbonBit {
    std::uint32_t carbon;
    std::uint64_t flag;
    std::uint16_t leftKey;
};

constexpr std::array carbonBits{
    CarbonBit{carbonModifier::command, modifierFlag::command, 55},
    CarbonBit{carbonModifier::shift, modifierFlag::shift, 56},
    CarbonBit{carbonModifier::option, modifierFlag::option, 58},
    CarbonBit{carbonModifier::control, modifierFlag::control, 59},
};

bool isModifierKey(std::uint16_t code) { return code >= 54 && code <= 63; }

// The keys whose events carry the Function flag by themselves, as the
// platform's do: the arrows, Home, End, Page Up, Page Down, Forward
// Delete, Help and F1 to F20.
constexpr std::array<std::uint16_t, 30> functionFlagKeys{
    123, 124, 125, 126, 115, 119, 116, 121, 117, 114,
    122, 120, 99,  118, 96,  97,  98,  100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

constexpr std::uint32_t userKeyAutorepeatField = 8;
constexpr std::uint32_t userKeySourcePidField = 41;

bool setsFunctionFlag(std::uint16_t code) {
    return std::find(functionFlagKeys.begin(), functionFlagKeys.end(), code) != functionFlagKeys.end();
}

std::uint32_t carbonModifiers(std::uint64_t flags) {
    std::uint32_t out = 0;
    for (const CarbonBit& bit : carbonBits)
        if (flags & bit.flag) out |= bit.carbon;
    return out;
}

}  // namespace

void World::keyDown(std::uint16_t keyCode) {
    if (!state_.keyboard.keysDown.insert(keyCode).second) return;
    if (isModifierKey(keyCode)) {
        modifiersChanged(keyCode);
        return;
    }
    userKeyEvent(keyCode, true, false);
    repeatKey(keyCode, knobs_.keyRepeat.delay);
}

void World::keyUp(std::uint16_t keyCode) {
    if (!state_.keyboard.keysDown.erase(keyCode)) return;
    if (isModifierKey(keyCode)) {
        modifiersChanged(keyCode);
        return;
    }
    if (auto repeat = repeats_.find(keyCode); repeat != repeats_.end()) {
        repeat->second.cancel();
        repeats_.erase(repeat);
    }
    userKeyEvent(keyCode, false, false);
}

void World::holdModifiers(std::uint32_t carbon) {
    for (const CarbonBit& bit : carbonBits) {
        const bool wanted = carbon & bit.carbon;
        if (wanted == static_cast<bool>(state_.keyboard.flags & bit.flag)) continue;
        if (wanted) {
            keyDown(bit.leftKey);
            continue;
        }
        for (const ModifierKey& key : modifierKeys)
            if (key.flag == bit.flag) keyUp(key.code);
    }
}

std::uint32_t World::heldModifiers() const { return carbonModifiers(state_.keyboard.flags); }

void World::pressKey(std::uint16_t keyCode, std::uint32_t carbon) {
    const std::uint32_t before = carbonModifiers(state_.keyboard.flags);
    holdModifiers(carbon);
    keyDown(keyCode);
    keyUp(keyCode);
    holdModifiers(before);
}

void World::repeatKey(std::uint16_t keyCode, double delay) {
    repeats_[keyCode] = scheduler_.post(worldLane_, delay, [this, keyCode] {
        if (!state_.keyboard.keysDown.count(keyCode)) return;
        userKeyEvent(keyCode, true, true);
        repeatKey(keyCode, knobs_.keyRepeat.interval);
    });
}

// From no process (field 41 is 0); an arrow key carries the function flag
// as a Mac keyboard sends it.
void World::userKeyEvent(std::uint16_t keyCode, bool down, bool autorepeat) {
    Event event;
    event.type = down ? cgEventType::keyDown : cgEventType::keyUp;
    event.keyCode = keyCode;
    event.flags = state_.keyboard.flags;
    if (setsFunctionFlag(keyCode)) event.flags |= modifierFlag::function;
    event.timestamp = nextPostedTimestamp();
    event.integerFields[userKeySourcePidField] = 0;
    if (autorepeat) event.integerFields[userKeyAutorepeatField] = 1;
    tapPasses_.push_back(TapPass{0, event, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    runTapPasses();
}

void World::routeKey(std::uint16_t keyCode, bool down, bool autorepeat) {
    routeKey(keyCode, down, autorepeat, state_.keyboard.flags);
}

void World::routeKey(std::uint16_t keyCode, bool down, bool autorepeat, std::uint64_t flags) {
    if (setsFunctionFlag(keyCode)) flags |= modifierFlag::function;
    const HotKeyChord chord{keyCode, carbonModifiers(flags)};
    if (down) state_.keyboard.lastKeyDownAt = now();
    if (down) keyDownToMonitors(keyCode, flags);
    // Escape closes an open overview and is consumed, its release too.
    constexpr std::uint16_t escapeKey = 53;
    if (down && !autorepeat && keyCode == escapeKey && state_.missionControlOpen) {
        symbolicKeysDown_.insert(keyCode);
        closeMissionControl();
        return;
    }
    // The Dock's symbolic hot keys come first and consume their keys.
    if (down) {
        if (auto hotKey = symbolicHotKeyFor(keyCode, flags)) {
            symbolicKeysDown_.insert(keyCode);
            if (!autorepeat) symbolicHotKeyActs(*hotKey);
            return;
        }
    } else if (symbolicKeysDown_.erase(keyCode)) {
        return;
    }
    if (down) {
        if (state_.hotKeysTaken.count(chord)) {
            takenDown_.insert(keyCode);
            return;
        }
        auto holders = hotKeys_.holding(chord);
        if (!holders.empty()) {
            for (const auto& registration : holders) sendHotKeyEvent(registration, hotKeyEventKind::pressed);
            // The release goes where the first press went, whatever is held by then.
            hotKeysDown_.try_emplace(keyCode, std::move(holders));
            return;
        }
    } else {
        if (takenDown_.erase(keyCode)) return;
        if (auto held = hotKeysDown_.find(keyCode); held != hotKeysDown_.end()) {
            auto holders = std::move(held->second);
            hotKeysDown_.erase(held);
            for (const auto& registration : holders) sendHotKeyEvent(registration, hotKeyEventKind::released);
            return;
        }
    }
    if (keyToPanel(keyCode, down, autorepeat, flags)) return;
    strayKeystrokes_.push_back({state_.frontmost, keyCode, flags, down, autorepeat});
    if (down) countHazard("strayKeystroke");
}

// Delivery is not a call the program makes, so it is not journalled; the
// "hk.event" faults drop it, repeat it, take its id away or hold it back
// (the event keeps the time the key went down, so its age shows).
void World::sendHotKeyEvent(const HotKeyRegistration& registration, std::uint32_t kind) {
    Client* owner = runningClient(registration.owner);
    if (!owner) return;
    HotKeyEvent event{eventClassKeyboard, kind, registration.id, now()};
    double delay = 0;
    std::uint32_t copies = 1;
    if (faults_.armedFor("hk.event")) {
        const FaultSubject subject{{"pid", std::to_string(registration.owner)},
                                   {"bundle", owner->setup.bundle},
                                   {"key", std::to_string(registration.chord.first)},
                                   {"modifiers", std::to_string(registration.chord.second)},
                                   {"signature", signatureText(registration.id.signature)},
                                   {"kind", std::to_string(kind)}};
        if (auto effect = faults_.hit("hk.event", subject, now())) {
            switch (effect->kind) {
                case FaultEffectKind::drop: return;
                case FaultEffectKind::missing: event.id.reset(); break;
                case FaultEffectKind::latency: delay = effect->seconds; break;
                case FaultEffectKind::duplicate: copies = effect->count; break;
                default: break;
            }
        }
    }
    const Pid pid = registration.owner;
    for (std::uint32_t i = 0; i < copies; ++i) {
        scheduler_.post(owner->lane, delay, [this, pid, event] {
            for (const auto& handler : hotKeys_.handlers(pid, event.eventClass, event.kind))
                if (handler(event) != eventNotHandledErr) break;
        });
    }
}

// Flags-changed events go to the local monitors of the frontmost process and
// the global monitors of every other.
// Every key press reaches the key-down monitors before it is routed: a
// process's global ones while another is frontmost, unless secure input
// holds the keyboard; its local ones while it is frontmost.
void World::keyDownToMonitors(std::uint16_t keyCode, std::uint64_t flags) {
    const MonitorEvent event{eventType::keyDown, flags, now(), 0, keyCode, std::nullopt, state_.pointer};
    // A key panel's process hears the key with the panel's delivery, and may swallow it there.
    std::optional<Pid> panelOwner;
    if (const auto keyPanel = keyPanelTakingKeys())
        if (const PanelState* state = panel(*keyPanel)) panelOwner = state->owner;
    for (Pid pid : monitors_.owners()) {
        Client* client = runningClient(pid);
        if (!client) continue;
        const bool frontmost = state_.frontmost == pid;
        if (!frontmost && state_.keyboard.secureInput) continue;
        if (frontmost && panelOwner == pid) continue;
        for (MonitorId monitor : monitors_.watching(pid, frontmost, eventType::keyDown))
            scheduler_.post(client->lane, 0, [this, monitor, event, pid] {
                monitors_.call(monitor, event);
                noteDidUpdate(pid);
            });
    }
}

void World::modifiersChanged(std::uint16_t keyCode) {
    std::uint64_t flags = 0;
    for (const ModifierKey& key : modifierKeys)
        if (state_.keyboard.keysDown.count(key.code)) flags |= key.flag;
    state_.keyboard.flags = flags;
    const MonitorEvent event{eventType::flagsChanged, flags, now(), 0, keyCode, std::nullopt, state_.pointer};
    for (Pid pid : monitors_.owners()) {
        Client* client = runningClient(pid);
        if (!client) continue;
        const bool frontmost = state_.frontmost == pid;
        for (MonitorId monitor : monitors_.watching(pid, frontmost, eventType::flagsChanged))
            scheduler_.post(client->lane, 0, [this, monitor, event, pid] {
                monitors_.call(monitor, event);
                noteDidUpdate(pid);
            });
    }
    // The change also enters the pipeline at HID, as the hardware's would.
    Event changed;
    changed.type = cgEventType::flagsChanged;
    changed.flags = flags;
    changed.location = state_.pointer;
    changed.keyCode = keyCode;
    changed.timestamp = nextPostedTimestamp();
    tapPasses_.push_back(TapPass{0, changed, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    runTapPasses();
}

bool World::selectLayout(const std::string& name) {
    if (!name.empty() && !state_.keyboard.layouts.count(name)) return false;
    state_.keyboard.layout = name;
    postDistributed(std::string(kTISNotifySelectedKeyboardInputSourceChanged), std::nullopt);
    return true;
}

std::uint64_t World::layoutSource(const std::string& name) const {
    const auto& layouts = state_.keyboard.layouts;
    auto found = layouts.find(name);
    if (found == layouts.end()) return 0;
    return static_cast<std::uint64_t>(std::distance(layouts.begin(), found)) + 1;
}

const LayoutState* World::layout(std::uint64_t source) const {
    const auto& layouts = state_.keyboard.layouts;
    if (source == 0 || source > layouts.size()) return nullptr;
    return &std::next(layouts.begin(), static_cast<std::ptrdiff_t>(source - 1))->second;
}

}  // namespace kestrune::sim
