#pragma once

// The strip menu of a window's strip: what it shows (names, the Smart Strip
// icon, the applications of its windows, whether it may become a Smart
// Strip) and the action the user picks. Plain strip names are desktop state
// (the canvas and a lane board waiting for replay); a Smart Strip's name and
// icon are written into its config.toml entry. Every refusal is one note.
// Actions may come long after the menu was built: each re-checks the model.
// Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/SmartStrips/StripEditError.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

class WindowManager;
struct SmartStripEntry;

class StripMenu {
public:
    explicit StripMenu(WindowManager& manager) : manager_(manager) {}

    std::optional<StripMenuState> state(WindowNumber window);
    void perform(const MinimapLaneAction& action, const LaneID& lane, const std::string& displayUUID, SpaceId spaceID);
    void rename(const std::string& text, const LaneID& lane, Canvas& canvas, const DisplayInfo& display);
    void makeSmart(const std::string& name, const std::string& app, const LaneID& lane, Canvas& canvas,
                   const DisplayInfo& display);
    std::optional<StripEditError> writeName(const std::string& name, const LaneID& lane);
    std::optional<StripEditError> writeIcon(const std::string& symbol, const LaneID& lane);

    /// The configuration's strip list, as read, holds an entry with this id.
    bool listedInFile(const LaneID& lane) const;

private:
    std::optional<StripEditError> writeField(const LaneID& lane, void (*change)(SmartStripEntry&, const std::string&),
                                             const std::string& value);
    /// The first tiled window of the strip, in strip order, of that application.
    static bool stripHoldsApp(const Canvas& canvas, const LaneID& lane, const std::string& bundleID);

    WindowManager& manager_;
};

}  // namespace kestrune
