/*
 * Puts up the finish card as a window of its own and takes it down again. A show retires the card
 * still up, builds the view and its host, has the backdrop place the window, raises it and then
 * asks for the focus on "Done". The button and the window's close event meet in dismiss, which
 * removes the card before it hides the backdrop. Callbacks reach the controller through a weak
 * handle, so one that arrives after its end does nothing.
 */
#include "Kestrune/Onboarding/FinishWindowController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/FinishView.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCardRaise.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"

namespace kestrune {

namespace {

PanelOptions finishWindowOptions() {
    PanelOptions options;
    options.title = FinishWindowController::windowTitle;
    options.frame = Rect{0, 0, FinishWindowController::contentSize.width, FinishWindowController::contentSize.height};
    options.titled = true;
    options.closable = true;
    options.fullSizeContentView = true;
    options.titlebarTransparent = true;
    options.titleHidden = true;
    options.movableByBackground = true;
    options.releasedWhenClosed = false;
    options.joinsAllSpaces = true;
    return options;
}

}  // namespace

FinishWindowController::FinishWindowController(ProcessContext& context, std::shared_ptr<OnboardingBackdrop> backdrop)
    : backdrop(std::move(backdrop)), context_(context) {}

// The host goes while the view that its content closure points at still exists.
FinishWindowController::~FinishWindowController() { hosting_.reset(); }

void FinishWindowController::show(std::vector<FinishRow> rows) {
    removeCard();
    std::weak_ptr<FinishWindowController*> weak = self_;
    view_ = std::make_unique<FinishView>(FinishView{std::move(rows), [weak] {
                                                        if (const auto self = weak.lock()) (*self)->dismiss();
                                                    }});
    // A bare pointer is enough for the content closure: moving view_ in removeCard hands over the
    // same heap object, and the view is kept until its host is gone.
    FinishView* view = view_.get();
    hosting_ = std::make_unique<ViewWindowHost>(context_, finishWindowOptions(),
                                                [view](const ViewEnvironment& environment) { return view->body(environment); });
    hosting_->onWindowEvent = [weak](const PanelEvent& event) {
        if (event.kind != PanelEvent::Kind::willClose) return;
        if (const auto self = weak.lock()) (*self)->windowWillClose();
    };
    backdrop->placeCard(hosting_->panel());
    window = hosting_->panel();
    raiseOnboardingCard(context_, *backdrop, *window);
    hosting_->focusChain().focusLater(std::string(FinishView::doneID));
}

void FinishWindowController::removeCard() {
    if (!hosting_) return;
    // Cleared first, so that a later willClose from this host no longer leads back into
    // windowWillClose.
    hosting_->onWindowEvent = {};
    context_.host().panels().orderOut(hosting_->panel());
    window.reset();
    // Let go on the next turn: the card may be removed from within its own button.
    auto retired = std::make_shared<std::pair<std::unique_ptr<ViewWindowHost>, std::unique_ptr<FinishView>>>(
        std::move(hosting_), std::move(view_));
    // The host is reset by hand because a pair destroys its second member first, which would free
    // the view before the host that draws it.
    context_.host().mainQueue().async([retired] { retired->first.reset(); });
}

void FinishWindowController::dismiss() {
    removeCard();
    backdrop->hide();
}

void FinishWindowController::windowWillClose() { dismiss(); }

}  // namespace kestrune
