/*
 * Puts the frame meter's live text on screen and runs the measurement behind it. show() creates
 * the panel, then its content, then starts the meter and a repeating timer; each timer turn calls
 * refresh(), which pulls new text from the meter. hide() takes these down again, and panel_ being
 * set is what counts as shown.
 */
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsDisplay.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

namespace kestrune {

FrameMeterHUD::FrameMeterHUD(ProcessContext& context) : context_(context) {}

FrameMeterHUD::~FrameMeterHUD() {
    if (timer_) timer_->cancel();
}

void FrameMeterHUD::setEnabled(bool on) {
    if (!context_.bridgeEnabled()) return;
    const auto defaults = context_.host().defaults().userDefaults().standard();
    defaults->setBool(defaultsKey, on);
    if (defaults->boolForKey(defaultsKey)) show();
    else hide();
}

void FrameMeterHUD::show() {
    if (panel_) return;
    const auto display = diagnosticsDisplay(context_.displayModel());
    if (!display) return;
    Host& host = context_.host();
    Panels& panels = host.panels();
    const double width = FrameMeterHUDView::width, height = FrameMeterHUDView::height;
    // Top-left points to the panel's bottom-left origin.
    const Rect& visible = display->visibleFrame;
    // With a primary screen 900 high and a visible top of 25, the panel's bottom edge lands at 900
    // - (25 + 12) - 80 = 783.
    const double top = primaryScreenHeight(host.workspace());
    panel_ = std::make_unique<HUDPanel>(
        panels, Rect{visible.minX() + inset, top - (visible.minY() + inset) - height, width, height});
    const PanelId id = panel_->id();
    panels.set(id, PanelAttribute::level(level));
    panels.set(id, PanelAttribute::collection(collection));
    panels.set(id, PanelAttribute::ignoresMouse(true));
    panels.set(id, PanelAttribute::shadow(false));
    // Back to the starting text, so a second showing doesn't open with the last one's figures.
    view_ = FrameMeterHUDView{};
    // The closure reads view_ at each build, so a new text appears once it is stored there and the
    // content is rebuilt.
    content_ = std::make_unique<HUDPanelContent>(context_, *panel_, [this] { return view_.build(); }, width);
    panels.orderFrontRegardless(id);

    TileFrameMeter& meter = context_.tileFrameMeter();
    Logger& logger = context_.logger();
    // The shape goes in as height over width: 0.625 for a 1440 by 900 display. The callback hops
    // to the main queue before logging and captures no HUD, so a late line needs only the logger
    // and the queue alive.
    meter.startContinuous(host, display->displayID, display->frameFull.height() / display->frameFull.width(),
                          [&logger, &queue = host.mainQueue()](std::string text) {
                              queue.async([&logger, text = std::move(text)] {
                                  if (logger.devLogEnabled()) logger.log(LogLevel::info, text);
                              });
                          });
    // Weak, so the timer doesn't keep the HUD alive. The HUD must be owned by a shared_ptr:
    // otherwise this is empty and each timer turn does nothing.
    const std::weak_ptr<FrameMeterHUD> weak = weak_from_this();
    timer_ = host.mainQueue().repeating(refreshSeconds, [weak] {
        if (const auto self = weak.lock()) self->refresh();
    });
}

void FrameMeterHUD::refresh() {
    if (!panel_ || !content_) return;
    Logger& logger = context_.logger();
    std::string text = context_.tileFrameMeter().hudText(context_.host(), [&logger](std::string line) {
        if (logger.devLogEnabled()) logger.log(LogLevel::info, line);
    });
    if (text == view_.text) return;
    view_.text = std::move(text);
    content_->rebuild();
}

void FrameMeterHUD::hide() {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    // Comes before the panel check, so the meter is told to stop even when no panel is up.
    context_.tileFrameMeter().stopContinuous(context_.host());
    if (!panel_) return;
    // The content was built on *panel_, so it goes before the panel does.
    content_.reset();
    context_.host().panels().orderOut(panel_->id());
    panel_.reset();
}

}  // namespace kestrune
