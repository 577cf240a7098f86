/*
 * Releases single tiles, settles glides and closes a pass by emptying what it gathered in the
 * shared tile hosting state. Path counts and carried entries are cleared at the end so that the
 * next pass starts from nothing.
 */
#include "Kestrune/TileHosting/HostAllPass.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

// What the host-all pass lends the layout engine besides placement, and how
// each pass ends.

namespace kestrune {

bool HostAllPass::unhostTile(ManagedWindow& window) {
    ProcessContext& context = manager_.context();
    ProcessInfo& info = context.host().processInfo();
    manager_.requestScreenUpdateHold(true);
    const double start = info.uptime();
    // The release runs after the screen update hold is requested, and the recorded phase time
    // covers the release alone.
    const bool released = manager_.releaseTileHost(window, std::nullopt, true);
    context.phaseTimes().recordPhaseTime("unhost", start, info.uptime());
    return released;
}

bool HostAllPass::inMotion(SpaceId space) { return manager_.context().hostGlide().isInMotion(space); }

void HostAllPass::settleCanvasGlides(const Canvas& canvas) {
    ProcessContext& context = manager_.context();
    HostGlide& glides = context.hostGlide();
    for (const auto& window : canvas.tiledWindows()) {
        const auto host = manager_.model.tileHosts.host(window->windowID);
        // Hosts filed under another canvas key, not yet admitted or already at rest keep their
        // translation untouched.
        if (!host || host->key != canvas.key || !host->admitted || !inMotion(host->space)) continue;
        // The glide's own lock is not held across the window-server write.
        glides.stopGlide(host->space);
        // The final translation is presented minus native: a window natively at x 100 and
        // presented at 700 gets 600.
        context.spaceMover().translate(host->space, host->presented.origin.x - host->native.origin.x,
                                       host->presented.origin.y - host->native.origin.y);
    }
}

void HostAllPass::finishHostPass(const Canvas& canvas, bool deferring, std::span<const DisplayInfo> displays,
                                 const Canvas* current) {
    TileHostingState& state = manager_.tileHosting;
    if (!state.tileHostPathCounts.empty()) {
        // Appended in place, in a buffer kept: a scroll tick writes this line every frame.
        thread_local std::string line;
        // assign drops the text left from the previous call. For space 7 with counts a=2 and b=1
        // the line reads "glide: skipped space=7 a=2 b=1".
        line.assign("glide: skipped space=");
        line += std::to_string(canvas.key.spaceID);
        for (const auto& [label, count] : state.tileHostPathCounts) {
            manager_.glidePass.glidePassReasons.push_back("skip:" + label);
            line += ' ';
            line += label;
            line += '=';
            line += std::to_string(count);
        }
        manager_.context().logger().log(LogLevel::info, line);
        state.tileHostPathCounts.clear();
    }
    if (deferring) {
        // The flag has three states: unset and false both publish nothing, and only true means
        // that zones are owed.
        if (state.deferredEdgeZones == true) {
            if (displays.empty()) manager_.publishEdgeZones();
            else manager_.publishEdgeZones(displays, current);
        }
        state.deferredEdgeZones.reset();
    }
    state.zonelessCarried.clear();
}

}  // namespace kestrune
