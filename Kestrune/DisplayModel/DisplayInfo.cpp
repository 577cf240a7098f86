/*
 * Turns platform screens into display records and answers lookups by UUID, pointer or screen. The
 * record-building calls end in fillRecord, which takes the UUID and the Dock flag through caches
 * kept in the DisplayModel. The list and UUID lookups install the change observer before they read
 * the screens, so the caches they fill are refreshed when the screen parameters change. Records
 * are copies and do not follow such a change.
 */
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include "Kestrune/DisplayModel/DisplayModel.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Strip/DisplayBand.hpp"
#include "Platform/Host/Host.hpp"

#include <cassert>

namespace kestrune {

namespace {

/// Where the strip band reaches down over the Dock's area.
constexpr int stripBandMajor = 27;
constexpr const char* uuidlessName = "Main";

bool dockAutoHides(DisplayModel& model) {
    if (!model.cachedDockAutoHides) model.cachedDockAutoHides = DockControl::isAutohideEnabled(model.host().defaults());
    return *model.cachedDockAutoHides;
}

/// Fills `out` from a screen with a display number, taking the screen in.
void fillRecord(DisplayModel& model, DisplayInfo& out, Screen&& screen, double height) {
    Host& host = model.host();
    // The caller must have checked that the screen has a number, because it is dereferenced here
    // without a test. From the next line on the screen has been moved, so the frames are read from
    // the record.
    out.displayID = *screen.number;
    out.screen = std::move(screen);
    out.uuid = displayUUIDString(model, out.displayID);
    out.frameFull = flipped(out.screen.frame, height);
    out.nativeVisibleFrame = flipped(out.screen.visibleFrame, height);
    if (host.processInfo().osVersion().major >= stripBandMajor) {
        out.visibleFrame = DisplayBand::strip(out.frameFull, out.nativeVisibleFrame, dockAutoHides(model));
    } else {
        out.visibleFrame = out.nativeVisibleFrame;
    }
    // An axis stored for this UUID wins over the shape. Without one, a 1080 by 1920 display is
    // vertical and a 1920 by 1080 one horizontal.
    if (auto axis = model.settings().displayAxis(out.uuid)) {
        out.mainAxis = *axis;
    } else {
        // A square display runs horizontally.
        out.mainAxis = out.frameFull.width() < out.frameFull.height() ? Axis::vertical : Axis::horizontal;
    }
}

}  // namespace

std::vector<DisplayInfo> DisplayInfo::all(DisplayModel& model) {
    assert(model.host().mainQueue().isCurrent());
    observeScreenChanges(model);
    std::vector<DisplayInfo> out;
    std::vector<Screen> screens = model.host().workspace().screens();
    // One height for all: asking per screen reads every screen again for each.
    const double height = screens.empty() ? 0 : primaryScreenHeight(model.host().workspace(), screens);
    out.reserve(screens.size());
    // Each record is made in its place and takes its screen in.
    for (Screen& screen : screens)
        if (screen.number) fillRecord(model, out.emplace_back(), std::move(screen), height);
    return out;
}

std::optional<DisplayInfo> DisplayInfo::withUUID(DisplayModel& model, std::string_view uuid) {
    assert(model.host().mainQueue().isCurrent());
    observeScreenChanges(model);
    std::vector<Screen> screens = model.host().workspace().screens();
    for (Screen& screen : screens) {
        // The UUID is cached per display number: only the match is filled in.
        if (!screen.number || displayUUIDString(model, *screen.number) != uuid) continue;
        // Taken before the matching screen is moved out, since the height is worked out from the
        // same list.
        const double height = primaryScreenHeight(model.host().workspace(), screens);
        DisplayInfo out;
        fillRecord(model, out, std::move(screen), height);
        return out;
    }
    return std::nullopt;
}

std::optional<DisplayInfo> DisplayInfo::underPointer(DisplayModel& model) {
    auto displays = all(model);
    if (displays.empty()) return std::nullopt;
    // The pointer is in bottom-left coordinates, so it is tested against the platform frame and
    // not against the flipped frameFull.
    const Point pointer = model.host().graphics().mouseLocationBottomLeft();
    for (DisplayInfo& display : displays) {
        if (display.screen.frame.contains(pointer)) return std::move(display);
    }
    // A pointer that no frame contains, such as one in a gap between displays, gets the first
    // display.
    return std::move(displays.front());
}

std::optional<DisplayInfo> DisplayInfo::init(DisplayModel& model, const Screen& screen) {
    if (!screen.number) return std::nullopt;
    const double height = primaryScreenHeight(model.host().workspace());
    DisplayInfo out;
    // fillRecord consumes its screen, so the caller's const one is copied first.
    fillRecord(model, out, Screen(screen), height);
    return out;
}


void DisplayInfo::observeScreenChanges(DisplayModel& model) {
    if (model.screenChangeObserver) return;
    // The callback holds the model by reference, so the subscription must end before the model
    // does; the model's destructor resets it first.
    model.screenChangeObserver = model.host().workspace().observe(
        didChangeScreenParametersNotification, [&model](const WorkspaceNotification&) {
            assert(model.host().mainQueue().isCurrent());
            screenParametersChanged(model);
        });
}

void DisplayInfo::screenParametersChanged(DisplayModel& model) {
    model.displayUUIDCache.clear();
    model.cachedDockAutoHides = DockControl::isAutohideEnabled(model.host().defaults());
}

std::string displayUUIDString(DisplayModel& model, DisplayId display) {
    if (auto cached = model.displayUUIDCache.find(display); cached != model.displayUUIDCache.end()) {
        return cached->second;
    }
    // Nothing is cached for a display without a UUID, so the next call asks again.
    auto uuid = model.host().graphics().displayUUID(display);
    // Displays without a UUID share this name, so a lookup for it returns the first of them in
    // screen order.
    if (!uuid) return uuidlessName;
    model.displayUUIDCache.emplace(display, *uuid);
    return *uuid;
}

}  // namespace kestrune
