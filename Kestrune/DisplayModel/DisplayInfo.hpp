#pragma once

// One connected display: its platform screen, number and UUID, three frames
// in top-left global coordinates, and the axis its strips run along. A
// snapshot: callers build a fresh list whenever they need current data.
// Main thread only.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/Screen.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class DisplayModel;

struct DisplayInfo {
    Screen screen;
    /// "NSScreenNumber"; the display's identity in lists and views.
    DisplayId displayID = 0;
    /// The key of the display's canvases and settings; "Main" when none can be made.
    std::string uuid;
    /// The band strips are laid out in.
    Rect visibleFrame;
    /// The screen's visible frame (no menu bar, no Dock that stays).
    Rect nativeVisibleFrame;
    Rect frameFull;
    Axis mainAxis;

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;

    /// One record per platform screen, in the platform's order, leaving out
    /// screens without a number. The first call starts watching screen changes.
    static std::vector<DisplayInfo> all(DisplayModel& model);
    /// The first record of `all` with that UUID, without making the others.
    static std::optional<DisplayInfo> withUUID(DisplayModel& model, std::string_view uuid);
    /// The first display whose platform frame holds the pointer (half-open),
    /// else the first display; absent without displays.
    static std::optional<DisplayInfo> underPointer(DisplayModel& model);
    /// The record of `screen`; absent when it has no display number.
    static std::optional<DisplayInfo> init(DisplayModel& model, const Screen& screen);
    /// Watches the screen parameters, once per process.
    static void observeScreenChanges(DisplayModel& model);
    /// Forgets the UUIDs and re-reads whether the Dock hides.
    static void screenParametersChanged(DisplayModel& model);
};

/// The display's UUID text, cached per display number until the screen
/// parameters change; "Main", and nothing cached, when none can be made.
std::string displayUUIDString(DisplayModel& model, DisplayId display);

}  // namespace kestrune
