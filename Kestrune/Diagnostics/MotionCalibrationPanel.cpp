/*
 * Shows a band of sliding stripes on one display for a few seconds, then takes it down. The
 * constructor only works out the geometry; show() creates the panel and its content and queues the
 * later slides and the close. Each slide changes view_.shift and rebuilds the content, whose
 * builder reads view_ afresh. A shared_ptr must own the object before show() runs, since the
 * timers reach it through weak_from_this().
 */
#include "Kestrune/Diagnostics/MotionCalibrationPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsDisplay.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

#include <algorithm>

namespace kestrune {

MotionCalibrationPanel::MotionCalibrationPanel(ProcessContext& context, const DisplayInfo& display)
    : context_(context) {
    const double width = display.frameFull.width();
    // A display 1080 high gives a band of 680; one under 400 gives 0, not a negative height.
    const double height = std::max(0.0, display.frameFull.height() - 2 * bandInset);
    view_ = MotionCalibrationView{width, height, 0};
    // Top-left (0, 200) in global points, as a bottom-left frame.
    frame_ = Rect{0, primaryScreenHeight(context_.host().workspace()) - bandInset - height, width, height};
}

MotionCalibrationPanel::~MotionCalibrationPanel() { close(); }

void MotionCalibrationPanel::show() {
    if (panel_) return;
    PanelOptions options = HUDPanel::standardOptions(frame_);
    options.level = level;
    options.ignoresMouse = true;
    panel_ = std::make_unique<HUDPanel>(context_.host().panels(), options);
    content_ = std::make_unique<HUDPanelContent>(context_, *panel_, [this] { return view_.build(); }, view_.width);
    context_.host().panels().orderFrontRegardless(panel_->id());
    // Right, back, right and back, one second each; the first from where it showed.
    slideTo(slide);
    MainQueue& queue = context_.host().mainQueue();
    const std::weak_ptr<MotionCalibrationPanel> weak = weak_from_this();
    // Step 0 goes back at 1 s, step 1 right again at 2 s and step 2 back at 3 s; that last slide
    // ends at 4 s, before the close.
    const double shifts[] = {0, slide, 0};
    for (int step = 0; step < 3; ++step)
        timers_.push_back(queue.after(MotionCalibrationView::slideSeconds * (step + 1), [weak, shift = shifts[step]] {
            if (const auto self = weak.lock()) self->slideTo(shift);
        }));
    timers_.push_back(queue.after(closeSeconds, [weak] {
        if (const auto self = weak.lock()) self->close();
    }));
}

void MotionCalibrationPanel::slideTo(double shift) {
    if (!content_) return;
    view_.shift = shift;
    content_->rebuild();
}

void MotionCalibrationPanel::close() {
    for (WorkItem& timer : timers_) timer.cancel();
    timers_.clear();
    if (!panel_) return;
    // The content was built on *panel_, so it goes first, and the id is read while the panel still
    // exists.
    content_.reset();
    context_.host().panels().orderOut(panel_->id());
    panel_.reset();
}

void showMotionCalibration(ProcessContext& context) {
    const auto display = diagnosticsDisplay(context.displayModel());
    if (!display) return;
    // A new one replaces the one showing.
    context.motionCalibrationPanel = std::make_shared<MotionCalibrationPanel>(context, *display);
    context.motionCalibrationPanel->show();
}

}  // namespace kestrune
