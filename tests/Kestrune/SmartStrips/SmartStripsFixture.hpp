#pragma once

// The strips desktop of the lanes tests with a mail application beside the
// editor: "com.example.mail" (601) with 21 "Drafts" and 22 "Notes" on
// Desktop 1. Smart Strips S1 "Inbox" and S2 "Mail"; route A sends mail
// windows whose title contains "Inbox" to S1, route B every other mail
// window to S2. `strips` lays the windows out by hand, lanes on.

#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrune {

inline const std::string stripS1 = "0f9e8d7c-1111-4222-8333-444455556661";
inline const std::string stripS2 = "0f9e8d7c-1111-4222-8333-444455556662";

inline std::string smartScenario() {
    std::string scenario = lanesScenario;
    const std::string apps = "\"apps\": [";
    scenario.insert(scenario.find(apps) + apps.size(), R"(
    { "pid": 601, "bundle": "com.example.mail", "name": "Mail",
      "windows": [
        { "id": 21, "element": 21, "title": "Drafts", "frame": [200, 140, 700, 600], "spaces": [1] },
        { "id": 22, "element": 22, "title": "Notes", "frame": [240, 160, 700, 600], "spaces": [1] } ] },)");
    return scenario;
}

inline std::string smartStripEntry(const std::string& id, const std::string& name, const char* edge = "bottom") {
    return "[[smart-strips]]\nid = \"" + id + "\"\nname = \"" + name + "\"\nreturn-position = \"" + edge + "\"\n";
}

inline std::string smartRouteEntry(const std::string& strip, const std::string& bundle,
                                   const std::string& titleContains = "") {
    std::string text = "[[smart-strip-routes]]\nstrip = \"" + strip + "\"\n[[smart-strip-routes.match]]\nbundle-id = \"" +
                       bundle + "\"\n";
    if (!titleContains.empty()) text += "title-contains = \"" + titleContains + "\"\n";
    return text;
}

/// S1 and S2 with routes A and B, in this order.
inline std::string smartConfig(const char* s1Edge = "bottom") {
    return smartStripEntry(stripS1, "Inbox", s1Edge) + smartStripEntry(stripS2, "Mail") +
           smartRouteEntry(stripS1, "com.example.mail", "Inbox") + smartRouteEntry(stripS2, "com.example.mail");
}

class SmartProgram : public LanesProgram {
public:
    explicit SmartProgram(const std::string& config = smartConfig()) : LanesProgram(scenarioText(), config) {}

    /// The configuration file rewritten and reloaded.
    void reconfigure(const std::string& config) {
        run([&](WindowManager& wm) {
            const auto path = wm.context().host().processInfo().environment().variable("KESTRUNE_CONFIG");
            FILE* file = std::fopen(path->c_str(), "w");
            std::fputs(config.c_str(), file);
            std::fclose(file);
            wm.context().configStore().reload();
            return true;
        });
    }
    void setLabs(bool on) {
        run([&](WindowManager& wm) {
            host->defaults().userDefaults().standard()->setBool("labsSmartStripsEnabled", on);
            wm.smartStripsSwitched();
            return true;
        });
    }
    /// One ask of the routing for a window of Desktop 1, with only the work due now.
    SmartRoute::Intake ask(WindowNumber id) {
        return now([&](WindowManager& wm) {
            const auto window = windowIn(wm, id);
            return wm.placeBySmartStripRules(id, window->element, window->app);
        });
    }
    SmartStripState smart() {
        return run([](WindowManager& wm) { return wm.smartStrips; });
    }
    std::optional<std::string> memberOf(WindowNumber id) {
        const auto state = smart();
        const auto found = state.smartMembers.find(id);
        return found == state.smartMembers.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<std::string> laneOf(WindowNumber id) {
        const auto c = canvas();
        const auto found = c->laneOf.find(id);
        return found == c->laneOf.end() ? std::nullopt : std::optional(found->second.raw);
    }
    /// Remembers a window as a fresh record of its application, naming this strip.
    void remember(WindowNumber id, const std::string& bundle, std::optional<std::string> strip) {
        run([&](WindowManager& wm) {
            WindowStateRecord record;
            record.bundleID = bundle;
            record.updatedAt = wm.wallSeconds();
            record.smartStripID = std::move(strip);
            wm.stateMemory().entries.insert_or_assign(id, record);
            return true;
        });
    }
    std::optional<std::string> rememberedStrip(WindowNumber id) {
        return run([&](WindowManager& wm) -> std::optional<std::string> {
            const auto found = wm.stateMemory().entries.find(id);
            return found == wm.stateMemory().entries.end() ? std::nullopt : found->second.smartStripID;
        });
    }
    std::vector<std::string> smartLog() const { return logLines("smart-strips:"); }
    /// config.toml as it is on disk.
    std::string fileText() {
        return run([](WindowManager& wm) {
            std::string text;
            if (FILE* file = std::fopen(wm.context().configStore().path().c_str(), "r")) {
                char buffer[4096];
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
                std::fclose(file);
            }
            return text;
        });
    }
    /// config.toml read back through the configuration document.
    ConfigDecodeResult fileConfig() { return ConfigDocument::decode(fileText()); }
    /// The manager's call, run with only the work due now.
    bool sort(const std::optional<std::string>& bundle = std::nullopt,
              std::optional<SpaceKey> key = SpaceKey{laneDisplay, 1}) {
        return now([&](WindowManager& wm) { return wm.sortThisDesktop(bundle, key); });
    }
    std::vector<std::string> journal(std::string_view method, std::size_t first = 0) const { return calls(method, first); }

private:
    static const std::string& scenarioText() {
        static const std::string text = smartScenario();
        return text;
    }
};

}  // namespace kestrune
