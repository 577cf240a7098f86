#pragma once

// The hand-back of every window the program holds somewhere the program
// alone keeps: in tile hosts, in the float host, on the scratchpad, parked
// outside a display. It runs on quit (its answer decides the clean-exit
// byte), when tiling goes off and on the recover request, and answers
// whether hosts, floats and frames all came back, recording each in
// `lastHandBack`. A window that cannot be confirmed is left where it is and
// counted; one whose own Desktop cannot be told is never moved.
//
// The frame pass brings a window that stands outside its display back into
// the visible frame of its own Desktop's display at its current size; a
// window inside its display is not moved. While tiling is off the windows
// it could not confirm stay owed (`pausedHandBackPending`) for later
// Desktop arrivals. Stateless; main thread.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune {

class ExitHandBack {
public:
    using Counts = WindowManager::HandBackCount;

    explicit ExitHandBack(WindowManager& manager) : manager_(manager) {}

    bool handBackForExit(bool keepRunning);
    Counts exitHandBackFrames(const std::vector<std::shared_ptr<Canvas>>& canvases, bool markPending,
                              bool onlyPending);

private:
    /// Tells `collaborators.onStep`, so a test sees the steps in order.
    void note(const std::string& step);
    enum class FrameOutcome { onScreen, returned, unconfirmed, leftInPlace };
    FrameOutcome handBackFrame(const std::shared_ptr<ManagedWindow>& window, const Canvas& canvas,
                               const std::vector<DisplayInfo>& displays);
    /// A window recorded minimised that still is, or cannot tell; one that
    /// answers it is not loses its stale flag.
    bool stillMinimized(ManagedWindow& window);
    /// The same for a window recorded hidden with its application, one read per application.
    bool stillHidden(ManagedWindow& window, WindowManager::HiddenAppCache& cache);
    /// The window is on screen: a frame record of a window back at home goes.
    void noteOnScreen(const ManagedWindow& window, const Rect& frame, const Rect& visible);
    /// The drag cue's panel and its private Space go.
    void closeDragCue();
    /// The "exit: container release FAILED for " entries, titles from the canvases.
    std::string failedList(const std::vector<WindowNumber>& failures);

    WindowManager& manager_;
};

}  // namespace kestrune
