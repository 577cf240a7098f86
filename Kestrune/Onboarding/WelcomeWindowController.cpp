/*
 * Runs one showing of the welcome card at a time. `show` gathers the inputs, makes the view, then
 * the host that draws it, and fronts the window; both buttons and the close event end in
 * `proceed`, which removes the card and then calls one callback. `window` doubles as the sign that
 * a card is up, and `proceeded` keeps a showing from ending twice. The view and its host are a
 * pair: the host's builder holds a plain pointer to the view, so the host must go first.
 */
#include "Kestrune/Onboarding/WelcomeWindowController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/OnboardingCardRaise.hpp"
#include "Kestrune/Onboarding/WelcomeView.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Platform/Graphics/Graphics.hpp"

namespace kestrune {

namespace {

using WeakWelcome = std::weak_ptr<WelcomeWindowController*>;

// The taller frame makes room for the checkbox. The panel is not released on closing because the
// host still refers to it until `removeCard` lets go.
PanelOptions welcomeWindowOptions(bool withSetter) {
    PanelOptions options;
    options.title = WelcomeWindowController::windowTitle;
    options.frame = Rect{0, 0, WelcomeWindowController::cardWidth,
                         withSetter ? WelcomeWindowController::cardHeightWithSetter : WelcomeWindowController::cardHeight};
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

WelcomeWindowController::WelcomeWindowController(ProcessContext& context, const Settings& settings,
                                                 std::shared_ptr<OnboardingBackdrop> backdrop,
                                                 std::function<void()> onStart, std::function<void()> onSkip)
    : backdrop(std::move(backdrop)),
      onStart(std::move(onStart)),
      onSkip(std::move(onSkip)),
      context_(context),
      settings_(settings) {}

// Ends the host while `view_` and `self_` still exist.
WelcomeWindowController::~WelcomeWindowController() { hosting_.reset(); }

void WelcomeWindowController::note(const std::string& text) const {
    if (onStep) onStep(text);
}

// Passes the program's own pid so that its windows are left out of the picture.
std::vector<WelcomeWindowOutline> WelcomeWindowController::windowOutlines() {
    Host& host = context_.host();
    return welcomeWindowOutlines(host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0),
                                 host.processInfo().ownPid());
}

void WelcomeWindowController::show(std::function<bool(bool)> setScratchpadEnabled) {
    if (window) {
        note("WelcomeWindowController.show raise");
        raise();
        return;
    }
    // Taken before the setter is moved into the inputs, after which it could no longer be asked.
    const bool withSetter = static_cast<bool>(setScratchpadEnabled);
    note(std::string("WelcomeWindowController.show") + (withSetter ? " lab" : ""));
    proceeded = false;
    const WeakWelcome weak = self_;
    WelcomeView::Inputs inputs;
    inputs.outlines = windowOutlines();
    inputs.setScratchpadEnabled = std::move(setScratchpadEnabled);
    inputs.onStart = [weak] {
        if (const auto self = weak.lock()) (*self)->proceed(true);
    };
    inputs.onSkip = [weak] {
        if (const auto self = weak.lock()) (*self)->proceed(false);
    };
    const Settings& settings = settings_;
    // Holds a reference, so the settings have to outlive the card.
    inputs.storedScratchpadEnabled = [&settings] { return settings.labsScratchpadEnabled(); };
    Workspace& workspace = context_.host().workspace();
    // The running application's icon comes first, then the bundle's; with neither, the view leaves
    // a blank space.
    inputs.icon = workspace.icon(workspace.currentApplication().pid);
    if (!inputs.icon) inputs.icon = workspace.iconForFile(context_.host().processInfo().bundle().bundlePath);
    // A change can come while there is no host, before it is made or after the card is removed; it
    // is then ignored.
    view_ = std::make_unique<WelcomeView>(std::move(inputs), context_.host().mainQueue(), [weak] {
        if (const auto self = weak.lock())
            if ((*self)->hosting_) (*self)->hosting_->rebuild();
    });
    WelcomeView* view = view_.get();
    hosting_ = std::make_unique<ViewWindowHost>(context_, welcomeWindowOptions(withSetter),
                                                [view](const ViewEnvironment& environment) { return view->body(environment); });
    hosting_->onWindowEvent = [weak](const PanelEvent& event) {
        if (event.kind != PanelEvent::Kind::willClose) return;
        if (const auto self = weak.lock()) (*self)->windowWillClose();
    };
    backdrop->placeCard(hosting_->panel());
    // Set before `raise`, which does nothing while `window` is empty.
    window = hosting_->panel();
    raise();
    hosting_->focusChain().focusLater(std::string(WelcomeView::startID));
}

void WelcomeWindowController::raise() {
    if (window) raiseOnboardingCard(context_, *backdrop, *window);
}

// Drops the event handler first, so that a late close event from this window cannot end a newer
// showing. Clearing `window` lets `show` build a new card at once.
void WelcomeWindowController::removeCard() {
    if (!hosting_) return;
    hosting_->onWindowEvent = {};
    context_.host().panels().orderOut(hosting_->panel());
    window.reset();
    // Let go on the next turn: the card may be removed from within its own button.
    auto retired = std::make_shared<std::pair<std::unique_ptr<ViewWindowHost>, std::unique_ptr<WelcomeView>>>(
        std::move(hosting_), std::move(view_));
    // The host is reset explicitly because a pair destroys its second member first, which would
    // take the view from under the host's builder.
    context_.host().mainQueue().async([retired] { retired->first.reset(); });
}

// The flag is raised before the card is removed, so a close event arriving meanwhile returns at
// the top. The callback comes last and finds no card, so it may call `show` again.
void WelcomeWindowController::proceed(bool start) {
    if (proceeded) return;
    proceeded = true;
    removeCard();
    const auto& callback = start ? onStart : onSkip;
    if (callback) callback();
}

void WelcomeWindowController::windowWillClose() { proceed(false); }

}  // namespace kestrune
