#pragma once

// A desktop-name chip over a Mission Control thumbnail: the name on one line
// on the shared panel background, in a rounded outline. `MissionControlChipPanel`
// is the borderless panel showing one, above every window (the highest level
// key), never in the pointer's way. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

class ProcessContext;

struct MissionControlChipView {
    std::string name;
    /// The chip's size in points.
    Size size = {};
    int osMajor = 26;
    bool reduceTransparency = false;

    static constexpr double cornerRadius = 11;
    ViewNode build() const;
};

class MissionControlChipPanel {
public:
    static constexpr std::int32_t levelKey = 14;

    /// Made with no size; `place` gives it its frame.
    MissionControlChipPanel(ProcessContext& context, MissionControlChipView view);
    MissionControlChipPanel(const MissionControlChipPanel&) = delete;
    MissionControlChipPanel& operator=(const MissionControlChipPanel&) = delete;

    PanelId id() const { return panel_.id(); }
    const MissionControlChipView& view() const { return view_; }
    /// The frame (bottom-left); the content follows its size.
    void place(const Rect& frame, bool display = true);

private:
    HUDPanel panel_;
    MissionControlChipView view_;
    HUDPanelContent content_;
};

}  // namespace kestrune
