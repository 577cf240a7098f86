#pragma once

// The guided tour on a simulated macOS 27 with the virtual clock: display
// "T" (1600 × 1000, menu bar 25) showing Desktop 1 of three, the editor
// (501) with one.md and two.md (11, 12) on Desktop 1, three windows on
// Desktop 2 and one on Desktop 3; the manager refreshed once with the
// pointer over the display, and a coordinator with a keybinding store, a
// switcher and a backdrop of its own. Once a tour runs its poll never lets
// the World fall idle, so `now` runs only the work due now and `advance`
// moves the clock.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* tourDisplayUUID = "TTTTTTTT-7777";

inline std::string tourScenario(int major = 27, const std::string& firstDesktop = R"(
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },)") {
    return R"({ "format": 1, "os": { "major": )" + std::to_string(major) + R"( },
  "displays": [
    { "id": 1, "uuid": "TTTTTTTT-7777", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2, 3],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [)" + firstDesktop + R"(
        { "id": 21, "element": 3, "title": "a.md", "frame": [40, 60, 700, 600], "spaces": [2] },
        { "id": 22, "element": 4, "title": "b.md", "frame": [80, 80, 700, 600], "spaces": [2] },
        { "id": 23, "element": 5, "title": "c.md", "frame": [120, 100, 700, 600], "spaces": [2] },
        { "id": 31, "element": 6, "title": "d.md", "frame": [40, 60, 700, 600], "spaces": [3] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

/// One window on Desktop 1.
inline std::string tourScenarioWithOneWindow() {
    return tourScenario(27, R"(
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },)");
}

class TourProgram : public ManagerProgram {
public:
    explicit TourProgram(std::string_view scenario = tourScenario(), const std::string& config = "")
        : ManagerProgram(config, {}, std::string(scenario)) {
        world.state().pointer = Point{800, 500};
        ManagerProgram::run([&](WindowManager& wm) {
            wm.desktopTransition().suspended = true;
            wm.refresh(true, true, std::nullopt);
            keybindings = KeybindingStore::create(context->sharedConfigStore());
            switcher = SwitcherController::make(context.get());
            backdrop = std::make_shared<OnboardingBackdrop>(*context);
            coordinator = std::make_shared<OnboardingCoordinator>(manager, keybindings, switcher, backdrop);
            return true;
        });
    }
    ~TourProgram() {
        host->mainQueue().async([&] {
            coordinator.reset();
            backdrop.reset();
            switcher.reset();
            keybindings.reset();
        });
        world.advance(0);
    }

    /// `f` on the lane with only the work due now.
    template <class F>
    auto now(F f) {
        using Out = decltype(f(*coordinator));
        if constexpr (std::is_void_v<Out>) {
            host->mainQueue().async([&] {
                f(*coordinator);
                manager->desktopTransition().suspended = true;
            });
            world.advance(0);
        } else {
            std::optional<Out> out;
            host->mainQueue().async([&] {
                out = f(*coordinator);
                manager->desktopTransition().suspended = true;
            });
            world.advance(0);
            return *out;
        }
    }
    void advance(double seconds) { world.advance(seconds); }
    bool start(bool fresh = true) {
        return now([&](OnboardingCoordinator& c) { return c.startOrResume(fresh); });
    }

    UserDefaults& defaults() { return *host->defaults().userDefaults().standard(); }
    /// The saved tour's JSON; null when none is stored.
    JSONValue savedJSON() {
        const PlistValue* value = defaults().find("onboardingTourState");
        if (!value || !value->asData()) return JSONValue();
        const PlistData& data = *value->asData();
        auto json = WireCoder::decode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        return json ? *json : JSONValue();
    }
    std::vector<std::string> logLines(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    bool logged(std::string_view text) const { return !logLines(text).empty(); }
    /// The titles of the tour's status-menu entries, with "(off)" after a disabled one.
    std::vector<std::string> menuTitles() {
        return now([](OnboardingCoordinator& c) {
            std::vector<std::string> out;
            for (const auto& entry : c.menuEntries()) out.push_back(entry.title + (entry.enabled ? "" : " (off)"));
            return out;
        });
    }
    std::string lessonID() {
        return now([](OnboardingCoordinator& c) { return c.machine.plan() ? c.machine.plan()->lessonID : std::string("-"); });
    }
    /// Window `id` of the manager's canvases leaves the strip, as a minimised window does.
    void dropFromStrip(WindowNumber id) {
        now([id](OnboardingCoordinator& c) {
            for (const auto& [key, canvas] : c.windowManager->model.canvases)
                if (canvas)
                    for (const auto& window : canvas->windows)
                        if (window->windowID == id) window->minimized = true;
        });
    }

    std::shared_ptr<KeybindingStore> keybindings;
    std::shared_ptr<SwitcherController> switcher;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::shared_ptr<OnboardingCoordinator> coordinator;
};

}  // namespace kestrune
