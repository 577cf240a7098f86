#pragma once

// A window manager on two displays side by side (the second portrait when
// asked, or left out), an editor of three windows tiled on the first display's desktop,
// and helpers to hold the pointer's button and read the journal.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrune {

inline constexpr const char* dragHomeUUID = "AAAAAAAA-1111";
inline constexpr const char* dragOtherUUID = "BBBBBBBB-2222";

/// Where the second display stands, or none: alone, the home display takes a
/// title drag across the whole strip (beside another, a frame that reaches
/// over it stops the reorder).
enum class DragSecondDisplay : std::uint8_t { beside, portraitBeside, none };

/// `strips`: on macOS 27, where a desktop can hold several strips.
inline std::string dragScenario(DragSecondDisplay second, bool strips = false) {
    const std::string other = second == DragSecondDisplay::none ? ""
                              : std::string(R"(,
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": )") +
                                    (second == DragSecondDisplay::portraitBeside ? "[1440, 0, 900, 1440]"
                                                                                : "[1440, 0, 1440, 900]") +
                                    R"(, "desktops": [2], "current": 2 })";
    return std::string(R"({ "format": 1, "os": { "major": )") + (strips ? "27" : "15, \"minor\": 3") + R"( },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 })" +
           other + R"( ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 42, "element": 1, "title": "Title", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 43, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 44, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

class DragProgram : public ProgramOnWorld {
public:
    explicit DragProgram(bool portraitOther = false, const std::string& config = "")
        : DragProgram(portraitOther ? DragSecondDisplay::portraitBeside : DragSecondDisplay::beside, config) {}
    explicit DragProgram(DragSecondDisplay second, const std::string& config = "", bool strips = false)
        : ProgramOnWorld(dragScenario(second, strips), config) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            manager->collaborators.onStep = [this](const std::string& step) { steps.push_back(step); };
            manager->refresh(true, true, std::nullopt);
            return true;
        });
    }
    ~DragProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    SpaceKey home() const { return SpaceKey{dragHomeUUID, 1}; }
    SpaceKey other() const { return SpaceKey{dragOtherUUID, 2}; }

    /// Runs `f` on the lane and lets the World run only until it returned.
    template <class F>
    auto now(F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        if (!world.advanceUntil([&] { return out.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *out;
    }
    Canvas& canvas(const SpaceKey& key) {
        return *now([&](WindowManager& wm) { return wm.model.canvases.at(key).get(); });
    }
    std::shared_ptr<ManagedWindow> window(WindowNumber wid) {
        return now([&](WindowManager& wm) {
            for (const auto& [key, canvas] : wm.model.canvases)
                for (const auto& w : canvas->windows)
                    if (w->windowID == wid) return w;
            return std::shared_ptr<ManagedWindow>{};
        });
    }
    std::vector<WindowNumber> order(const SpaceKey& key) {
        return now([&](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            if (const auto found = wm.model.canvases.find(key); found != wm.model.canvases.end())
                for (const auto& w : found->second->windows) ids.push_back(w->windowID);
            return ids;
        });
    }
    void observe(WindowNumber wid, bool recheck = false) {
        const AXElement element = window(wid)->element;
        now([&](WindowManager& wm) {
            wm.observeNativeMoveOrResize(element, recheck);
            return true;
        });
    }
    void press(Point) { world.mouseDown(0); }
    void release(Point) { world.mouseUp(0); }
    double uptime() { return host->processInfo().uptime(); }
    /// The program's journalled calls from `first` on whose text holds `part`.
    std::size_t journalCount(std::size_t first, std::string_view part) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find(part) != std::string::npos) ++n;
        return n;
    }
    std::size_t stepCount(std::string_view prefix) const {
        std::size_t n = 0;
        for (const auto& step : steps)
            if (step.starts_with(prefix)) ++n;
        return n;
    }
    std::vector<std::string> steps;

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

}  // namespace kestrune
