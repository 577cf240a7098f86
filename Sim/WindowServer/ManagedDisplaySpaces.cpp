/*
 * Builds the property list of displays and their Spaces from the World's state, letting armed
 * faults alter each piece on its way out. One EntryFaults serves one answer: it decides how often
 * a Space is listed, then edits the keys of each listed entry, and last the keys of the display
 * entry around them. The state is only read here, and what the faults did is noted on the
 * PlatformCall.
 */
#include "Sim/WindowServer/ManagedDisplaySpaces.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

// Its keys are placed in their order at the end: each insertion compares one key, and nothing is copied.
PlistDictionary spaceEntry(const DesktopState& desktop) {
    // Capitals sort before small letters, so "ManagedSpaceID" precedes "id64"; a key added here
    // has to keep to that order for the hint to hold.
    PlistDictionary entry;
    entry.emplace_hint(entry.end(), "ManagedSpaceID", desktop.id);
    entry.emplace_hint(entry.end(), "id64", desktop.id);
    entry.emplace_hint(entry.end(), "type", std::int64_t{rawSpaceType(desktop)});
    entry.emplace_hint(entry.end(), "uuid", desktop.uuid);
    return entry;
}

// A value of another kind than the key holds.
PlistValue wrongKindOf(const PlistValue& value) {
    // A string turns into a number, an array into a dictionary, and the rest, such as a numeric id
    // or the "Current Space" dictionary, into a string.
    if (value.asString()) return PlistValue(std::int64_t{0});
    if (value.asArray()) return PlistValue(PlistDictionary{});
    return PlistValue(std::string("?"));
}

class EntryFaults {
public:
    // While no fault is set at all, nothing is asked or built.
    EntryFaults(World& world, const Caller& caller, PlatformCall& call)
        : world_(world),
          call_(call),
          spaces_(!world.faults().empty() && world.faults().armedFor("ws.managedSpace")),
          keys_(!world.faults().empty() && world.faults().armedFor("ws.managedSpaceKey")) {
        // Holds what every question has in common; the methods copy it and add their own fields,
        // so one question's fields do not leak into the next.
        if (spaces_ || keys_) subject_ = {{"pid", std::to_string(caller.pid)}, {"bundle", caller.bundle}};
    }

    // How many times a Space's entry is listed.
    std::uint32_t copies(const std::string& display, SpaceId space) {
        if (!spaces_) return 1;
        FaultSubject subject = subject_;
        subject["display"] = display;
        subject["space"] = std::to_string(space);
        auto effect = world_.faults().hit("ws.managedSpace", subject, world_.now());
        if (!effect) return 1;
        call_.noteFault(effect->text() + " space " + std::to_string(space));
        // The count is the total, not the extras: a duplicate of 2 lists the Space twice. An
        // effect of another kind gives 0, which leaves the Space out.
        return effect->kind == FaultEffectKind::duplicate ? effect->count : 0;
    }

    bool onKeys() const { return keys_; }

    // Applies the key faults to one dictionary; `space` is empty for a display entry.
    void apply(PlistDictionary& entry, const std::string& display, const std::string& space) {
        if (!keys_) return;
        FaultSubject subject = subject_;
        subject["display"] = display;
        subject["space"] = space;
        // The iterator is moved by hand because erase already returns the next key; a further step
        // after it would skip one.
        for (auto it = entry.begin(); it != entry.end();) {
            subject["key"] = it->first;
            auto effect = world_.faults().hit("ws.managedSpaceKey", subject, world_.now());
            if (!effect) {
                ++it;
                continue;
            }
            call_.noteFault(effect->text() + " " + (space.empty() ? display : space) + " " + it->first);
            if (effect->kind == FaultEffectKind::missing) {
                it = entry.erase(it);
                continue;
            }
            // A value effect that carries no value falls back to the wrong kind.
            it->second = effect->kind == FaultEffectKind::value && effect->value ? *effect->value : wrongKindOf(it->second);
            ++it;
        }
    }

private:
    World& world_;
    PlatformCall& call_;
    bool spaces_;
    bool keys_;
    FaultSubject subject_;
};

}  // namespace

// Three displays give 3 with separate Spaces and 1 with shared ones; no displays give 0 either
// way. It has to agree with the loop below, as the memo relies on it.
std::size_t listedDisplays(const WorldState& state) {
    return state.separateSpaces ? state.displays.size() : std::min<std::size_t>(state.displays.size(), 1);
}

PlistArray managedDisplaySpaces(World& world, const Caller& caller, PlatformCall& call) {
    EntryFaults faults(world, caller, call);
    const WorldState& state = world.state();
    PlistArray out;
    out.reserve(listedDisplays(state));
    for (const auto& display : state.displays) {
        // Shared Spaces are one entry, the first display's.
        if (!state.separateSpaces && &display != &state.displays.front()) break;
        const std::string identifier = state.separateSpaces ? display.uuid : std::string("Main");
        PlistArray spaces;
        spaces.reserve(display.desktops.size());
        const DesktopState* current = nullptr;
        for (const auto& desktop : display.desktops) {
            // Noted before the faults are asked, so "Current Space" is still given when that Space
            // is left out of the list.
            if (desktop.id == display.current) current = &desktop;
            const std::uint32_t copies = faults.copies(identifier, desktop.id);
            for (std::uint32_t i = 0; i < copies; ++i) {
                PlistDictionary entry = spaceEntry(desktop);
                if (faults.onKeys()) faults.apply(entry, identifier, std::to_string(desktop.id));
                spaces.emplace_back(std::move(entry));
            }
        }
        // Emplaced, not listed: an initialiser list would copy every Space.
        PlistDictionary entry;
        // Built afresh, so a key fault on the listed Space does not show here. The key is absent
        // if no desktop has the current id.
        if (current) entry.emplace_hint(entry.end(), "Current Space", spaceEntry(*current));
        entry.emplace_hint(entry.end(), "Display Identifier", identifier);
        entry.emplace_hint(entry.end(), "Spaces", std::move(spaces));
        // Comes last, when "Spaces" and "Current Space" are in place, so that a fault can take out
        // or replace either as a whole.
        faults.apply(entry, identifier, "");
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace kestrune::sim
