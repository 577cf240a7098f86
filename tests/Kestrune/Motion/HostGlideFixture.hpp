#pragma once

// Tile hosts of windows 11 and 12 on display H (60 Hz) of the tile-hosting
// Mac, ready to glide; the test drives the virtual clock frame by frame.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayModel.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <cmath>
#include <map>
#include <vector>

namespace kestrune {

class HostGlideProgram : public TileHostingProgram {
public:
    static constexpr double frame = 1.0 / 60;

    explicit HostGlideProgram(std::size_t hosts = 2) {
        for (std::size_t i = 0; i < hosts; ++i) {
            const WindowNumber window = static_cast<WindowNumber>(11 + i);
            spaces.push_back(now([&](WindowManager&) {
                SpaceMover& mover = context->spaceMover();
                const std::string name = "org.kestrune.Kestrune.tile-host.G" + std::to_string(i);
                const SpaceId space = *mover.createTileHostSpace(name, {0, 0, 1600, 1000});
                mover.addWindowsToSpace(window, space);
                return space;
            }));
        }
        screen = now([&](WindowManager&) { return displayInfoForUUID(context->displayModel(), hostDisplay)->screen; });
        // Navigation glides of the default 0.22 s.
        now([&](WindowManager&) {
            context->benchTuning().hostGlideOverride = 220;
            return true;
        });
    }

    HostGlide& glide() { return context->hostGlide(); }
    /// A plain tile's move of the host at `index`.
    HostGlide::Staged plain(Point from, Point to, std::size_t index = 0) const {
        HostGlide::Staged move;
        move.from = from;
        move.to = to;
        move.native = Rect{40.0 + 820.0 * static_cast<double>(index), 60, 800, 600};
        move.clip = Rect{0, 0, 1600, 1000};
        return move;
    }
    void stageAndGlide(const std::map<std::size_t, HostGlide::Staged>& moves) {
        now([&](WindowManager&) {
            for (const auto& [index, move] : moves) glide().stage(spaces[index], move, screen);
            glide().glide();
            return true;
        });
    }
    /// The container's offset as drawn: minus its transform's translation.
    Point offset(std::size_t index) const {
        const auto* container = world.container(spaces[index]);
        return container ? Point{-container->transform.tx, -container->transform.ty} : Point{};
    }
    /// The journalled transform and shape writes from `first` on.
    std::vector<std::string> writes(std::size_t first) {
        std::vector<std::string> out;
        for (const std::string& call : calls("bridge.performSync", first)) {
            if (call.find("SetTransform") != std::string::npos) out.push_back("transform");
            if (call.find("SetShape") != std::string::npos) out.push_back("shape");
        }
        return out;
    }
    bool active() { return now([&](WindowManager&) { return glide().isActive(); }); }
    /// Advances frame by frame, at most `limit` seconds, until no glide is active.
    int advanceUntilLanded(double limit = 2) {
        int frames = 0;
        while (active() && frames * frame < limit) {
            world.advance(frame);
            ++frames;
        }
        return frames;
    }

    std::vector<SpaceId> spaces;
    Screen screen;
};

}  // namespace kestrune
