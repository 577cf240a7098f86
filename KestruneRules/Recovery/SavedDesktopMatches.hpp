#pragma once

// Which saved Desktops of a checkpoint a live one could stand for
// (`LayoutRecovery::couldMatch`) and how `LayoutRecovery::matches` pairs them,
// kept from one question to the next. A session's checkpoint keeps a canvas
// for every Desktop it saw and a pass asks several times: a canvas whose
// stamp it saw is not looked at again, and the pairing is made again only
// when the saved Desktops chosen or the live ones changed.

#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <map>
#include <string>
#include <vector>

namespace kestrune {

class SavedDesktopMatches {
public:
    /// The saved Desktops of `canvases` some Desktop of `current` could stand
    /// for, in key order: what the pairing below was made from.
    const std::vector<LayoutRecovery::Desktop>& saved() const { return saved_; }
    /// `LayoutRecovery::matches(saved(), current)` for the canvases and the
    /// live Desktops of the last `update`.
    const std::map<std::string, LayoutRecovery::Desktop>& matched() const { return matched_; }

    void update(const StampedMap<std::string, LayoutRecovery::Canvas>& canvases,
                const std::vector<LayoutRecovery::Desktop>& current);

private:
    struct Seen {
        MapStamp stamp = 0;
        LayoutRecovery::Desktop desktop;
        bool couldMatch = false;
    };
    bool made_ = false;
    std::vector<LayoutRecovery::Desktop> current_;
    std::map<std::string, Seen, std::less<>> canvases_;
    std::vector<LayoutRecovery::Desktop> saved_;
    std::map<std::string, LayoutRecovery::Desktop> matched_;
};

}  // namespace kestrune
