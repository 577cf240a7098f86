/*
 * Answers which number and display a user Desktop has, from a kept reading of the window server's
 * list. A look fetches the Space ids first: if they equal those stored with the kept reading, the
 * answer comes from it, otherwise the list is read anew and replaces it. Numbers are counted over
 * the server's entries, while ownership follows display order, so the reading joins the two by
 * Space id.
 */
#include "Kestrune/SpacesService/DesktopDirectory.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <algorithm>
#include <vector>

namespace kestrune {

struct DesktopDirectory::Listing {
    struct Desktop {
        SpaceId id = 0;
        std::int64_t number = 0;
        /// Into `displays`.
        std::size_t display = 0;
    };
    /// Every Space id the window server gave when the list was read, in its
    /// order: a Desktop made, removed or moved since changes it.
    std::vector<SpaceId> spaces;
    std::vector<DisplayInfo> displays;
    // Ids are unique here, and each display index stays valid because displays is filled before
    // this and not changed afterwards.
    std::vector<Desktop> desktops;
};

std::shared_ptr<const DesktopDirectory::Listing> DesktopDirectory::read(ProcessContext& context,
                                                                       std::vector<SpaceId> spaces) {
    const auto list = context.skyLight().managedDisplaySpaces();
    if (!list) return nullptr;
    auto listing = std::make_shared<Listing>();
    listing->spaces = std::move(spaces);
    listing->displays = DisplayInfo::all(context.displayModel());
    const auto numbers = DisplaySpaces::desktopNumbers(*list);
    for (std::size_t d = 0; d < listing->displays.size(); ++d) {
        // Two displays can get the same entry, since one named "Main" matches any UUID.
        const PlistDictionary* entry = DisplaySpaces::entryFor(*list, listing->displays[d].uuid);
        if (!entry) continue;
        for (const SpaceId id : DisplaySpaces::userDesktopIDs(*entry)) {
            const auto& desktops = listing->desktops;
            const bool earlier = std::any_of(desktops.begin(), desktops.end(),
                                             [&](const Listing::Desktop& desktop) { return desktop.id == id; });
            const auto number = numbers.find(id);
            // The first display to claim an id keeps it: if displays 0 and 1 both resolve to an
            // entry with Desktops 5 and 6, both stay with display 0.
            if (earlier || number == numbers.end()) continue;
            listing->desktops.push_back({id, number->second, d});
        }
    }
    return listing;
}

std::optional<std::pair<std::int64_t, DisplayInfo>> DesktopDirectory::find(ProcessContext& context, SpaceId space) {
    auto spaces = context.skyLight().allSpaceIDs();
    // The comparison is sensitive to order, so ids 3,4 turning into 4,3 also cause a new reading.
    const bool valid = spaces && kept_ && kept_->spaces == *spaces;
    if (!valid) {
        std::shared_ptr<const Listing> listing = read(context, spaces.value_or(std::vector<SpaceId>{}));
        // Without the id list there is nothing to check a later look against.
        kept_ = spaces ? listing : nullptr;
        // A failed reading has also cleared kept_, so the next look tries again.
        if (!listing) return std::nullopt;
        return lookUp(*listing, space);
    }
    return lookUp(*kept_, space);
}

std::optional<std::pair<std::int64_t, DisplayInfo>> DesktopDirectory::lookUp(const Listing& listing, SpaceId space) {
    for (const Listing::Desktop& desktop : listing.desktops)
        if (desktop.id == space) return std::pair{desktop.number, listing.displays[desktop.display]};
    return std::nullopt;
}

}  // namespace kestrune
