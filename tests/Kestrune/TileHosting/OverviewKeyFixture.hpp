#pragma once

// The hosted strip of ManualHostsFixture with Screen Recording granted, so
// that the Mission Control curtains paint, and a stand-in for the overview-key
// tap: it calls the physical-key handlers as the tap would and replays a held
// shortcut by posting it at the HID location.

#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControl/JQX246PhysicalOverviewTap.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {

inline std::string overviewKeyScenario() {
    std::string scenario = hostedStripScenario;
    const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
    scenario.replace(scenario.find(trust), trust.size(),
                     trust + R"(, "screenCapture": ["org.kestrune.Kestrune"], "inputMonitoring": ["org.kestrune.Kestrune"])");
    return scenario;
}

struct OverviewKeyProgram : ManualHostsProgram {
    static constexpr std::uint16_t upArrow = 126;
    static constexpr std::uint64_t controlFlag = modifierFlag::control | modifierFlag::function;
    static constexpr std::uint16_t escapeKey = 53;

    OverviewKeyProgram() : ManualHostsProgram(scenarioText()) {}
    explicit OverviewKeyProgram(std::string_view scenario) : ManualHostsProgram(scenario) {}
    static const std::string& scenarioText() {
        static const std::string text = overviewKeyScenario();
        return text;
    }

    /// The tap's held Mission Control shortcut for attempt `generation`.
    void shortcut(std::uint64_t generation, bool appExpose = false) {
        now([&](WindowManager& wm) {
            wm.handlePhysicalOverviewShortcut(
                appExpose, generation, [this](PhysicalOverviewReply outcome) { outcomes.push_back(outcome); },
                [this, generation] { return tapAttempt == generation; });
            return true;
        });
    }
    /// The tap replays the shortcut (control-up) at the HID location and reports it.
    void replay(std::uint64_t generation) {
        now([&](WindowManager& wm) {
            Event down;
            down.type = cgEventType::keyDown;
            down.keyCode = upArrow;
            down.flags = controlFlag;
            Event up = down;
            up.type = cgEventType::keyUp;
            wm.context().host().graphics().post(EventTapLocation::hid, down);
            wm.context().host().graphics().post(EventTapLocation::hid, up);
            wm.handlePhysicalTriggerPosted(generation);
            return true;
        });
    }
    void opened(bool open) {
        now([&](WindowManager& wm) {
            wm.handleMissionControlOpened(open);
            return true;
        });
    }
    struct Curtain {
        std::optional<std::uint64_t> generation;
        bool exitCoverOpaque = false;
        std::optional<std::uint64_t> provisionalSelectionToken;
        std::size_t covers = 0;
    };
    Curtain curtain(bool reactive = false) {
        return now([&](WindowManager& wm) {
            const auto& c = reactive ? wm.reactiveMissionControlCurtain() : wm.physicalMissionControlCurtain();
            return Curtain{c.generation, c.exitCoverOpaque, c.provisionalSelectionToken, c.covers.size()};
        });
    }
    bool held() {
        return now([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld; });
    }
    std::int64_t generation() {
        return now([](WindowManager& wm) { return wm.missionControl.tileOverviewGeneration; });
    }
    std::vector<SpaceId> spacesOf(WindowNumber window) {
        return now([&](WindowManager& wm) {
            auto spaces = wm.context().spaceMover().bridgedSpacesForWindow(window).value_or(std::vector<SpaceId>{});
            std::sort(spaces.begin(), spaces.end());
            return spaces;
        });
    }
    TileHost hostNow(WindowNumber window) {
        return now([&](WindowManager& wm) { return *wm.model.tileHosts.host(window); });
    }
    /// Each window in its container, and on its home Desktop too only when it holds its desktop copy.
    bool inOwnContainers() {
        for (WindowNumber id : {11u, 12u, 13u, 14u}) {
            const TileHost host = hostNow(id);
            std::vector<SpaceId> wanted{host.space};
            if (host.desktopCopy) wanted.push_back(host.key.spaceID);
            std::sort(wanted.begin(), wanted.end());
            if (spacesOf(id) != wanted) return false;
        }
        return true;
    }
    /// Runs the physical path up to Mission Control showing with its entry fade done.
    void openPhysically(std::uint64_t generation) {
        tapAttempt = generation;
        shortcut(generation);
        world.advance(0.1);  // the curtain's screenshots first
        replay(generation);
        world.advance(0.2);
        opened(true);
        world.advance(0.2);
    }
    /// Makes the first two hosts unrestorable: their elements name other windows.
    void breakTwoHosts() {
        now([](WindowManager& wm) {
            for (WindowNumber id : {11u, 12u}) {
                TileHost host = *wm.model.tileHosts.host(id);
                host.element = wm.model.tileHosts.host(id == 11 ? 13 : 14)->element;
                wm.model.tileHosts.store(host);
            }
            return true;
        });
    }

    /// The real overview-key tap on its own thread, started as the delegate starts it.
    void startTap() {
        now([&](WindowManager& wm) {
            tap = JQX246PhysicalOverviewTap::create(wm);
            tap->start();
            return true;
        });
        world.runUntilIdle(0);
    }
    /// The user types the chord with the World's keyboard: Control held, the key down and up, Control released.
    void typeWithControl(std::uint16_t key) {
        for (const auto& [code, down] : std::vector<std::pair<std::uint16_t, bool>>{
                 {controlKey, true}, {key, true}, {key, false}, {controlKey, false}}) {
            down ? world.keyDown(code) : world.keyUp(code);
            world.advance(0.02);
        }
    }
    void stopTap() {
        if (!tap) return;
        now([&](WindowManager&) {
            tap->engine->stop();
            tap.reset();
            return true;
        });
        world.runUntilIdle(0);
    }
    ~OverviewKeyProgram() { stopTap(); }

    static constexpr std::uint16_t controlKey = 59;
    static constexpr std::uint16_t downArrow = 125;
    std::vector<PhysicalOverviewReply> outcomes;
    std::uint64_t tapAttempt = 0;
    std::shared_ptr<JQX246PhysicalOverviewTap> tap;
};

}  // namespace kestrune
