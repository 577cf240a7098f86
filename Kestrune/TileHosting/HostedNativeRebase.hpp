#pragma once

// Moving or resizing a hosted window's own frame without a visible jump: the
// window is moved through Accessibility while its container's transform is
// changed to compensate, with screen updates held around both, after a short
// wait until the window server has seen the move. A new size that fits is
// written alone; a column growing to the full width is staged through a
// clip. Writes are not verified here (the tile-size check and the rebase's
// frame read see what landed). Main thread; a wait blocks it at most about
// 0.12 s, and only when the jump would show inside the host's clip.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <optional>

namespace kestrune {

class ManagedWindow;
class WindowManager;

class HostedNativeRebase {
public:
    /// Sizes and origins equal within this.
    static constexpr double tolerance = 1;
    /// A move of at most this much is none, and a move seen within it landed.
    static constexpr double moveTolerance = 2.5;
    static constexpr double echoSeconds = 0.35;
    /// How long a full-width staging shows at full width.
    static constexpr double revealSeconds = 0.12;
    static constexpr double acceptedShortfall = 32;
    static constexpr double pollSeconds = 0.001;

    explicit HostedNativeRebase(WindowManager& manager) : manager_(manager) {}

    void resizeHostedWindow(ManagedWindow& window, const std::optional<StackLayout::ChildPlan>& plan, bool stacked,
                            const DisplayInfo& display, TileHost& host, Rect& target, Point presentedOrigin);
    void rebaseHostedWindow(const std::optional<StackLayout::ChildPlan>& plan, ManagedWindow& window, bool stacked,
                            TileHost& host, Rect& target, bool continuous);

    /// Waits (bounded) until the window server draws the window moved by
    /// `delta` from `before`, when the stale frame would show in the clip.
    void awaitNativeMove(WindowNumber window, const TileHost& host, const std::optional<Rect>& before, Point delta,
                         Point presentedOrigin);

private:
    /// Tries the full-width staging; true when it was written.
    bool stageFullWidth(ManagedWindow& window, const DisplayInfo& display, TileHost& host, const Rect& target);
    void resizeMove(ManagedWindow& window, bool stacked, const TileHost& host, const Rect& target, Point presented);
    /// The new native origin.
    Point rebaseMove(ManagedWindow& window, const TileHost& host, const Rect& target, Point& presented);
    /// The container transform that shows a window at `native` at `presented`.
    void compensate(const TileHost& host, Point native, Point presented);

    WindowManager& manager_;
};

}  // namespace kestrune
