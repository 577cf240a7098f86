#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <set>
#include <string>
#include <vector>

// Mission Control shows every Desktop and window of the display; the shown
// shelf, its backdrop and its clipped containers take no part in it. A shown
// shelf is hidden while it is open and held, and comes back when it closes
// unless the user picked a window outside the shelf.

namespace kestrune {

void ScratchpadShelf::scratchpadMissionControlChanged(bool opened, bool notified) {
    if (!manager_.settings().labsScratchpadEnabled()) return;
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    if (opened) {
        pad.returnTarget.reset();
        pad.activationSelection.reset();
        hideScratchpadContainersForMissionControl();
    }
    if (notified) pad.overviewEpoch += 1;
    if (opened) {
        if (pad.visible()) {
            hideScratchpad(false, false);
            pad.heldForOverview = true;
        }
        return;
    }
    if (!pad.heldForOverview) return;
    pad.heldForOverview = false;
    const auto display = pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    if (pad.members().empty() || !display) return;

    const FrontFocus focus = readFrontFocus();
    using Outcome = AXClient::FocusedWindow::Outcome;
    const bool unreadable = !focus.front || focus.outcome == Outcome::unreadable;
    if (unreadable) {
        if (!notified) {
            logger.log(LogLevel::info, "scratchpad: stays hidden after Mission Control (focus unreadable)");
            return;
        }
        pad.heldForOverview = true;
        const std::int64_t epoch = pad.overviewEpoch;
        std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        context.host().mainQueue().after(missionControlRetry, [weak, epoch] {
            if (auto manager = weak.lock()) manager->scratchpadShelf().retryScratchpadAfterMissionControl(epoch);
        });
        return;
    }
    std::optional<WindowNumber> focused = focus.live();
    if (focused && !pad.isMember(*focused)) {
        logger.log(LogLevel::info, "scratchpad: stays hidden after Mission Control picked wid=" +
                                       std::to_string(*focused));
        return;
    }
    // Back without a slide: it was in place when Mission Control opened.
    pad.setVisible(true);
    pad.slideDY = 0;
    setScratchpadBackdropShown(true);
    if (pad.backdrop) context.host().panels().setAlpha(pad.backdrop->panel, backdropOpacity());
    layoutScratchpad(*display);
    (void)attachScratchpadToDesktop();
    applyScratchpadLevels(focused);
    // The backdrop came back in front of everything; the members go above it
    // again, as on every show.
    if (pad.backdrop) {
        const auto shown = visibleMembers(false);
        std::set<WindowNumber> ids;
        for (const auto& window : shown) ids.insert(window->windowID);
        raiseScratchpadMembers(shown, pad.backdrop->panel, ids);
    }
}

void ScratchpadShelf::retryScratchpadAfterMissionControl(std::int64_t epoch) {
    if (pad().overviewEpoch != epoch || manager_.tileHosting.tileOverviewHeld) return;
    // Still on screen: the close notification to come decides.
    if (MissionControlLabelOverlay::shieldOnScreen(manager_.context()) == true) return;
    scratchpadMissionControlChanged(false, false);
}

void ScratchpadShelf::hideScratchpadContainersForMissionControl() {
    Scratchpad& pad = this->pad();
    SpaceMover& mover = manager_.context().spaceMover();
    pad.captureAttempts.clear();
    std::vector<std::pair<WindowNumber, SpaceId>> clipped;
    for (const auto& [window, member] : pad.members())
        if (mover.isIdentityIssued(member.space) || pad.occlusionMuted.count(window))
            clipped.emplace_back(window, member.space);
    for (const auto& [window, space] : clipped)
        if (hideScratchpadContainer(window, space)) (void)unpinScratchpadContainer(window, space, false);
}

}  // namespace kestrune
