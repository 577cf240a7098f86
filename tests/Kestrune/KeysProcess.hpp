#pragma once

// One process with its context on a simulated Mac whose clock the test moves.
// Keys go the way a person's would: modifiers held and keys pressed on the
// World, hot-key events routed to the process's handlers on its main lane.

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

class KeysProcess : public ::testing::Test {
protected:
    /// The World's scenario; a fixture may give its own.
    virtual std::string scenario() const { return R"({"format": 1})"; }

    void SetUp() override {
        char pattern[] = "/tmp/kestrune-keys-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        auto decoded = sim::Scenario::decode(scenario(), "keys.json");
        if (!decoded) throw std::runtime_error(decoded.error().text());
        world = std::make_unique<sim::World>(std::move(*decoded));
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        host = std::make_unique<sim::LocalHost>(*world, setup);
        // The oldest handler of the process: it gets the events every newer one passed on.
        host->hotKeys().installHandler(
            {{eventClassKeyboard, hotKeyEventKind::pressed}, {eventClassKeyboard, hotKeyEventKind::released}},
            [this](const HotKeyEvent& event) {
                declined.push_back(event);
                return noErr;
            });
    }
    void TearDown() override {
        onMain([&] { tearDownOnMain(); });
        onMain([&] { context.reset(); });
        host.reset();
        world.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    virtual void tearDownOnMain() {}

    /// Runs `fn` on the process's main lane with what comes due now (a
    /// repeating poll would keep runUntilIdle going for an hour of ticks).
    template <class F>
    void onMain(F fn) {
        host->mainQueue().async(std::function<void()>(fn));
        world->advance(0);
    }
    ProcessContext& makeContext() {
        std::filesystem::create_directories(root + "/log");
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root + "/log");
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        onMain([&] { context = std::make_unique<ProcessContext>(*host, options); });
        return *context;
    }
    /// Log lines holding `text`.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
        return n;
    }

    // --- The keyboard.
    /// Holds exactly these Carbon modifiers.
    void hold(uint32_t carbon) {
        world->holdModifiers(carbon);
        world->advance(0);
    }
    /// A key goes down or up with the modifiers held. noErr when a hot key of
    /// the process took it, eventNotHandledErr when its handlers passed it on,
    /// -1 when no hot key holds the chord.
    OSStatus key(uint16_t code, bool released = false) {
        const size_t declinedBefore = declined.size();
        const size_t strayBefore = world->strayKeystrokes().size();
        if (released) world->keyUp(code);
        else world->keyDown(code);
        world->advance(0);
        if (world->strayKeystrokes().size() != strayBefore) return -1;
        return declined.size() != declinedBefore ? eventNotHandledErr : noErr;
    }
    /// The id of the process's registration holding a chord.
    std::optional<HotKeyID> holder(uint32_t keyCode, uint32_t modifiers) const {
        for (const auto& registration : world->hotKeys().holding({keyCode, modifiers})) {
            if (registration.owner == host->pid()) return registration.id;
        }
        return std::nullopt;
    }
    /// The process's registrations with a signature.
    size_t registeredWith(uint32_t signature) const {
        size_t n = 0;
        for (const auto& registration : world->hotKeys().all()) {
            n += registration.owner == host->pid() && registration.id.signature == signature;
        }
        return n;
    }
    /// The process's flags-changed monitors, global and local.
    size_t flagsMonitors() const {
        return world->monitors().watching(host->pid(), false, eventType::flagsChanged).size() +
               world->monitors().watching(host->pid(), true, eventType::flagsChanged).size();
    }
    void addFault(const char* on, sim::FaultSubject match, sim::FaultEffect effect) {
        ASSERT_TRUE(world->addFault({on, std::move(match), std::move(effect), std::nullopt, 0, std::nullopt}));
    }

    std::unique_ptr<sim::World> world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::vector<HotKeyEvent> declined;
};

}  // namespace kestrune::testing
