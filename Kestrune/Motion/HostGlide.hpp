#pragma once

// The glide of tile hosts across a strip: one per process, in its context.
// Written by the glide driver, read by any thread; until glides come it is
// never active unless something marks it so. Until the frame-paced driver
// comes, a staged move is written at its end by `glide`, at once.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Screen.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace kestrune {

class SpaceMover;

/// One host's move from one translation to another, staged for the next glide.
struct StagedHostMove {
    Point from;
    Point to;
    /// The window's native frame and the display's full frame.
    Rect native;
    Rect clip;
    /// The container's clip while it moves; none: its whole clip.
    std::optional<Rect> shape;
    /// The stack child's plan, and the window its viewport follows.
    std::optional<StackLayout::ChildPlan> child;
    std::optional<WindowNumber> viewportWindow;
    /// The stack child's window; 0 for a plain tile.
    WindowNumber wid = 0;
    friend bool operator==(const StagedHostMove&, const StagedHostMove&) = default;
};

class HostGlide {
public:
    HostGlide() = default;
    HostGlide(const HostGlide&) = delete;
    HostGlide& operator=(const HostGlide&) = delete;

    bool isActive() const { return active_.load(std::memory_order_acquire); }
    void setActive(bool active) { active_.store(active, std::memory_order_release); }
    /// The running count of committed glides.
    std::uint64_t commits() const { return commits_.load(std::memory_order_acquire); }
    void noteCommit() { commits_.fetch_add(1, std::memory_order_acq_rel); }

    /// Stages the host's move (replacing one staged before) and the screen it glides on.
    void stage(SpaceId space, StagedHostMove move, Screen screen);
    /// Writes every staged move's end (translation, then shape) and drops it.
    void glide(SpaceMover& mover);
    /// The staged target of the host; none when nothing is staged.
    std::optional<Point> pendingTarget(SpaceId space) const;
    bool isInMotion(SpaceId space) const;
    /// Where the host stands while it glides; none, as no glide runs between frames.
    std::optional<Rect> inFlightFrame(SpaceId) const { return std::nullopt; }
    /// Stops the host's glide where it stands; none, as none runs.
    std::optional<Point> halt(SpaceId) { return std::nullopt; }
    /// Drops the host's staged move and stops its glide.
    void forget(SpaceId space) { stopGlide(space); }
    void stopGlide(SpaceId space);
    std::optional<StagedHostMove> staged(SpaceId space) const;
    std::optional<Screen> stagedScreen() const;

private:
    mutable std::mutex lock_;
    std::map<SpaceId, StagedHostMove> staged_;
    std::optional<Screen> stagedScreen_;
    std::atomic<bool> active_{false};
    std::atomic<std::uint64_t> commits_{0};
};

}  // namespace kestrune
