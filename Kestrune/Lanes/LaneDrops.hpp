#pragma once

// A window dragged into another strip in the minimap or the switcher: the
// admission the drag preview asks on every move (silent), the drop, the note
// that explains a refused drop, and the strip move the practice tour can ask
// for. Every move is planned, checked and written by LaneMoves. A drop names
// its display, desktop, window and strip from a snapshot: whatever has gone or
// changed since is refused without a note. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Onboarding/PracticeContext.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class LaneDrops {
public:
    /// What a plan made only to test a move names the strip it would create.
    static constexpr const char* previewLane = "drag-preview";
    static constexpr const char* preflightLane = "drag-preflight";
    static constexpr const char* refusedLane = "refused";

    explicit LaneDrops(WindowManager& manager) : manager_(manager) {}

    /// `index` is the place among an existing strip's tiled windows; a new
    /// strip does not read it. Without `currentDesktop` the display must show
    /// desktop `spaceID`.
    bool admits(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
                const LaneLayout::Destination& destination, std::int64_t index);
    bool drop(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop, WindowNumber window,
              const LaneLayout::Destination& destination, std::int64_t index, bool focus);
    void explainRefusal(const std::string& displayUUID, WindowNumber window, const LaneLayout::Destination& destination,
                        std::int64_t index);
    std::optional<PracticeContext::StripMove> practiceStripMove(const ManagedWindow& window, const Canvas& canvas,
                                                                const DisplayInfo& display);

    /// The chord drop's plan into a slot of another strip exists, makes no
    /// strip and fits.
    bool chordMoveFits(WindowNumber window, const LaneID& lane, std::int64_t slot, const Canvas& canvas,
                       const DisplayInfo& display);
    /// The chord drop into a slot of another strip, with the window's group.
    bool chordMove(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                   const DisplayInfo& display);
    /// The chord drop's fallback: a reorder inside the window's own strip; for
    /// another strip, the note of the refusal.
    void chordFallback(WindowNumber window, const LaneID& lane, std::int64_t slot, Canvas& canvas,
                       const DisplayInfo& display);

    /// An existing strip's destination carries the drop's index.
    static LaneLayout::Destination withIndex(const LaneLayout::Destination& destination, std::int64_t index);

private:
    struct Target {
        std::shared_ptr<Canvas> canvas;
        DisplayInfo display;
        std::shared_ptr<ManagedWindow> window;
        LaneID lane;
    };
    std::optional<Target> find(const std::string& displayUUID, SpaceId spaceID, bool currentDesktop,
                               WindowNumber window);
    bool dropInto(Target& target, const LaneLayout::Destination& destination, std::int64_t index, bool focus);

    WindowManager& manager_;
};

}  // namespace kestrune
