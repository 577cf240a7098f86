#pragma once

// The promise that a float stays above the strip, read from the World's
// order: no tile of a current canvas, other than one of the frontmost
// application, is drawn in front of a visible float of that canvas. Nothing
// is asked of a float snoozed until chosen again, nor while something holds
// the float poll back (tiling off, Mission Control's shield, a button held, a
// send, a live drag reorder, the shown scratchpad).

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Sim/World/World.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kestrune {

class FloatAboveStrip {
public:
    /// A float the caller lets stand behind the strip.
    using Excused = std::function<bool(const ManagedWindow&)>;

    /// Each float shown behind a tile of its strip, with the front-most such tile.
    static std::map<WindowNumber, WindowNumber> behind(WindowManager& wm, sim::World& world,
                                                       const Excused& excused = {}) {
        const bool held = !wm.startup.started || wm.tileHosting.tilingPaused || world.shieldShown() ||
                          (world.state().mouseButtons & 1U) != 0 || wm.desktops.isSendingWindow ||
                          !wm.drag.liveDragReorder.empty() || wm.scratchpad().visible();
        std::map<WindowNumber, std::size_t> rank;
        if (!held)
            for (const auto& ref : world.windowsFrontToBack())
                if (ref.app && world.isOnScreen(ref)) rank.emplace(ref.window->id, rank.size());
        std::map<WindowNumber, WindowNumber> out;
        for (const auto& [canvas, display] : wm.currentCanvases()) {
            std::optional<std::size_t> frontTile;
            WindowNumber frontTileID = 0;
            for (const auto& tile : canvas->tiledWindows()) {
                // The frontmost application's tiles may stand over a float: the
                // poll raises nothing over the window the user works in.
                if (tile->pid == world.state().frontmost) continue;
                if (const auto at = rank.find(tile->windowID);
                    at != rank.end() && at->second < frontTile.value_or(rank.size())) {
                    frontTile = at->second;
                    frontTileID = tile->windowID;
                }
            }
            if (!frontTile) continue;
            for (const auto& window : canvas->windows) {
                if (!window->isFloating() || window->minimized || window->hiddenByApp ||
                    window->nativeFullscreenSuspended)
                    continue;
                // Snoozed until chosen again: left where it is by design.
                if (const auto record = wm.snoozes().record(window->element); record && record->quietUntilSelected)
                    continue;
                if (excused && excused(*window)) continue;
                if (const auto at = rank.find(window->windowID); at != rank.end() && at->second > *frontTile)
                    out.emplace(window->windowID, frontTileID);
            }
        }
        return out;
    }

    /// The first float shown behind its strip for longer than `grace`
    /// seconds up to `now`, described; empty when none.
    std::string problem(WindowManager& wm, sim::World& world, double now, double grace = 1.0,
                        const Excused& excused = {}) {
        const auto found = behind(wm, world, excused);
        std::erase_if(behindSince_, [&](const auto& entry) { return !found.contains(entry.first); });
        for (const auto& [id, tile] : found)
            if (now - behindSince_.emplace(id, now).first->second > grace)
                return "float " + std::to_string(id) + " behind the strip (tile " + std::to_string(tile) +
                       " in front)";
        return {};
    }

private:
    /// Since when each float has been shown behind a tile of its strip.
    std::map<WindowNumber, double> behindSince_;
};

}  // namespace kestrune
