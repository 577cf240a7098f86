/*
 * Decides how each request is shown and keeps the record of what is on screen. present compares a
 * request with that record, hides first when the kind of cue, the mode or the mover changes, and
 * then hands over to showInPanel or showOnStage. hide clears the record together with any refusal,
 * so the next present starts afresh.
 */
#include "Kestrune/Overlays/DragDestinationCue.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <cmath>

namespace kestrune {

namespace {

// A single NaN or infinite value fails the check, as does an empty rectangle, so such a frame
// never reaches the panel or Space calls.
bool finiteWithArea(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && !rect.isEmpty();
}

}  // namespace

DragDestinationCue::DragDestinationCue(ProcessContext& context) : context_(context) {}

// Defined here, where BorderPanel is a complete type; the header only declares it, and the
// unique_ptr members need the full type to delete their panels.
DragDestinationCue::~DragDestinationCue() = default;

std::string DragDestinationCue::spaceName() {
    // Appended, not added: GCC 12 at -O2 reads the inlined "+" as out of bounds.
    std::string name(UserDefaultsSuites::standardDomain);
    return name.append(".drag-cue");
}

void DragDestinationCue::present(std::string_view text, SpaceId mover, std::optional<float> alpha,
                                 std::optional<Handle> request, const Rect& frame) {
    if (!finiteWithArea(frame)) {
        hide();
        return;
    }
    // Until the next hide nothing shows, whatever is asked.
    if (refused) {
        handle = request;
        shownHandle = request;
        return;
    }
    if (request.has_value() != handle.has_value()) {
        hide();
    } else if (moverSpace) {
        if (!alpha || *moverSpace != mover) hide();
    } else if (alpha && plainVisible()) {
        hide();
    }
    // Set after any hide, which clears it, and before showOnStage, which picks the Space's level
    // from it.
    handle = request;
    const bool onScreen = moverSpace.has_value() || plainVisible();
    if (onScreen && shownText && *shownText == text && shownFrame == std::optional<Rect>(frame) &&
        shownHandle == request)
        return;
    if (!alpha) showInPanel(text, frame);
    else showOnStage(text, mover, frame, *alpha);
    shownHandle = request;
}

void DragDestinationCue::hide() {
    if (panel && plainOnScreen_) panel->orderOut();
    plainOnScreen_ = false;
    // Only a revealed stage needs hiding; one that was made but never revealed already sits on a
    // hidden Space.
    if (moverSpace && stage) {
        const SpaceId spaces[] = {stage->space};
        context_.spaceMover().hideSpaces(spaces);
    }
    moverSpace.reset();
    shownText.reset();
    shownFrame.reset();
    refused = false;
    handle.reset();
    shownHandle.reset();
    removeLayers();
}

void DragDestinationCue::showInPanel(std::string_view text, const Rect& frame) {
    if (!panel) {
        panel = std::make_unique<BorderPanel>(context_);
        panel->setLevel(BorderPanel::floatingLevel);
        panel->drawOver = [this, id = panel->id()](cairo_t* cr) { drawOver(cr, id); };
    }
    const double primaryHeight = primaryScreenHeight(context_.host().workspace());
    // The panel is larger than the destination by the outset on each side, while draw receives the
    // destination's own size. Both happen before ordering in, so a first show appears in place and
    // drawn.
    panel->setFrame(flipped(frame, primaryHeight).insetBy(-outset, -outset));
    draw(text, panel->id(), frame.size);
    if (!plainOnScreen_) {
        panel->orderFrontRegardless();
        plainOnScreen_ = true;
    }
    shownText = std::string(text);
    shownFrame = frame;
}

std::set<WindowNumber> DragDestinationCue::ownWindowNumbers() const {
    std::set<WindowNumber> own;
    // Window number 0, the default in both records, counts as no window.
    if (stage && stage->window > 0) own.insert(stage->window);
    if (closing && closing->window > 0) own.insert(closing->window);
    return own;
}

Rect DragDestinationCue::desktopBounds() const {
    // Starts from the null rectangle, which makeStage takes as a sign that there is no display.
    // Displays at (0, 0) of 1440 × 900 and at (1440, 0) of 1920 × 1080 give (0, 0) with 3360 ×
    // 1080.
    Rect bounds = Rect::null();
    for (const DisplayInfo& display : DisplayInfo::all(context_.displayModel()))
        bounds = bounds.united(display.frameFull);
    return bounds;
}

BorderPanel* DragDestinationCue::borderPanel(PanelId id) const {
    if (panel && panel->id() == id) return panel.get();
    if (stagePanel_ && stagePanel_->id() == id) return stagePanel_.get();
    return nullptr;
}

bool DragDestinationCue::plainVisible() const { return panel && plainOnScreen_; }

void DragDestinationCue::warn(const std::string& line) const { context_.logger().log(LogLevel::warn, line); }

}  // namespace kestrune
