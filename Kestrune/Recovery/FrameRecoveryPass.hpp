#pragma once

// Frame recovery: every window still holding a frame recovery record (one
// the program parked or trimmed and never saw back at home) is judged, and
// each live one is brought back into the visible frame of its own Desktop's
// display at its recorded size, confirmed by read-back. It runs at launch,
// in the recovery instance, after every hand-back and on the recover
// request. A window that is gone loses its record silently; one whose
// identity, frame or Desktop cannot be told is left where it is, its record
// kept for the next run: nothing is moved onto a guessed Desktop, and a
// window in native full screen is never moved.
//
// The store's writes are held through the pass and made once at its end; a
// crash half-way leaves the records of windows already back at home, which
// the next run forgets by the back-at-home test. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class FrameRecoveryPass {
public:
    static constexpr double identityTimeout = 1.0;
    static constexpr double fullScreenTimeout = 0.25;

    explicit FrameRecoveryPass(WindowManager& manager) : manager_(manager) {}

    /// True when the store is readable and, after the pass, holds no record,
    /// and no window failed or lacked its Desktop; also true without
    /// Accessibility for a readable, empty store. An empty, readable store
    /// is not looked into: no platform call is made.
    bool run();

private:
    enum class Outcome { forgotten, failed, unowned };
    Outcome recover(const WindowFrameRecovery::Record& record, const std::vector<DisplayInfo>& displays);
    /// Whether the record's process is still the one that owned the window:
    /// a process that no longer exists does not; otherwise the start times
    /// decide, else the launch dates; none when neither can.
    std::optional<bool> processMatches(const WindowFrameRecovery::Record& record);
    /// A window its application keeps at another size than the restore
    /// asked for (`before`: its frame before it), now wholly inside the
    /// visible frame.
    static bool inViewAtItsOwnLimit(const std::optional<Rect>& read, const Rect& before, const Rect& target,
                                    const Rect& visible);

    WindowManager& manager_;
};

}  // namespace kestrune
