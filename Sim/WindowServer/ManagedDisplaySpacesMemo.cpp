/*
 * Compares the World's displays with the copies taken at the last build, and builds the list again
 * only when they differ. List and sources are stored together from one state, so a match means the
 * list still holds.
 */
#include "Sim/WindowServer/ManagedDisplaySpacesMemo.hpp"

#include "Sim/WindowServer/ManagedDisplaySpaces.hpp"

namespace kestrune::sim {

PlistArray ManagedDisplaySpacesMemo::answer(World& world, const Caller& caller, PlatformCall& call) {
    // A fault may change any entry, and is asked once an entry.
    if (!world.faults().empty()) {
        // A list altered by faults is not kept, and the first call after they are gone builds
        // anew.
        kept_ = false;
        return managedDisplaySpaces(world, caller, call);
    }
    if (!kept_ || !madeFrom(world.state())) {
        list_ = managedDisplaySpaces(world, caller, call);
        keepSources(world.state());
        kept_ = true;
    }
    return list_;
}

bool ManagedDisplaySpacesMemo::madeFrom(const WorldState& state) const {
    // The count is compared first, which keeps displays[i] below in range. While Spaces are shared
    // only the first display counts, so a change to the second forces no rebuild.
    if (state.separateSpaces != separateSpaces_ || listedDisplays(state) != sources_.size()) return false;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        const DisplayState& display = state.displays[i];
        const Source& source = sources_[i];
        if (display.current != source.current || display.uuid != source.uuid || display.desktops != source.desktops)
            return false;
    }
    return true;
}

void ManagedDisplaySpacesMemo::keepSources(const WorldState& state) {
    separateSpaces_ = state.separateSpaces;
    sources_.clear();
    for (std::size_t i = 0; i < listedDisplays(state); ++i) {
        const DisplayState& display = state.displays[i];
        sources_.push_back(Source{display.uuid, display.current, display.desktops});
    }
}

}  // namespace kestrune::sim
