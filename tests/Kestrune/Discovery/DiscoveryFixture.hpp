#pragma once

// A window manager on one display showing Desktop 1 of two, with an editor
// that leaves window 12 (element 40) out of "AXWindows" and a hidden viewer
// whose window 31 (element 5) is on both Desktops. Scenario texts can be
// changed before the program starts.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <set>
#include <string>

namespace kestrune {

inline constexpr const char* discoveryDisplay = "AAAAAAAA-1111";

inline std::string discoveryScenario(const std::string& editorBehaviour = "{}", const std::string& viewer = R"(
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer", "hidden": true,
      "windows": [ { "id": 31, "element": 5, "title": "Photo", "frame": [200, 100, 600, 500], "spaces": [1, 2] } ] })",
                                     std::uint64_t unvendedElement = 40) {
    return R"({ "format": 1,
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "behaviour": )" +
           editorBehaviour + R"(,
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600] },
        { "id": 12, "element": )" +
           std::to_string(unvendedElement) + R"(, "title": "Palette", "frame": [800, 60, 700, 600], "vended": false } ] })" +
           (viewer.empty() ? "" : "," + viewer) + R"( ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })";
}

class DiscoveryProgram : public RecordingProgram {
public:
    explicit DiscoveryProgram(const std::string& scenario = discoveryScenario(), const std::string& config = "")
        : RecordingProgram(config, {}, scenario) {}

    /// Runs `f` with the manager on the lane, and the World only until `f` has
    /// returned: work it schedules (a follow-up refresh) stays pending.
    template <class F>
    auto at(F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        if (!world.advanceUntil([&] { return out.has_value(); }, 60)) throw std::runtime_error("the lane did not run");
        return *out;
    }
    /// One application enumeration of a refresh with these current Desktops.
    ApplicationScan enumerate(std::optional<std::set<SpaceId>> current = std::set<SpaceId>{1}) {
        return at([&](WindowManager& wm) {
            return wm.enumerateApplications(wm.context().axClient().candidateApplications(), true, current);
        });
    }
    /// The virtual seconds one enumeration takes.
    double timedEnumerate() {
        return at([&](WindowManager& wm) {
            ProcessInfo& info = wm.context().host().processInfo();
            const double start = info.uptime();
            wm.enumerateApplications(wm.context().axClient().candidateApplications(), true, std::set<SpaceId>{1});
            return info.uptime() - start;
        });
    }
    /// The window numbers of one application in a scan.
    static std::vector<WindowNumber> windowsOf(const ApplicationScan& scan, Pid pid) {
        std::vector<WindowNumber> out;
        for (const auto& entry : scan.entries)
            if (entry.app.pid == pid && entry.windows)
                for (const auto& window : *entry.windows) out.push_back(window.windowID);
        return out;
    }
    RefreshState refreshState() {
        return at([](WindowManager& wm) { return wm.refreshing; });
    }
    double uptime() {
        return at([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    }
    /// The element ids the program asked tokens for, from journal entry `first` on.
    std::vector<std::uint64_t> probedIds(Pid pid, std::size_t first = 0) const {
        std::vector<std::uint64_t> ids;
        for (const std::string& call : calls("ax.createWithRemoteToken", first)) {
            // The token's text: pid, zero, tag, then the id's 8 bytes little-endian.
            auto open = call.find('(');
            if (open == std::string::npos) continue;
            if (call.compare(open + 1, 1, "\"") == 0) open += 1;
            if (call.size() < open + 41) continue;
            const std::string hex = call.substr(open + 1, 40);
            std::uint64_t tokenPid = 0;
            for (int i = 3; i >= 0; --i) tokenPid = tokenPid * 256 + std::stoul(hex.substr(2 * i, 2), nullptr, 16);
            if (static_cast<Pid>(tokenPid) != pid) continue;
            std::uint64_t id = 0;
            for (int i = 19; i >= 12; --i) id = id * 256 + std::stoul(hex.substr(2 * i, 2), nullptr, 16);
            ids.push_back(id);
        }
        return ids;
    }
};

}  // namespace kestrune
