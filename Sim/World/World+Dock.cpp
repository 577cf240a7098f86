/*
 * Turns key chords and swipes into Desktop switches and times them. A key code and its flags
 * become a hot key id through symbolicHotKeyFor, symbolicHotKeyActs picks the target Space from
 * it, and dockSwipe picks one from a gesture's direction. Both go through animateSwitch, which as
 * a rule starts a slide and changes the current Desktop when the switch time is over. Pending
 * targets are kept in switching_ by display place, the visible motion in slides_ by display id,
 * and further input counts from the pending target.
 */
#include "Sim/World/World.hpp"

#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kestrune::sim {

namespace {

// These four are compared as a set; the function flag has its own test in symbolicHotKeyFor, and
// other bits never block a match.
constexpr std::uint64_t dockChordMask =
    modifierFlag::shift | modifierFlag::control | modifierFlag::option | modifierFlag::command;
// Entry i belongs to hot key 118 + i, so the order matters although the codes don't rise steadily.
constexpr std::array<std::uint16_t, 9> dockDigitKeys{18, 19, 20, 21, 23, 22, 26, 28, 25};
// One below the first Desktop's id: Desktop 1 is 118 and Desktop 16 is 133.
constexpr std::int32_t dockFirstDesktopKey = 117;
constexpr std::int32_t dockLeftKey = 79;
constexpr std::int32_t dockRightKey = 81;
constexpr std::int32_t dockMissionControlKey = 32;
constexpr std::int32_t dockAppExposeKey = 33;

std::optional<std::int64_t> plistInteger(const PlistValue& value) {
    if (const auto* n = value.asInteger()) return *n;
    if (const auto* n = value.asUnsigned(); n && *n <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(*n);
    return std::nullopt;
}

const PlistValue* dockMember(const PlistDictionary& dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

// One "AppleSymbolicHotKeys" entry over the default it replaces.
void readSymbolicEntry(const PlistDictionary& entry, World::SymbolicHotKey& into) {
    if (const auto* enabled = dockMember(entry, "enabled")) {
        if (const bool* flag = enabled->asBool()) into.enabled = *flag;
        else if (auto n = plistInteger(*enabled)) into.enabled = *n != 0;
    }
    const auto* value = dockMember(entry, "value");
    const auto* valueDictionary = value ? value->asDictionary() : nullptr;
    const auto* parameters = valueDictionary ? dockMember(*valueDictionary, "parameters") : nullptr;
    const auto* list = parameters ? parameters->asArray() : nullptr;
    // The chord changes as a whole or not at all: fewer than three parameters, or one that isn't
    // an integer, keep the default, while enabled above has already taken effect.
    if (!list || list->size() < 3) return;
    auto character = plistInteger((*list)[0]);
    auto key = plistInteger((*list)[1]);
    auto flags = plistInteger((*list)[2]);
    if (!character || !key || !flags) return;
    into.value = SymbolicHotKeyValue{static_cast<std::uint16_t>(*character), static_cast<std::uint16_t>(*key),
                                     static_cast<std::uint64_t>(*flags)};
}

}  // namespace

std::map<std::int32_t, World::SymbolicHotKey>& World::symbolicHotKeys() {
    // The table is built on the first call and kept, so preferences changed later aren't read
    // again.
    if (symbolicHotKeys_) return *symbolicHotKeys_;
    std::map<std::int32_t, SymbolicHotKey> table;
    for (std::int32_t n = 1; n <= 16; ++n) {
        SymbolicHotKey entry;
        // Desktop 5 gets id 122 and key code 23 with Control. Desktops 10 to 16 keep the default
        // value of SymbolicHotKey.
        if (n <= 9) entry.value = SymbolicHotKeyValue{0xFFFF, dockDigitKeys[static_cast<std::size_t>(n - 1)], modifierFlag::control};
        table[dockFirstDesktopKey + n] = entry;
    }
    table[dockLeftKey] = SymbolicHotKey{true, {0xFFFF, 123, modifierFlag::control | modifierFlag::function}};
    table[dockRightKey] = SymbolicHotKey{true, {0xFFFF, 124, modifierFlag::control | modifierFlag::function}};
    table[dockMissionControlKey] = SymbolicHotKey{true, {0xFFFF, 126, modifierFlag::control | modifierFlag::function}};
    table[dockAppExposeKey] = SymbolicHotKey{true, {0xFFFF, 125, modifierFlag::control | modifierFlag::function}};
    if (auto domain = state_.preferences.find("com.apple.symbolichotkeys"); domain != state_.preferences.end())
        if (const auto* keys = dockMember(domain->second, "AppleSymbolicHotKeys"))
            if (const auto* entries = keys->asDictionary())
                for (const auto& [idText, value] : *entries) {
                    const auto* entry = value.asDictionary();
                    char* end = nullptr;
                    const long id = std::strtol(idText.c_str(), &end, 10);
                    // The whole text must be a number: 79 passes, 79x stops at the x and is
                    // skipped, and so is empty text. The range check comes before the cast to 32
                    // bits.
                    if (!entry || idText.empty() || *end || id < INT32_MIN || id > INT32_MAX) continue;
                    readSymbolicEntry(*entry, table[static_cast<std::int32_t>(id)]);
                }
    symbolicSeed_ = table;
    symbolicHotKeys_ = std::move(table);
    return *symbolicHotKeys_;
}

void World::setSymbolicHotKey(std::int32_t hotKey, const SymbolicHotKey& entry) {
    auto& table = symbolicHotKeys();
    // This must be read before the assignment. A hazard counts only when the chord changes to
    // something other than its seed, so restoring the seed or just switching enabled counts
    // nothing.
    const bool valueChanged = table[hotKey].value != entry.value;
    table[hotKey] = entry;
    auto seed = symbolicSeed_.find(hotKey);
    if (valueChanged && (seed == symbolicSeed_.end() || seed->second.value != entry.value))
        countHazard("symbolicHotKeyChanged");
}

std::optional<std::int32_t> World::symbolicHotKeyFor(std::uint16_t keyCode, std::uint64_t flags) {
    for (const auto& [id, entry] : symbolicHotKeys()) {
        // A key code of 0xFFFF marks an entry without a key and never matches, not even an event
        // with that code. Entries are tried by rising id, so the lowest match wins.
        if (!entry.enabled || entry.value.keyCode == 0xFFFF || entry.value.keyCode != keyCode) continue;
        if ((entry.value.flags & dockChordMask) != (flags & dockChordMask)) continue;
        // A value that asks for the function flag (as the temporary key 254 does) needs it; the
        // arrows carry it by themselves (routeKey), so a Control+arrow posted without it matches.
        if ((entry.value.flags & modifierFlag::function) && !(flags & modifierFlag::function)) continue;
        return id;
    }
    return std::nullopt;
}

void World::symbolicHotKeyActs(std::int32_t hotKey) {
    if (hotKey == dockMissionControlKey) {
        if (!state_.missionControlOpen) exposeAwake();
        return;
    }
    if (hotKey == dockAppExposeKey) {
        if (!state_.missionControlOpen) appExposeAwake();
        return;
    }
    if (hotKey > dockFirstDesktopKey && hotKey <= dockFirstDesktopKey + 16) {
        // The n-th user Desktop, counting type 0 only, on the display that owns it.
        int wanted = hotKey - dockFirstDesktopKey;
        for (auto& display : state_.displays)
            for (const auto& desktop : display.desktops)
                if (desktop.type == SpaceType::user && --wanted == 0) {
                    animateSwitch(desktop.id);
                    return;
                }
        return;
    }
    if (hotKey != dockLeftKey && hotKey != dockRightKey) return;
    // The display under the pointer, one Space to the side.
    DisplayState* under = state_.displays.empty() ? nullptr : &state_.displays.front();
    for (auto& display : state_.displays)
        if (display.frame.contains(state_.pointer)) {
            under = &display;
            break;
        }
    if (!under) return;
    DisplayState* owner = spacesOwner(*under);
    const auto index = static_cast<std::size_t>(owner - state_.displays.data());
    // Starting from the pending target lets presses add up: two right presses on Desktop 1 lead to
    // 3, even though current is still 1.
    const SpaceId base = switchingTo(index).value_or(owner->current);
    const auto& spaces = owner->desktops;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (spaces[i].id != base) continue;
        if (hotKey == dockLeftKey && i > 0) animateSwitch(spaces[i - 1].id);
        if (hotKey == dockRightKey && i + 1 < spaces.size()) animateSwitch(spaces[i + 1].id);
        return;
    }
}

std::optional<SpaceId> World::switchingTo(std::size_t displayIndex) const {
    auto found = switching_.find(displayIndex);
    if (found == switching_.end()) return std::nullopt;
    return found->second.first;
}

bool World::animateSwitch(SpaceId to) {
    SpaceRef ref = space(to);
    if (!ref.display) return false;
    const auto index = static_cast<std::size_t>(ref.display - state_.displays.data());
    if (knobs_.currentChangesAtStart) {
        // Drops a pending switch, whose delayed finish would otherwise override this one.
        switching_.erase(index);
        return switchDesktop(to);
    }
    // Only with nothing pending is the work already done; during a switch away, going back to the
    // current Desktop needs a switch of its own.
    if (!switching_.count(index) && ref.display->current == to) return true;
    // A swipe already showing this switch goes on from where it stands.
    const auto shown = slides_.find(ref.display->id);
    const double from = shown != slides_.end() && shown->second.to == to ? shown->second.progress(now()) : 0;
    startSlide(*ref.display, to, from, 1, knobs_.switchSeconds);
    // A later switch on the same display overwrites the entry with a new number, so the finish
    // queued for the earlier one finds no match and does nothing.
    const std::uint64_t number = ++switchCount_;
    switching_[index] = {to, number};
    // Found by its number: an unplugged display moves the places of those after it.
    scheduler_.post(worldLane_, knobs_.switchSeconds, [this, to, number] {
        auto found = std::find_if(switching_.begin(), switching_.end(),
                                  [&](const auto& entry) { return entry.second.second == number; });
        if (found == switching_.end()) return;
        switching_.erase(found);
        switchDesktop(to);
    });
    return true;
}

void World::dockSwipe(const Event& event) {
    const std::int64_t phase = event.integerField(eventField::gesturePhase);
    // Phase 2 holds the Desktops in place, 4 commits the switch and 8 cancels; other phases do
    // nothing.
    if (phase != 2 && phase != 4 && phase != 8) return;
    const double amount = event.doubleField(eventField::gestureSwipeProgress);
    if (phase == 8) {
        // Cancelled: the Desktops slide back from where the swipe held them.
        for (auto& [slidDisplay, slide] : slides_) {
            const auto display = slidDisplay;  // captured below by value
            if (switchingTo(static_cast<std::size_t>(this->display(display) - state_.displays.data()))) continue;
            const double p = slide.progress(now());
            slide.startProgress = p;
            slide.endProgress = 0;
            slide.startAt = now();
            // Scales the time to the distance left: at progress 0.4 with 0.5 switch seconds, the
            // way back takes 0.2.
            slide.seconds = knobs_.switchSeconds * p;
            // The start time identifies this slide: one started later on the same display has
            // another time and is left alone.
            const double startAt = slide.startAt;
            scheduler_.post(worldLane_, slide.seconds, [this, display, startAt] {
                auto found = slides_.find(display);
                if (found != slides_.end() && found->second.startAt == startAt && found->second.endProgress == 0) {
                    slides_.erase(found);
                    noteVisibleChange();
                }
            });
        }
        noteVisibleChange();
        return;
    }
    if (!std::isfinite(amount) || amount == 0) return;
    int direction = amount > 0 ? 1 : -1;
    if (state_.os.major >= 27) {
        // Natural scrolling is assumed unless the preference holds a boolean. From 27 on, a
        // progress of 0.3 then leads to the Space before, and below 27 to the one after, barring
        // polarityQuirk.
        bool natural = true;
        if (auto domain = state_.preferences.find(std::string(anyApplicationDomain));
            domain != state_.preferences.end())
            if (const auto* value = dockMember(domain->second, "com.apple.swipescrolldirection"))
                if (const bool* flag = value->asBool()) natural = *flag;
        if (natural) direction = -direction;
    }
    DisplayState* under = state_.displays.empty() ? nullptr : &state_.displays.front();
    for (auto& display : state_.displays)
        if (display.frame.contains(event.location)) {
            under = &display;
            break;
        }
    if (!under) return;
    if (under->polarityQuirk) direction = -direction;
    double delay = 0;
    if (faults_.armedFor("dock.gesture")) {
        if (auto effect = faults_.hit("dock.gesture", {{"display", under->uuid}}, now())) {
            if (effect->kind == FaultEffectKind::drop) return;
            if (effect->kind == FaultEffectKind::latency) delay = effect->seconds;
        }
    }
    DisplayState* owner = spacesOwner(*under);
    const auto index = static_cast<std::size_t>(owner - state_.displays.data());
    const SpaceId base = switchingTo(index).value_or(owner->current);
    const auto& spaces = owner->desktops;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (spaces[i].id != base) continue;
        const bool atEdge = direction < 0 ? i == 0 : i + 1 == spaces.size();
        if (atEdge) return;
        const SpaceId to = spaces[direction < 0 ? i - 1 : i + 1].id;
        // Equal start and end with 0 seconds keep the slide still: a progress of -0.4 holds at
        // 0.4, and 1.7 holds at 1. A switch already pending keeps its own motion.
        if (phase == 2) {
            // A swipe under way holds both Desktops at its progress.
            if (!switchingTo(index)) startSlide(*owner, to, std::min(std::abs(amount), 1.0), std::min(std::abs(amount), 1.0), 0);
            return;
        }
        if (delay > 0) {
            // Only the id goes into the delayed task, and animateSwitch looks the Space up again
            // when it runs.
            scheduler_.post(worldLane_, delay, [this, to] { animateSwitch(to); });
        } else {
            animateSwitch(to);
        }
        return;
    }
}

SpaceId World::addFullscreenSpace(std::size_t displayIndex) {
    if (displayIndex >= state_.displays.size()) return 0;
    DisplayState* owner = spacesOwner(state_.displays[displayIndex]);
    DesktopState space;
    // The counter is shared with addDesktop, so the two kinds of Space never get the same id. The
    // new Space is only listed; the current one stays.
    space.id = ++lastSpaceId_;
    space.type = SpaceType::fullScreen;
    space.uuid = "FS-" + std::to_string(space.id);
    owner->desktops.push_back(space);
    return space.id;
}

}  // namespace kestrune::sim
