/*
 * Dims the screens behind the onboarding card with one window per screen, either in front of other
 * windows or just above the desktop icons. A show makes the windows and fades them in, or moves
 * those already up to the other layer by fading out, reordering and fading back. A hide hands them
 * to a retiring list that keeps them until their fade ends, so a new show can start with fresh
 * windows meanwhile. Later steps hold the backdrop weakly, and a generation count lets a hide or a
 * rebuild cancel a layer change still waiting. The object must be owned by a shared_ptr, since
 * without one the weak handles are empty and those steps do nothing.
 */
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// kCGDesktopIconWindowLevelKey.
constexpr int desktopIconLevelKey = 18;
/// The veil is one flat colour: a few pixels a point hold it.
constexpr double dimContentScale = 0.25;

std::string layerWord(OnboardingBackdrop::Layer layer) {
    return layer == OnboardingBackdrop::Layer::front ? "front" : "behind";
}

/// The content rectangle of a screen's window: its frame from the bottom
/// edge (the Dock covered) up to the top of its visible frame (the menu bar not).
Rect backdropFrame(const Screen& screen) {
    // The height is measured from the screen's own bottom edge, which need not be 0: a screen at y
    // -200 whose visible frame ends at 675 gives 675 + 200 = 875.
    return {screen.frame.minX(), screen.frame.minY(), screen.frame.width(),
            screen.visibleFrame.maxY() - screen.frame.minY()};
}

}  // namespace

// One screen's window: borderless, click-through, never key or main, with
// the dim view as its content. Letting it go lets go of the window.
class BackdropWindow {
public:
    BackdropWindow(ProcessContext& context, const Screen& screen, const ViewEnvironment& environment)
        : panels_(context.host().panels()) {
        PanelOptions options;
        options.frame = backdropFrame(screen);
        options.level = 0;
        // Starts invisible; a fade or a rebuild has to raise the alpha before anything shows.
        options.alpha = 0;
        options.collection = OnboardingBackdrop::collectionBehavior;
        options.opaque = false;
        options.hasShadow = false;
        options.ignoresMouse = true;
        options.releasedWhenClosed = false;
        options.animationBehavior = OnboardingBackdrop::noAnimation;
        panel_ = panels_.create(options);
        panels_.setCanBecomeKey(panel_, false);
        const Size size = options.frame.size;
        view_ = std::make_unique<ViewHost>(context.textSystem(), [&queue = context.host().mainQueue()] { return queue.now(); });
        // The environment is copied in when the window is made, so a changed accessibility setting
        // shows only in new windows. That is why rebuild replaces them and does not just redraw.
        view_->setRoot([size, environment] { return OnboardingBackdrop::dimView(size, environment); });
        ViewHost* view = view_.get();
        content_ = std::make_unique<PanelContentHost>(context.viewCommits(), context.logger(), panel_,
                                                      [view](cairo_t* cr) { view->draw(cr); });
        content_->setScale(dimContentScale);
        content_->invalidate();
    }
    ~BackdropWindow() {
        // The content goes before the panel it was made for, and before the view that its draw
        // closure points at.
        content_.reset();
        panels_.release(panel_);
    }
    BackdropWindow(const BackdropWindow&) = delete;
    BackdropWindow& operator=(const BackdropWindow&) = delete;

    PanelId panel() const { return panel_; }

private:
    Panels& panels_;
    PanelId panel_ = 0;
    std::unique_ptr<ViewHost> view_;
    std::unique_ptr<PanelContentHost> content_;
};

OnboardingBackdrop::OnboardingBackdrop(ProcessContext& context) : context_(context) {}

OnboardingBackdrop::~OnboardingBackdrop() = default;

void OnboardingBackdrop::note(const std::string& text) const {
    if (onStep) onStep(text);
}

ViewNode OnboardingBackdrop::dimView(Size size, const ViewEnvironment& environment) {
    ViewNode dim;
    dim.kind = ViewNode::Kind::box;
    dim.id = "onboardingBackdrop.dim";
    dim.fixedWidth = size.width;
    dim.fixedHeight = size.height;
    // The blur (drawn as its material's fill) gives way to the veil alone under Reduce Transparency.
    if (!environment.reduceTransparency)
        dim.visualEffect = ViewVisualEffect{ViewMaterial::fullScreenUI, ViewVisualEffect::Blending::behindWindow, {}};
    // Increased contrast alone keeps the blur but takes the stronger veil; Reduce Transparency
    // drops the blur and takes the stronger veil too.
    const bool strong = environment.reduceTransparency || environment.increasedContrast;
    dim.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0, 0, 0, strong ? strongVeilOpacity : veilOpacity},
                                        std::nullopt, 0, {}});
    dim.allowsHitTesting = false;
    return dim;
}

