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

std::optional<DisplayInfo> recordOf(DisplayModel& model, const Screen& screen, double height) {
    if (!screen.number) return std::nullopt;
    Host& host = model.host();
    DisplayInfo out;
    out.screen = screen;
    out.displayID = *screen.number;
    out.uuid = displayUUIDString(model, out.displayID);
    out.frameFull = flipped(screen.frame, height);
    out.nativeVisibleFrame = flipped(screen.visibleFrame, height);
    if (host.processInfo().osVersion().major >= stripBandMajor) {
        out.visibleFrame = DisplayBand::strip(out.frameFull, out.nativeVisibleFrame, dockAutoHides(model));
    } else {
        out.visibleFrame = out.nativeVisibleFrame;
    }
    if (auto axis = model.settings().displayAxis(out.uuid)) {
        out.mainAxis = *axis;
    } else {
        // A square display runs horizontally.
        out.mainAxis = out.frameFull.width() < out.frameFull.height() ? Axis::vertical : Axis::horizontal;
    }
    return out;
}

}  // namespace

std::vector<DisplayInfo> DisplayInfo::all(DisplayModel& model) {
    assert(model.host().mainQueue().isCurrent());
    observeScreenChanges(model);
    std::vector<DisplayInfo> out;
    const std::vector<Screen> screens = model.host().workspace().screens();
    // One height for all: asking per screen reads every screen again for each.
    const double height = screens.empty() ? 0 : primaryScreenHeight(model.host().workspace(), screens);
    for (const Screen& screen : screens) {
        if (auto info = recordOf(model, screen, height)) out.push_back(std::move(*info));
    }
    return out;
}

std::optional<DisplayInfo> DisplayInfo::underPointer(DisplayModel& model) {
    auto displays = all(model);
    if (displays.empty()) return std::nullopt;
    const Point pointer = model.host().graphics().mouseLocationBottomLeft();
    for (DisplayInfo& display : displays) {
        if (display.screen.frame.contains(pointer)) return std::move(display);
    }
    return std::move(displays.front());
}

std::optional<DisplayInfo> DisplayInfo::init(DisplayModel& model, const Screen& screen) {
    if (!screen.number) return std::nullopt;
    return recordOf(model, screen, primaryScreenHeight(model.host().workspace()));
}


void DisplayInfo::observeScreenChanges(DisplayModel& model) {
    if (model.screenChangeObserver) return;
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
    if (!uuid) return uuidlessName;
    model.displayUUIDCache.emplace(display, *uuid);
    return *uuid;
}

}  // namespace kestrune
