/*
 * Builds the panels that carry the status box: small plates centred on a display, and covers that
 * show a screenshot behind the box. Both kinds start from the same panel options, and both get
 * their width from boxWidth and then their font from statusFont. A panel keeps its box as state,
 * and a later retitle changes that state and rebuilds the content from it.
 */
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Plates and covers: above everything, never in the way of the pointer, never key.
PanelOptions curtainPanelOptions(ProcessContext& context, Rect contentRect) {
    PanelOptions options = HUDPanel::standardOptions(contentRect);
    options.level = context.host().graphics().windowLevelForKey(JQX246MissionControlCurtain::panelLevelKey);
    options.collection = JQX246MissionControlCurtain::panelCollection;
    options.ignoresMouse = true;
    options.appearance = HUDPanel::darkAppearance;
    return options;
}

}  // namespace

// The builder captures this and reads box_ at each build, so a changed box shows only after a
// rebuild, and the object must stay at its address while content_ can call the builder.
CurtainPanel::CurtainPanel(ProcessContext& context, const PanelOptions& options, CurtainStatusBox box)
    : panel_(context.host().panels(), options),
      box_(std::move(box)),
      content_(context, panel_, [this] { return box_.build(); }) {}

void CurtainPanel::retitle(const std::string& text, CurtainStatusBox::Font font) {
    // The font is compared too, because the same text can need another size at another width; an
    // identical pair skips the rebuild.
    if (box_.text == text && box_.font == font) return;
    box_.text = text;
    box_.font = font;
    content_.rebuild();
}

void CurtainPanel::displayNow() { content_.content().commit(); }

void CurtainPanel::setScale(double scale) { content_.content().setScale(scale); }

void JQX246MissionControlCurtain::retitle(ProcessContext& context, CurtainPanel& panel, const std::string& status,
                                          double width) {
    panel.retitle(status, statusFont(context.textSystem(), status, width));
}

// A width of 1440 gives 440, 400 gives 352, and 40 gives 1 because 40 - 48 is negative. NaN and
// the infinities also give 1, before they can reach the frame arithmetic.
double JQX246MissionControlCurtain::boxWidth(double displayWidth) {
    if (!std::isfinite(displayWidth)) return 1;
    // Narrower than the margins, the box still has a size.
    return std::max(1.0, std::min(displayWidth - 48, boxMaxWidth));
}

CurtainStatusBox::Font JQX246MissionControlCurtain::statusFont(const TextSystem& text, const std::string& status,
                                                               double width) {
    // Tried from the largest down; in a box 440 wide the text may measure up to 408. The size 28
    // fallback is not measured, so a long text can still be wider than that.
    for (const double size : {32.0, 30.0}) {
        const double measured = text.measure(ViewText{{TextRun{status, size, FontWeight::semibold, 0}}, std::nullopt}).width;
        if (measured <= width - 2 * CurtainStatusBox::labelInset) return {size, FontWeight::semibold};
    }
    return {28, FontWeight::medium};
}

std::optional<JQX246MissionControlCurtain::MadePanel> JQX246MissionControlCurtain::makePlatePanel(
    ProcessContext& context, const std::string& status, const Rect& screenFrame, double displayWidth) {
    const double width = boxWidth(displayWidth);
    PanelOptions options = curtainPanelOptions(context, Rect{0, 0, width, boxHeight});
    options.opaque = false;
    options.hasShadow = false;
    options.releasedWhenClosed = false;
    CurtainStatusBox box{status, statusFont(context.textSystem(), status, width), width, boxHeight};
    auto panel = std::make_shared<CurtainPanel>(context, options, std::move(box));
    Panels& panels = context.host().panels();
    // On a 1440 by 900 screen at the origin, a box 440 wide lands at x 720 - 220 = 500 and y 450 -
    // 64 = 386.
    panels.setFrame(panel->id(),
                    Rect{screenFrame.midX() - width / 2, screenFrame.midY() - boxHeight / 2, width, boxHeight}, false);
    panels.orderFrontRegardless(panel->id());
    const WindowNumber window = panels.windowNumber(panel->id());
    // The number is read after ordering in. The caller gets no panel on this path, so the panel
    // has to be taken down here.
    if (window == 0) {
        panels.orderOut(panel->id());
        panels.close(panel->id());
        return std::nullopt;
    }
    return MadePanel{std::move(panel), window};
}

JQX246MissionControlCurtain::MadePanel JQX246MissionControlCurtain::makeCoverPanel(ProcessContext& context,
                                                                                    const std::string& status,
                                                                                    const Image& image,
                                                                                    const Rect& snapshotFrame,
                                                                                    const Rect& screenFrame) {
    const Size size = snapshotFrame.size;
    PanelOptions options = curtainPanelOptions(context, Rect{Point{0, 0}, size});
    options.opaque = true;
    options.hasShadow = true;
    const double width = boxWidth(size.width);
    CurtainStatusBox box{status, statusFont(context.textSystem(), status, width), width, boxHeight};
    ViewImageCache images;
    box.backdrop = images.node(image, size);
    box.backdropSize = size;
    auto panel = std::make_shared<CurtainPanel>(context, options, std::move(box));
    Panels& panels = context.host().panels();
    panels.setFrame(panel->id(), screenFrame, false);
    // Set before ordering in, so the cover does not flash up at full opacity.
    panels.setAlpha(panel->id(), 0);
    panels.orderFrontRegardless(panel->id());
    // Unlike in makePlatePanel, a zero number is handed on with the panel still ordered in, so the
    // caller must test it.
    const WindowNumber window = panels.windowNumber(panel->id());
    return MadePanel{std::move(panel), window};
}

}  // namespace kestrune