std::int32_t OnboardingBackdrop::behindLevel() {
    // One level above the desktop icons covers them and still stays below ordinary windows at
    // level 0. The level is asked for once and then kept.
    if (!behindLevel_) behindLevel_ = context_.host().graphics().windowLevelForKey(desktopIconLevelKey) + 1;
    return *behindLevel_;
}

std::vector<PanelId> OnboardingBackdrop::windows() const {
    std::vector<PanelId> out;
    for (const auto& window : windows_) out.push_back(window->panel());
    return out;
}

// The windows a hide has taken out of use but whose fade has not ended yet; windows() no longer
// lists them.
std::vector<PanelId> OnboardingBackdrop::retiring() const {
    std::vector<PanelId> out;
    for (const auto& window : retiring_) out.push_back(window->panel());
    return out;
}

std::optional<WindowNumber> OnboardingBackdrop::shownCard() {
    if (!card_) return std::nullopt;
    // The stored number can outlast its card, so it counts only while one of the app's own windows
    // has it and is visible.
    for (const OwnWindow& window : context_.host().panels().ownWindows())
        if (window.number == *card_) return window.visible ? card_ : std::nullopt;
    return std::nullopt;
}

void OnboardingBackdrop::show(Layer at, std::optional<WindowNumber> card) {
    // Noted before any early return, so each call leaves a step, such as "OnboardingBackdrop.show
    // front 42", or "OnboardingBackdrop.show behind" without a card.
    note("OnboardingBackdrop.show " + layerWord(at) + (card ? " " + std::to_string(*card) : std::string()));
    // A call without a card keeps the earlier one, and the front layer still goes under it if it
    // is visible.
    if (card) card_ = card;
    const std::optional<Layer> previous = std::exchange(layer_, at);
    if (!windows_.empty()) {
        if (previous == at) {
            // The same layer again: under the card, which may be a new one.
            orderAll(at);
            return;
        }
        if (context_.host().workspace().appearance().reduceMotion) {
            orderAll(at);
            return;
        }
        // The windows change level only at alpha 0, so the jump between layers is not seen; the
        // second half then brings them back.
        fade(0, relayerHalfSeconds, [weak = weak_from_this(), generation = generation_, at] {
            const auto self = weak.lock();
            // A later layer, a hide or a rebuild since: this half was overtaken.
            if (!self || self->generation_ != generation || self->layer_ != at) return;
            self->orderAll(at);
            self->fade(1, relayerHalfSeconds, {});
        });
        return;
    }
    makeWindows();
    observeScreens();
    // Ordered in while still at alpha 0, so the fade starts with the windows already in their
    // place.
    orderAll(at);
    fade(1, fadeSeconds, {});
}

void OnboardingBackdrop::hide() {
    note("OnboardingBackdrop.hide");
    if (windows_.empty()) return;
    layer_.reset();
    // With the observers gone, a screen change no longer rebuilds what is fading out, and the new
    // generation stops a layer change caught between its halves.
    observers_.clear();
    ++generation_;
    std::vector<PanelId> fading;
    for (auto& window : windows_) {
        fading.push_back(window->panel());
        // Ownership moves to retiring_ because destroying a window here would end its fade at
        // once.
        retiring_.push_back(std::move(window));
    }
    windows_.clear();
    Panels& panels = context_.host().panels();
    if (context_.host().workspace().appearance().reduceMotion) {
        for (const PanelId panel : fading) panels.setAlpha(panel, 0);
        retire(fading);
        return;
    }
    // One group: the last window's end retires them all, and only them (a
    // later hide's windows finish their own fade).
    auto remaining = std::make_shared<std::size_t>(fading.size());
    for (const PanelId panel : fading)
        panels.animateAlpha(panel, 0, fadeSeconds, [weak = weak_from_this(), remaining, fading] {
            // With two screens the count goes from 2 to 1 to 0, and only the second end retires
            // the group.
            if (--*remaining != 0) return;
            if (const auto self = weak.lock()) self->retire(fading);
        });
}

void OnboardingBackdrop::retire(const std::vector<PanelId>& group) {
    Panels& panels = context_.host().panels();
    std::erase_if(retiring_, [&](const std::unique_ptr<BackdropWindow>& window) {
        if (std::find(group.begin(), group.end(), window->panel()) == group.end()) return false;
        // Each window leaves the screen before erase_if destroys it and so releases its panel.
        panels.orderOut(window->panel());
        return true;
    });
}

