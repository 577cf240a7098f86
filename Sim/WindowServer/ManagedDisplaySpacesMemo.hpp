#pragma once

// The managed display Spaces a client was last given, with what they were
// built from. The program asks for them at every pass and the Spaces rarely
// change between, so while they stay as they were and no fault is set the
// list kept is copied out rather than built again.

#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/World.hpp"

#include <string>
#include <vector>

namespace kestrune::sim {

class ManagedDisplaySpacesMemo {
public:
    /// What managedDisplaySpaces answers now.
    PlistArray answer(World& world, const Caller& caller, PlatformCall& call);

private:
    // What the list of one display entry is made from.
    struct Source {
        std::string uuid;
        SpaceId current = 0;
        std::vector<DesktopState> desktops;
        friend bool operator==(const Source&, const Source&) = default;
    };
    bool madeFrom(const WorldState& state) const;
    void keepSources(const WorldState& state);

    bool kept_ = false;
    bool separateSpaces_ = false;
    std::vector<Source> sources_;
    PlistArray list_;
};

}  // namespace kestrune::sim
