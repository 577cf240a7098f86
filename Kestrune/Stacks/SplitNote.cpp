/*
 * Shows a short message in one reusable panel: each call sizes the panel to the text, swaps the
 * content, places it and brings it to the front.
 */
#include "Kestrune/Stacks/SplitNote.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Stacks/SplitNoteView.hpp"

namespace kestrune {

void SplitNote::show(const std::string& message, const DisplayInfo& display) {
    Panels& panels = context_.host().panels();
    message_ = message;
    const TextSystem& text = context_.textSystem();
    // The panel starts with an empty rectangle; its size is set just below.
    if (!panel_) panel_ = std::make_unique<HUDPanel>(panels, Rect{});
    const PanelId id = panel_->id();
    Rect frame = panels.frame(id);
    frame.size = SplitNoteView::contentSize(message_, text);
    panels.setFrame(id, frame, false);
    // Reads the stored message when it runs, so the text must be stored before.
    const auto build = [this, &text] { return SplitNoteView::build(message_, text); };
    if (!content_) {
        content_ = std::make_unique<HUDPanelContent>(context_, *panel_, build);
    } else {
        content_->setRoot(build);
    }
    panels.set(id, PanelAttribute::collection(shownCollection));
    panels.set(id, PanelAttribute::ignoresMouse(true));
    // Centring depends on the width, so this follows the resize.
    panel_->placeTopCenter(display.screen, topInset);
    panels.orderFrontRegardless(id);
}

void SplitNote::hide() {
    if (panel_ && context_.host().panels().isVisible(panel_->id())) context_.host().panels().orderOut(panel_->id());
}

}  // namespace kestrune