void OnboardingBackdrop::makeWindows() {
    windows_.clear();
    const ViewEnvironment environment = ViewEnvironment::read(context_.host());
    for (const Screen& screen : context_.host().workspace().screens())
        windows_.push_back(std::make_unique<BackdropWindow>(context_, screen, environment));
}

void OnboardingBackdrop::orderWindow(const BackdropWindow& window, Layer layer) {
    Panels& panels = context_.host().panels();
    if (layer == Layer::behind) {
        // The level is set before the ordering, because windows are stacked only among those of
        // their own level.
        panels.set(window.panel(), PanelAttribute::level(behindLevel()));
        panels.orderFront(window.panel());
        return;
    }
    panels.set(window.panel(), PanelAttribute::level(0));
    // Each window goes directly under the card, so the veil covers other windows but not the card.
    // With no visible card it simply comes to the front.
    if (const auto card = shownCard()) panels.order(window.panel(), PanelOrder::below, *card);
    else panels.orderFront(window.panel());
}

void OnboardingBackdrop::orderAll(Layer layer) {
    for (const auto& window : windows_) orderWindow(*window, layer);
}

// Brings the current windows to one alpha and calls done once, after the last of them has
// finished. Under Reduce Motion the alpha is set directly and done runs before this returns, so a
// caller must be ready for that.
void OnboardingBackdrop::fade(double to, double seconds, std::function<void()> done) {
    Panels& panels = context_.host().panels();
    if (context_.host().workspace().appearance().reduceMotion) {
        for (const auto& window : windows_) panels.setAlpha(window->panel(), to);
        if (done) done();
        return;
    }
    if (windows_.empty()) {
        // Without windows no animation would end, so the timer keeps the same delay before done.
        if (done) context_.host().mainQueue().after(seconds, std::move(done));
        return;
    }
    auto remaining = std::make_shared<std::size_t>(windows_.size());
    // Shared, because each window's closure needs the one callback, which may be empty.
    auto then = std::make_shared<std::function<void()>>(std::move(done));
    for (const auto& window : windows_)
        panels.animateAlpha(window->panel(), to, seconds, [remaining, then] {
            if (--*remaining == 0 && *then) (*then)();
        });
}

void OnboardingBackdrop::observeScreens() {
    observers_.clear();
    Workspace& workspace = context_.host().workspace();
    const auto on = [&](std::string_view name, void (OnboardingBackdrop::*action)()) {
        observers_.push_back(workspace.observe(name, [weak = weak_from_this(), action](const WorkspaceNotification&) {
            if (const auto self = weak.lock()) ((*self).*action)();
        }));
    };
    // Screen and accessibility changes alter the windows' frames or look and need new ones;
    // becoming active can only disturb the stacking, so reordering is enough.
    on(didChangeScreenParametersNotification, &OnboardingBackdrop::rebuild);
    on(applicationDidBecomeActiveNotification, &OnboardingBackdrop::reorder);
    on(accessibilityDisplayOptionsDidChangeNotification, &OnboardingBackdrop::rebuild);
}

void OnboardingBackdrop::rebuild() {
    if (!layer_) return;
    ++generation_;
    Panels& panels = context_.host().panels();
    for (const auto& window : windows_) panels.orderOut(window->panel());
    windows_.clear();
    makeWindows();
    // New windows start at alpha 0, and no fade follows a rebuild, so they are made fully visible
    // here. This also ends a layer change caught while faded out.
    for (const auto& window : windows_) panels.setAlpha(window->panel(), 1);
    orderAll(*layer_);
}

void OnboardingBackdrop::reorder() {
    if (layer_) orderAll(*layer_);
}

void OnboardingBackdrop::placeCard(PanelId card) {
    Panels& panels = context_.host().panels();
    const Rect frame = panels.frame(card);
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    std::optional<Rect> visible;
    if (display) visible = display->screen.visibleFrame;
    // With no display, the platform's own centring: the middle of the main screen's visible frame.
    else if (const auto screen = context_.host().workspace().mainScreen()) visible = screen->visibleFrame;
    // With no screen to measure against, the card stays where it is.
    if (!visible) return;
    const double w = frame.width(), h = frame.height();
    const double raise = display ? visible->height() / 10 : 0;
    // The origin is the lower left corner, so a larger y lifts the card. In a visible frame of
    // 1440 by 875 at 0, 0, a card of 520 by 480 gets x 720 - 260 = 460 and y 437.5 - 240 + 87.5 =
    // 285, a tenth of the height above the middle.
    panels.setFrame(card, Rect{visible->midX() - w / 2, visible->midY() - h / 2 + raise, w, h}, true);
}

}  // namespace kestrune
