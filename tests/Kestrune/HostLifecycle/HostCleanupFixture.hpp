#pragma once

// The tile-hosting Mac of TileHostingFixture with host Spaces an earlier
// instance left: each named, recorded in the ledger (or not) and holding
// windows, as a crash leaves them.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>

namespace kestrune {

inline const std::string hostPrefix = "org.kestrune.Kestrune.tile-host.";

/// The tile-hosting scenario with `knobs` (a JSON object's members) and, when
/// `trusted` is false, without the Accessibility grant.
inline std::string cleanupScenario(const std::string& knobs = "", bool trusted = true) {
    std::string text = tileHostingScenario;
    if (!trusted) {
        const std::string granted = R"("accessibility": ["org.kestrune.Kestrune"])";
        text.replace(text.find(granted), granted.size(), R"("accessibility": [])");
    }
    if (!knobs.empty()) text.insert(text.rfind('}'), R"(, "knobs": { )" + knobs + " } ");
    return text;
}

struct CleanupProgram : TileHostingProgram {
    explicit CleanupProgram(const std::map<std::string, std::string>& environment = {},
                            const std::string& scenario = cleanupScenario())
        : TileHostingProgram(environment, scenario) {}

    /// A host Space named `name` holding `windows`; recorded with the first
    /// window as its primary (of `pid`) and Desktop 1 as its home unless
    /// `recorded` is false.
    SpaceId leaveHost(const std::string& name, const std::vector<WindowNumber>& windows, Pid pid = 501,
                      bool recorded = true) {
        return run([&](WindowManager& wm) {
            SpaceMover& mover = context->spaceMover();
            const SpaceId space = *mover.createTileHostSpace(name, {0, 0, 1600, 1000});
            for (WindowNumber window : windows) mover.addWindowsToSpace(window, space);
            if (recorded)
                wm.ownedTileHostLedger().recordOwnedTileHost(name, std::string(hostDisplay), 1,
                                                             windows.empty() ? 0 : windows.front(), pid);
            return space;
        });
    }
    /// One pass, with only the work due now: its retries wait for the test
    /// to advance the World.
    void pass(bool force = false) {
        now([&](WindowManager& wm) {
            wm.adoptOrphanTileHosts(force);
            return true;
        });
    }
    // The readers below leave the pass's retries waiting.
    std::optional<std::vector<SpaceId>> spacesOf(WindowNumber window) {
        return now([&](WindowManager&) { return context->spaceMover().bridgedSpacesForWindow(window); });
    }
    std::optional<SpaceId> named(const std::string& name) {
        return now([&](WindowManager&) { return context->spaceMover().spaceIDNamed(name); });
    }
    std::vector<std::string> names() {
        return now([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); });
    }
    TileHostingState& hosting() { return manager->tileHosting; }
    /// Log lines from `first` on that contain `text`.
    std::vector<std::string> lines(std::string_view text, std::size_t first = 0) const {
        std::vector<std::string> out;
        const auto tail = context->logger().tailSnapshot();
        for (std::size_t i = first; i < tail.size(); ++i)
            if (tail[i].find(text) != std::string::npos) out.push_back(tail[i]);
        return out;
    }
    std::size_t logSize() const { return context->logger().tailSnapshot().size(); }
    /// Calls of the window server, its bridge and CoreGraphics from `first` on.
    std::size_t windowServerCalls(std::size_t first = 0) const {
        std::size_t n = 0;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            for (const char* prefix : {"ws.", "bridge.", "graphics."})
                if (entries[i].method.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

}  // namespace kestrune
