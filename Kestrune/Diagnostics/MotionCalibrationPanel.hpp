#pragma once

// The motion calibration panel: a band of the diagnostics display, 200
// points in from its top and bottom, whose stripes slide 1200 points right
// and back twice over 4 s; it closes 4.2 s after it shows. A panel that
// ignores the mouse and never activates the program. The process context
// keeps the one showing. Main thread.

#include "Kestrune/Diagnostics/MotionCalibrationView.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <memory>
#include <vector>

namespace kestrune {

class ProcessContext;

class MotionCalibrationPanel : public std::enable_shared_from_this<MotionCalibrationPanel> {
public:
    static constexpr std::int32_t level = 25;
    static constexpr double bandInset = 200;
    static constexpr double slide = 1200;
    static constexpr double closeSeconds = 4.2;

    MotionCalibrationPanel(ProcessContext& context, const DisplayInfo& display);
    ~MotionCalibrationPanel();
    MotionCalibrationPanel(const MotionCalibrationPanel&) = delete;
    MotionCalibrationPanel& operator=(const MotionCalibrationPanel&) = delete;

    /// Orders the panel in and schedules the slides and the close.
    void show();
    /// Orders the panel out and closes it.
    void close();

    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    const MotionCalibrationView& view() const { return view_; }

private:
    void slideTo(double shift);

    ProcessContext& context_;
    MotionCalibrationView view_;
    Rect frame_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    std::vector<WorkItem> timers_;
};

/// Shows the calibration on the diagnostics display, in place of one
/// showing; nothing without that display.
void showMotionCalibration(ProcessContext& context);

}  // namespace kestrune
