/*
 * Turns Mission Control's accessibility tree into chip panels. Each display group is read into a
 * layout of tile frames and space IDs, the layouts become named chips, and each chip becomes a
 * panel. Placement starts by removing what is already up, so chipPanels, placedChipNames and
 * chipSpace describe one placement at a time. From macOS 27 the panels are also put into a Space
 * of their own, which has to exist before the first panel is made and is destroyed along with the
 * chips.
 */
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXTree/AXTree.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <cmath>

namespace kestrune {

namespace {

bool chipsFromMacOS27(ProcessContext& context) { return context.host().processInfo().osVersion().major >= 27; }

bool isDisplayGroup(Accessibility& ax, const AXElement& element) {
    const AXResult read = ax.copyAttribute(element, "AXIdentifier");
    const std::string* identifier = read.error == axError::success && read.value ? read.value->string() : nullptr;
    return identifier && *identifier == "mc.display";
}

// Another process's frame: one that is not finite counts as unreadable.
std::optional<Rect> finiteTreeFrame(ProcessContext& context, const AXElement& element) {
    const auto frame = AXTree::frame(context, element);
    if (!frame || !std::isfinite(frame->origin.x) || !std::isfinite(frame->origin.y) ||
        !std::isfinite(frame->size.width) || !std::isfinite(frame->size.height))
        return std::nullopt;
    return frame;
}

}  // namespace

std::string MissionControlLabelOverlay::chipSpaceName() const {
    std::string name(UserDefaultsSuites::standardDomain);
    name.append(".mission-control-labels");
    return name;
}

// Panels and names are cleared together because tracking matches both lists to the wanted chips by
// index. The chip Space goes last, after its panels have been ordered out, and the exchange keeps
// it from being destroyed twice. Calling this with nothing placed is harmless.
void MissionControlLabelOverlay::removeChips() {
    Panels& panels = context_.host().panels();
    for (const auto& panel : chipPanels) panels.orderOut(panel->id());
    chipPanels.clear();
    placedChipNames.clear();
    if (const auto space = std::exchange(chipSpace, std::nullopt)) context_.spaceMover().destroySpace(*space);
}

std::vector<MissionControlLabelOverlay::DisplayLayout> MissionControlLabelOverlay::readLayouts(const AXElement& root) {
    std::vector<DisplayLayout> out;
    Accessibility& ax = context_.host().accessibility();
    std::optional<std::vector<DisplayInfo>> displays;
    for (const auto& child : AXTree::children(context_, root)) {
        if (!isDisplayGroup(ax, child)) continue;
        // The display list is fetched at the first display group and reused for the others, so a
        // tree without groups costs no display query.
        if (!displays) displays = DisplayInfo::all(context_.displayModel());
        if (auto layout = readDisplayLayout(child, *displays)) out.push_back(std::move(*layout));
    }
    return out;
}

// Yields a layout only when the tile list exists, at least one tile has a readable frame, and the
// element can be matched to a known display. Otherwise the caller leaves that display out and goes
// on with the rest.
std::optional<MissionControlLabelOverlay::DisplayLayout> MissionControlLabelOverlay::readDisplayLayout(
    const AXElement& element, const std::vector<DisplayInfo>& displays) {
    const auto spaces = AXTree::child(context_, element, "mc.spaces");
    const auto list = spaces ? AXTree::child(context_, *spaces, "mc.spaces.list") : std::nullopt;
    if (!list) return std::nullopt;
    const bool from27 = chipsFromMacOS27(context_);
    DisplayLayout layout;
    for (const auto& tile : AXTree::children(context_, *list))
        if (const auto frame = finiteTreeFrame(context_, tile))
            layout.tileFrames.push_back(MissionControlChips::tileFrame(*frame, from27));
    if (layout.tileFrames.empty()) return std::nullopt;

    const DisplayInfo* display = nullptr;
    // With a single display there is nothing to tell apart, so the match does not depend on the
    // element's frame being readable.
    if (displays.size() == 1) {
        display = &displays.front();
    } else if (const auto frame = finiteTreeFrame(context_, element)) {
        for (const auto& candidate : displays)
            if (std::abs(candidate.frameFull.origin.x - frame->origin.x) <= 2 &&
                std::abs(candidate.frameFull.origin.y - frame->origin.y) <= 2) {
                display = &candidate;
                break;
            }
    }
    if (!display) return std::nullopt;
    // An unreadable row leaves nothing visible: that display gets no chips.
    if (from27) layout.visibleBounds = finiteTreeFrame(context_, *list).value_or(Rect{0, 0, 0, 0});
    layout.spaceIDs = SpacesService::missionControlSpaceIDs(context_, *display);
    return layout;
}

std::vector<MissionControlChips::Chip> MissionControlLabelOverlay::chips(const std::vector<DisplayLayout>& layouts) {
    std::vector<MissionControlChips::Chip> out;
    const auto name = [this](std::uint64_t space) -> std::optional<std::string> {
        // An unset nameForSpace would throw when called, so it is treated as having no name for
        // the space.
        return nameForSpace ? nameForSpace(space) : std::nullopt;
    };
    for (const auto& layout : layouts)
        for (auto& chip : MissionControlChips::chips(layout.tileFrames, layout.spaceIDs, layout.visibleBounds, name))
            out.push_back(std::move(chip));
    return out;
}

// Polls until a display reports tiles, then places the chips and hands over to tracking. It gives
// up without placing anything once placementSeconds have passed, the generation moves on or
// Mission Control closes.
Task<> MissionControlLabelOverlay::awaitTilesAndPlace(int owned) {
    std::weak_ptr<bool> alive = alive_;
    const double start = context_.host().processInfo().uptime();
    // This condition runs again after each sleep, and `alive` comes first so that no member is
    // read once the overlay is gone.
    while (!alive.expired() && generation == owned && missionControlOpen &&
           context_.host().processInfo().uptime() < start + placementSeconds) {
        if (const auto root = missionControlDisplayElement(context_)) {
            const auto layouts = readLayouts(*root);
            for (const auto& layout : layouts)
                if (!layout.tileFrames.empty()) {
                    placeChips(layouts);
                    startTracking();
                    co_return;
                }
        }
        co_await task::sleep(placementPollSeconds);
        if (co_await task::isCancelled()) co_return;
    }
}

// Gives one rectangle per display, the union of its tiles, so the gaps between tiles count as
// strip too. Tiles at x 100 and 320, each 200 wide, give a strip from 100 to 520. Unions without
// area are dropped.
std::vector<Rect> MissionControlLabelOverlay::stripFrames(const std::vector<DisplayLayout>& layouts) {
    std::vector<Rect> out;
    for (const auto& layout : layouts) {
        std::optional<Rect> strip;
        for (const auto& tile : layout.tileFrames) strip = strip ? strip->united(tile) : tile;
        if (strip && strip->size.width > 0 && strip->size.height > 0) out.push_back(*strip);
    }
    return out;
}

// Replaces the whole set of chips: either every chip gets its panel or none stays up. With no
// chips to show, the old ones are still removed.
void MissionControlLabelOverlay::placeChips(const std::vector<DisplayLayout>& layouts) {
    removeChips();
    const auto placed = chips(layouts);
    if (placed.empty()) return;
    if (chipsFromMacOS27(context_)) {
        SpaceMover& mover = context_.spaceMover();
        if (!mover.tileHostGate()) return;
        const std::string name = chipSpaceName();
        // A Space with this name may remain from an earlier placement that was not cleaned up. It
        // is destroyed first, and if the name can still be found afterwards no second Space is
        // created under it; this placement then ends without chips.
        if (const auto leftover = mover.spaceIDNamed(name)) mover.destroySpace(*leftover);
        const auto space = mover.spaceIDNamed(name) ? std::nullopt : mover.createFloatHostSpace(name);
        if (!space) {
            context_.logger().log(LogLevel::warn, "MissionControlLabelOverlay: chip Space unavailable");
            return;
        }
        // Stored before the loop because makeChipPanel() puts windows into it, and because
        // removeChips() needs it to destroy the Space if a panel fails.
        chipSpace = space;
    }
    if (auto strips = stripFrames(layouts); !strips.empty()) tileStripFrames = std::move(strips);
    for (const auto& chip : placed) {
        auto panel = makeChipPanel(chip);
        // One failed panel takes down those already placed and the chip Space with them.
        if (!panel) {
            removeChips();
            return;
        }
        chipPanels.push_back(std::move(panel));
        placedChipNames.push_back(chip.name);
    }
}

std::unique_ptr<MissionControlChipPanel> MissionControlLabelOverlay::makeChipPanel(const MissionControlChips::Chip& chip) {
    Host& host = context_.host();
    MissionControlChipView view{chip.name, chip.rect.size, host.processInfo().osVersion().major,
                                host.workspace().appearance().reduceTransparency};
    auto panel = std::make_unique<MissionControlChipPanel>(context_, std::move(view));
    const double height = primaryScreenHeight(host.workspace());
    // The same flip from top-left to bottom-left coordinates as in trackChips(); the two must
    // agree, or the next tick would see every chip as drifted.
    panel->place(Rect{chip.rect.origin.x, height - chip.rect.origin.y - chip.rect.size.height, chip.rect.size.width,
                      chip.rect.size.height});
    if (chipsFromMacOS27(context_) && chipSpace) {
        SpaceMover& mover = context_.spaceMover();
        const WindowNumber window = host.panels().windowNumber(panel->id());
        // Window number 0 means the panel has no window to move.
        if (window == 0 || !mover.addWindowsToSpace(window, *chipSpace)) return nullptr;
        const auto spaces = mover.bridgedSpacesForWindow(window);
        // The membership is read back and must be exactly the chip Space. A window listed in a
        // second Space as well, or whose Spaces cannot be read, is refused.
        if (!spaces || *spaces != std::vector<SpaceId>{*chipSpace}) return nullptr;
    }
    // Ordered front last, so a panel that failed the Space checks is never shown.
    host.panels().orderFrontRegardless(panel->id());
    return panel;
}

}  // namespace kestrune
