#pragma once

// Where each user Desktop is, as the window server last listed them: its
// number and the display whose list holds it (a Desktop two displays list
// belongs to the first of them in display order). Kept between sends, since
// the window server copies its whole list out at every reading. Whoever hears
// that the Desktops or the displays changed forgets it; a change nobody hears
// of (Desktops made, removed or reordered in Mission Control, which the
// program may not be watching) is caught by a cheap check at every look, and
// the list is read again. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;

class DesktopDirectory {
public:
    /// The Desktop's number and display; none when no display lists it as a user Desktop.
    std::optional<std::pair<std::int64_t, DisplayInfo>> find(ProcessContext& context, SpaceId space);
    /// The next look reads the window server again.
    void forget() { kept_.reset(); }
    bool kept() const { return kept_ != nullptr; }

private:
    struct Listing;
    /// The window server's list as it stands, checked later against `spaces`; null when unreadable.
    static std::shared_ptr<const Listing> read(ProcessContext& context, std::vector<SpaceId> spaces);
    static std::optional<std::pair<std::int64_t, DisplayInfo>> lookUp(const Listing& listing, SpaceId space);

    std::shared_ptr<const Listing> kept_;
};

}  // namespace kestrune
