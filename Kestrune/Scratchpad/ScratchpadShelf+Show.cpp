/*
 * Runs the show as one chain over the shared pad: re-home containers and floats when the display
 * changes, mark the pad visible, host the backdrop, set the starting slideDY, lay out, attach,
 * focus, then slide. The order matters because layout, attachment and the transforms read
 * pad.visible(), pad.displayUUID and pad.slideDY, which must be set by then. Layout splits a
 * member's strip position into a real frame kept inside the area and a horizontal remainder in
 * pad.baseDX, which the container's translation makes up. A window-server step that can't be
 * confirmed mostly costs a warning, and the show goes on.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <algorithm>
#include <cmath>
#include <string>

// Bringing the shelf onto one display: containers shaped to it, members laid
// out as a small centred strip inside its visible frame, the backdrop behind
// them on a Desktop of its own, the members attached to the display's
// current Desktop, and the slide in from one display height below.

namespace kestrune {

namespace {

constexpr std::int32_t attachUserDesktopType = 0;
constexpr double opacitySteps[] = {1, 0.6, 0.3, 0};

bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

Rect centredIn(const Rect& frame, const Rect& area) {
    return {area.midX() - frame.width() / 2, area.midY() - frame.height() / 2, frame.width(), frame.height()};
}

bool spacesList(const std::optional<std::vector<SpaceId>>& spaces, SpaceId space) {
    return spaces && std::find(spaces->begin(), spaces->end(), space) != spaces->end();
}

}  // namespace

double ScratchpadShelf::explicitOpacity() const {
    const auto value = manager_.settings().explicitNumber(opacityKey);
    // NaN has to go before the clamp, which would hand it back unchanged; an infinite value still
    // clamps to 0 or 1.
    if (!value || std::isnan(*value)) return 1;
    return std::clamp(*value, 0.0, 1.0);
}

double ScratchpadShelf::backdropOpacity() const { return pad().members().empty() ? 1 : explicitOpacity(); }

double ScratchpadShelf::innerGap() const {
    const auto value = manager_.settings().explicitNumber(gapKey);
    return value && std::isfinite(*value) ? *value : defaultGap;
}

void ScratchpadShelf::writeFrame(ManagedWindow& window, const Rect& frame) {
    // A NaN or infinite frame is dropped before it reaches the window or lastManagedRect, which
    // layout compares against to skip unchanged frames.
    if (!finiteRect(frame)) return;
    manager_.context().axClient().setFrame(window.pid, window.element, frame.origin, frame.origin, frame.size, true);
    window.lastManagedRect = frame;
    window.stackResizeInset.reset();
}

bool ScratchpadShelf::showScratchpad(const DisplayInfo& display, const std::shared_ptr<ManagedWindow>& focus) {
    if (!manager_.settings().labsScratchpadEnabled()) return false;
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    Logger& logger = context.logger();
    if (pad.displayUUID != display.uuid) {
        const auto old =
            pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
        for (const auto& [window, member] : pad.members()) {
            const std::string warning = "scratchpad: display shape update unconfirmed wid=" + std::to_string(window);
            // The container is unpinned before it takes the new display's shape; a member that
            // fails is logged and passed over, and the rest still move.
            if (!unpinScratchpadContainer(window, member.space, false)) {
                logger.log(LogLevel::warn, warning);
                continue;
            }
            const SpaceId space = member.space;
            const bool shaped = mover.withRegistry([&](TileTransforms& registry) {
                const auto pin = registry.pinned.find(space);
                if (pin != registry.pinned.end()) {
                    pin->second.identityIssued = false;
                    if (!mover.unpinEmptyClip(space, registry, false)) return false;
                }
                return mover.setShape(space, display.frameFull);
            });
            if (!shaped) logger.log(LogLevel::warn, warning);
        }
        // Tiled windows get new frames from the layout below, but floats keep theirs and have to
        // be carried over. With an old visible origin of x 0 and a new one of 1440, a float at x
        // 200 goes to 1640. If the old display is gone there is no shift, and a float that misses
        // the new visible frame is centred in it.
        for (const auto& window : pad.canvas->floatingWindows()) {
            std::optional<Rect> frame = window->lastManagedRect;
            if (!frame) frame = context.axClient().readFrame(window->element);
            if (!frame || !finiteRect(*frame)) continue;
            if (old)
                *frame = frame->offsetBy(display.visibleFrame.minX() - old->visibleFrame.minX(),
                                         display.visibleFrame.minY() - old->visibleFrame.minY());
            if (!frame->intersects(display.visibleFrame)) *frame = centredIn(*frame, display.visibleFrame);
            writeFrame(*window, *frame);
        }
        pad.displayUUID = display.uuid;
    }
    const bool wasVisible = pad.visible();
    // Set before the steps below: layout hides the members again, and attachment refuses, while
    // the pad isn't visible.
    pad.setVisible(true);
    (void)ensureScratchpadBackdrop(display);
    // A fresh show starts one display height away, and layout writes that translation before the
    // slide begins. If a slide is still running, slideDY stays put so the members carry on from
    // where they are.
    if (!wasVisible && !pad.slideTimer) pad.slideDY = display.frameFull.height();
    setScratchpadBackdropShown(true);
    layoutScratchpad(display);
    // Given a focus target, focus is synced even when attachment failed; without one, a failed
    // attachment only warns.
    if (!attachScratchpadToDesktop() && !focus)
        logger.log(LogLevel::warn, "scratchpad: shown without activating a member (Desktop attachment unconfirmed)");
    else syncScratchpadFocus(focus);
    slideScratchpad(0, ScratchpadSlide::showSeconds);
    logger.log(LogLevel::info, "scratchpad: shown on " + display.uuid.substr(0, 8) +
                                   " members=" + std::to_string(pad.members().size()));
    return true;
}

ScratchpadBackdrop& ScratchpadShelf::ensureScratchpadBackdrop(const DisplayInfo& display) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    Panels& panels = context.host().panels();
    const Rect screen = display.screen.frame;
    if (pad.backdrop) {
        ScratchpadBackdrop& backdrop = *pad.backdrop;
        if (backdrop.frame() == screen) return backdrop;
        backdrop.setFrame(screen);
        if (backdrop.space) {
            const SpaceId space = *backdrop.space;
            (void)mover.withRegistry([&](TileTransforms& registry) {
                return mover.unpinEmptyClip(space, registry, false) && mover.setShape(space, display.frameFull);
            });
        }
        return backdrop;
    }
    // The click callback holds the manager weakly, so the backdrop doesn't keep it alive and a
    // late click does nothing.
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    pad.backdrop = std::make_shared<ScratchpadBackdrop>(
        ScratchpadBackdropServices{panels, context.viewCommits(), context.logger(), context.textSystem()},
        [weak] {
            if (auto manager = weak.lock()) manager->toggleScratchpadFromBackdrop();
        },
        screen);
    ScratchpadBackdrop& backdrop = *pad.backdrop;
    panels.orderFrontRegardless(backdrop.panel);

    ProcessInfo& info = context.host().processInfo();
    const std::string name = Labs::scratchpadHostPrefix() + "backdrop." + info.newUUID().uuidString();
    const WindowNumber panel = panels.windowNumber(backdrop.panel);
    // The name goes into the ledger before the Space exists; if it can't be recorded, no Space is
    // made and the panel stays unhosted.
    if (!manager_.ownedTileHostLedger().recordOwnedTileHost(name, std::nullopt, 0, panel, info.ownPid()))
        return backdrop;
    const auto space = mover.createTileHostSpace(name, display.frameFull);
    if (!space) return backdrop;
    // Hidden before the panel joins it; setScratchpadBackdropShown brings it up later.
    const SpaceId one[] = {*space};
    (void)mover.hideSpaces(one);
    (void)mover.addWindowsToSpace(panel, *space);
    const auto spaces = mover.bridgedSpacesForWindow(panel);
    // Hosting counts only when the read-back gives the new Space and no other. Otherwise
    // backdrop.space stays empty, and the show, hide and reshape steps skip their Space calls.
    if (spaces && spaces->size() == 1 && spaces->front() == *space) {
        backdrop.space = *space;
        backdrop.name = name;
        return backdrop;
    }
    context.logger().log(LogLevel::warn, "scratchpad: backdrop hosting unconfirmed; it stays on the current Desktop");
    (void)mover.removeWindowsFromSpaces(panel, *space);
    (void)manager_.destroyTileHostSpace(name, *space);
    manager_.persistOwnedTileHostNames();
    return backdrop;
}

void ScratchpadShelf::setScratchpadBackdropShown(bool shown) {
    Scratchpad& pad = this->pad();
    if (!pad.backdrop) return;
    ScratchpadBackdrop& backdrop = *pad.backdrop;
    Panels& panels = manager_.context().host().panels();
    SpaceMover& mover = manager_.context().spaceMover();
    backdrop.setEmptyStateHidden(!pad.members().empty());
    if (shown) {
        // At opacity 0 the panel can't be seen, so clicks pass through it. Alpha isn't set here on
        // the way in; the slide's ticks raise it.
        panels.set(backdrop.panel, PanelAttribute::ignoresMouse(backdropOpacity() == 0));
        panels.orderFrontRegardless(backdrop.panel);
        if (backdrop.space) {
            const SpaceId one[] = {*backdrop.space};
            (void)mover.showSpaces(one);
        }
        return;
    }
    panels.set(backdrop.panel, PanelAttribute::ignoresMouse(true));
    panels.setAlpha(backdrop.panel, 0);
    if (backdrop.space) {
        const SpaceId one[] = {*backdrop.space};
        (void)mover.hideSpaces(one);
    }
}

void ScratchpadShelf::applyScratchpadBackdropAppearance() {
    Scratchpad& pad = this->pad();
    if (!pad.backdrop) return;
    pad.backdrop->setEmptyStateHidden(!pad.members().empty());
    // While a slide runs, its ticks write the alpha from the current opacity, so writing it here
    // would make it jump.
    if (!pad.visible() || pad.slideTimer) return;
    Panels& panels = manager_.context().host().panels();
    const double opacity = backdropOpacity();
    panels.setAlpha(pad.backdrop->panel, opacity);
    panels.set(pad.backdrop->panel, PanelAttribute::ignoresMouse(opacity == 0));
}

void ScratchpadShelf::cycleScratchpadBackdropOpacity() {
    const double current = explicitOpacity();
    double next = 1;
    // The 0.01 margin keeps a stored 0.6 from matching its own step through rounding: 0.6 goes to
    // 0.3, 0.45 to 0.3, and 0, with nothing below it, wraps to 1.
    for (double step : opacitySteps)
        if (step < current - 0.01) {
            next = step;
            break;
        }
    manager_.context().configStore().set(opacityKey, JSONValue(next));
    applyScratchpadBackdropAppearance();
    manager_.context().logger().log(LogLevel::info, "scratchpad: backdrop opacity " + logNumberText(next));
}

void ScratchpadShelf::layoutScratchpad(const DisplayInfo& display) {
    Scratchpad& pad = this->pad();
    Canvas& canvas = *pad.canvas;
    SpaceMover& mover = manager_.context().spaceMover();
    pad.captureAttempts.clear();
    const double gap = innerGap();
    const Rect& visible = display.visibleFrame;
    // With a visible width of 1440 the area is 1440 - 96 = 1344 wide. The max keeps a tiny display
    // from giving a negative size.
    const Rect area{visible.minX() + sideInset, visible.minY() + gap, std::max(0.0, visible.width() - 2 * sideInset),
                    std::max(0.0, visible.height() - 2 * gap)};
    if (!finiteRect(area)) return;

    const auto tiled = canvas.tiledWindows();
    std::vector<double> widths, positions;
    double x = 0;
    for (const auto& window : tiled) {
        double width = window->clampedRequestedWidth();
        // A bad or oversized width becomes the area's width, which also keeps movedIn's upper
        // bound from falling left of the area.
        if (!std::isfinite(width) || width < 0) width = area.width();
        width = std::min(width, area.width());
        if (!positions.empty()) x += gap;
        positions.push_back(x);
        widths.push_back(width);
        x += width;
    }
    const double length = tiled.empty() ? 0 : x;
    // A strip that fits is centred with a negative offset: widths 600 and 500 with gap 8 make
    // 1108, so in 1344 the offset is -118 and the first window starts 118 in.
    if (length <= area.width()) {
        canvas.setScrollOffset((length - area.width()) / 2);
    } else if (const auto focused = canvas.focusedWindow()) {
        // Too long a strip scrolls to centre the focused window, held at the ends: three of 800
        // make 2416, and the middle one gives 808 + 400 - 672 = 536, within 0 to 1072. With no
        // tiled focus the previous offset stays.
        const auto at = std::find(tiled.begin(), tiled.end(), focused);
        if (at != tiled.end()) {
            const auto i = static_cast<std::size_t>(at - tiled.begin());
            canvas.setScrollOffset(
                std::clamp(positions[i] + widths[i] / 2 - area.width() / 2, 0.0, length - area.width()));
        }
    }
    const double offset = canvas.scrollOffset();

    const auto movedIn = [&](const Rect& strip) {
        Rect real = strip;
        real.origin.x = std::min(std::max(strip.minX(), area.minX()), area.maxX() - strip.width());
        return real;
    };
    // The window itself stays wholly inside the area, and the rest of the way goes to baseDX. In
    // the example of three, the first strip starts at -536 from the area's edge, so its frame sits
    // at 0 and baseDX is -536; the third wants 1080, sits at 544 and gets 536.
    const auto place = [&](ManagedWindow& window, const Rect& strip) {
        const Rect real = movedIn(strip);
        if (window.lastManagedRect != real) writeFrame(window, real);
        pad.baseDX[window.windowID] = strip.minX() - real.minX();
    };

    std::vector<SpaceId> shown;
    std::vector<std::pair<std::shared_ptr<ManagedWindow>, Rect>> offArea;
    for (std::size_t i = 0; i < tiled.size(); ++i) {
        ManagedWindow& window = *tiled[i];
        const auto member = pad.members().find(window.windowID);
        if (member == pad.members().end()) continue;
        const SpaceId container = member->second.space;
        const Rect strip{area.minX() + positions[i] - offset, area.minY(), widths[i], area.height()};
        if (!finiteRect(strip)) continue;
        // Members with less than minimumInside showing wait in offArea until the visible ones are
        // placed and shown.
        if (strip.intersection(area).width() < minimumInside) {
            muteScratchpadOcclusion(window.windowID);
            offArea.emplace_back(tiled[i], strip);
            continue;
        }
        if (!unpinScratchpadContainer(window.windowID, container, pad.visible())) continue;
        place(window, strip);
        applyScratchpadTransform(window.windowID, container);
        // Clears the mark so the slide's ticks move this member; they skip parked ones.
        window.parked = false;
        shown.push_back(container);
    }
    for (const auto& window : canvas.floatingWindows()) {
        const auto member = pad.members().find(window->windowID);
        if (member == pad.members().end()) continue;
        if (!unpinScratchpadContainer(window->windowID, member->second.space, pad.visible())) continue;
        // Floats aren't part of the strip, so only the vertical slide moves them.
        pad.baseDX[window->windowID] = 0;
        applyScratchpadTransform(window->windowID, member->second.space);
        shown.push_back(member->second.space);
    }
    // Containers leave hiddenContainers only after showSpaces succeeds, so a failed show keeps
    // them marked as hidden.
    if (pad.visible() && !shown.empty() && mover.showSpaces(shown))
        std::erase_if(pad.hiddenContainers, [&](WindowNumber id) {
            const auto member = pad.members().find(id);
            return member != pad.members().end() &&
                   std::find(shown.begin(), shown.end(), member->second.space) != shown.end();
        });
    for (const auto& [window, strip] : offArea) {
        const auto member = pad.members().find(window->windowID);
        if (member == pad.members().end()) continue;
        const SpaceId container = member->second.space;
        if (mover.isIdentityIssued(container)) {
            window->parked = true;
            hideScratchpadMember(*window, container, display);
            continue;
        }
        // The container is hidden before the frame and translation change, so the move isn't seen.
        // If hiding or unpinning fails, the member's frame and parked mark stay as they were.
        if (!hideScratchpadContainer(window->windowID, container) ||
            !unpinScratchpadContainer(window->windowID, container, false))
            continue;
        place(*window, strip);
        applyScratchpadTransform(window->windowID, container);
        window->parked = true;
        hideScratchpadMember(*window, container, display);
    }
    if (!pad.visible()) hideScratchpadMembers();
}

bool ScratchpadShelf::attachScratchpadToDesktop() {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    if (!pad.visible() || !pad.displayUUID) return false;
    const auto display = displayInfoForUUID(context.displayModel(), *pad.displayUUID);
    if (!display) return false;
    SkyLight& skyLight = context.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(display->uuid);
    // Only a current Space of the user Desktop type will do; with another type showing, nothing is
    // moved.
    if (!current || skyLight.rawSpaceType(*current) != attachUserDesktopType) return false;
    const SpaceId desktop = *current;
    SpaceMover& mover = context.spaceMover();
    Logger& logger = context.logger();
    // With no members the backdrop carries the attachment alone, and is moved only if it isn't
    // listed there yet.
    if (pad.members().empty() && pad.backdrop && pad.backdrop->space) {
        const WindowNumber panel = context.host().panels().windowNumber(pad.backdrop->panel);
        if (!spacesList(mover.bridgedSpacesForWindow(panel), desktop)) {
            (void)mover.moveWindowsToSpace(panel, desktop);
            if (!spacesList(mover.bridgedSpacesForWindow(panel), desktop)) {
                logger.log(LogLevel::warn,
                           "scratchpad: backdrop attachment to Desktop " + std::to_string(desktop) + " unconfirmed");
                return false;
            }
        }
    }
    std::size_t count = 0;
    for (const auto& [window, member] : pad.members()) {
        const auto known = pad.attached.find(window);
        if (known != pad.attached.end() && known->second == desktop) continue;
        bool confirmed = false;
        // A move counts only if a read afterwards lists the Desktop; otherwise the record is left
        // unchanged and the next call tries again.
        if (mover.moveWindowsToSpace(window, desktop)) {
            const WindowNumber one[] = {window};
            confirmed = spacesList(mover.performSpacesForWindows(bridgedClass::copySpacesForWindows, one), desktop);
        }
        if (confirmed) {
            pad.attached[window] = desktop;
            ++count;
        } else {
            logger.log(LogLevel::warn, "scratchpad: attach of wid=" + std::to_string(window) + " to Desktop " +
                                           std::to_string(desktop) + " unconfirmed");
        }
    }
    if (count > 0)
        logger.log(LogLevel::info, "scratchpad: attached " + std::to_string(count) + " member(s) to Desktop " +
                                       std::to_string(desktop));
    // True means each member is recorded on this Desktop, including those attached earlier; with
    // no members it is true too.
    return std::all_of(pad.members().begin(), pad.members().end(), [&](const auto& entry) {
        const auto known = pad.attached.find(entry.first);
        return known != pad.attached.end() && known->second == desktop;
    });
}

}  // namespace kestrune
