#pragma once

// A hosted strip of four windows on Desktop 1 of display H (Desktop 2 beside
// it) whose desktop-transition driver is ready. An idle driver polls for its
// whole life, so the World is only ever advanced by bounded amounts here.

#include "tests/Kestrune/TileHosting/HostedStripFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"

#include <memory>
#include <stdexcept>

namespace kestrune {

struct TransitionProgram : HostedStripProgram {
    static constexpr double frame = 1.0 / 60;

    /// Runs `f` on the main lane, advancing the World only until it has run.
    template <class F>
    auto lane(F f) {
        std::optional<decltype(f(*manager))> out;
        ProgramOnWorld::host->mainQueue().async([&] { out = f(*manager); });
        world.advanceUntil([&] { return out.has_value(); }, 5);
        if (!out) throw std::runtime_error("the main lane did not run");
        return std::move(*out);
    }

    /// Without `focusCopy` the focused window gets no desktop copy, so that
    /// all four hosts slide.
    explicit TransitionProgram(bool settleDriver = true, bool focusCopy = false) {
        bool done = false;
        ProgramOnWorld::host->mainQueue().async([&] {
            WindowManager& wm = *manager;
            wm.desktopTransition().suspended = false;
            if (!focusCopy) wm.context().benchSwitches().set(BenchSwitch::focusdesktop, false);
            auto& canvas = wm.model.canvases[SpaceKey{hostDisplay, 1}];
            if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{hostDisplay, 1});
            for (WindowNumber id : {11, 12, 13, 14}) {
                const auto app = wm.context().host().workspace().application(501);
                canvas->windows.push_back(ManagedWindow::create(*app, AXElement{501, id - 10, 0}, id, "", 800));
            }
            auto [current, display] = *wm.currentCanvas(hostDisplay);
            wm.applyLayout(*current, display, {}, false, true, std::nullopt);
            done = true;
        });
        world.advanceUntil([&] { return done; }, 5);
        if (settleDriver) world.advance(0.5);
    }

    DesktopTransition& transition() { return manager->desktopTransition(); }
    std::shared_ptr<DesktopTransitionDriver> driver() {
        return lane([](WindowManager& wm) {
            const auto found = wm.desktopTransition().drivers.find(hostDisplay);
            return found == wm.desktopTransition().drivers.end() ? nullptr : found->second;
        });
    }
    bool running() { return lane([](WindowManager& wm) { return wm.desktopTransition().isRunning(hostDisplay); }); }
    SpaceId space(WindowNumber window) { return lane([&](WindowManager& wm) { return *wm.model.tileHosts.hostSpace(window); }); }
    /// Minus the host's resting offset (presented − native) as its record has it now.
    double restingTx(WindowNumber window) {
        return lane([&](WindowManager& wm) {
            const TileHost& host = wm.model.tileHosts.at(window);
            return -(host.presented.minX() - host.native.minX());
        });
    }
    const sim::ContainerState& container(WindowNumber window) { return *world.container(space(window)); }
    /// The translation the host's container shows: a host at rest out of view
    /// is parked behind an empty clip, which keeps the one it will show.
    double shownTx(WindowNumber window) {
        const auto pinned = lane([&](WindowManager& wm) {
            SpaceMover& mover = wm.context().spaceMover();
            const SpaceId held = *wm.model.tileHosts.hostSpace(window);
            std::optional<double> tx;
            mover.withRegistry([&](TileTransforms& registry) {
                const auto found = registry.pinned.find(held);
                if (found != registry.pinned.end() && found->second.identityIssued) tx = found->second.logical.tx;
                return true;
            });
            return tx;
        });
        return pinned.value_or(container(window).transform.tx);
    }

    /// One phase of a horizontal swipe over display H, as the World and the
    /// navigation tap see it; `progress` is the swipe's amount (negative: to the next Desktop).
    void swipe(std::int64_t phase, double progress = -0.25) {
        Event event;
        event.location = Point{800, 500};
        event.integerFields[eventField::gestureEventType] = 30;
        event.integerFields[eventField::gestureHIDType] = 23;
        event.integerFields[eventField::gestureSwipeMotion] = 1;
        event.integerFields[eventField::gesturePhase] = phase;
        event.doubleFields[eventField::gestureSwipeProgress] = progress;
        world.postEvent(ProgramOnWorld::host->pid(), EventTapLocation::hid, event);
        lane([&](WindowManager& wm) {
            wm.desktopTransition().handleDesktopGesture(DesktopTransition::horizontalSwipe, phase);
            return true;
        });
    }
    std::size_t linesWith(std::string_view text) const { return logLines(text).size(); }
};

}  // namespace kestrune
