/*
 * Creates, sizes and centres the coach panel. The panel and its view are built on the first show
 * and reused after that. A refresh lays the panel out immediately and again from the main queue,
 * and each layout measures the view, resizes the content and then moves the window. Queued work
 * holds the coordinator weakly and does nothing once it is gone.
 */
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <algorithm>
#include <cmath>

// The coach panel of the tour: its window, its layout and where it goes.

namespace kestrune {

// The closure refers to `view` without owning it, so the view must outlive the panel;
// showCoachPanel passes the one held by view_.
std::unique_ptr<CoachPanel> OnboardingCoordinator::makeCoachPanel(const CoachView& view) {
    return std::make_unique<CoachPanel>(context(), [&view](const ViewEnvironment& environment) { return view.body(environment); });
}

void OnboardingCoordinator::showCoachPanel() {
    wireMonitor();
    if (!panel) {
        view_ = std::make_unique<CoachView>(CoachView{model()});
        panel = makeCoachPanel(*view_);
    }
    refreshCoachPanel();
    context().host().panels().orderFront(panel->id());
}

// The second layout runs on a later turn of the main queue, so model changes made after this call
// in the same turn are measured too.
void OnboardingCoordinator::refreshCoachPanel() {
    layoutCoachPanel();
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    context().host().mainQueue().async([weak] {
        if (const auto self = weak.lock()) self->layoutCoachPanel();
    });
}

void OnboardingCoordinator::layoutCoachPanel() {
    if (!panel || !view_) return;
    ViewWindowHost& content = panel->host();
    const Size fitted = ViewLayout::fittedSize(view_->body(content.environment()),
                                               Size{CoachView::width, coachMeasureHeight}, context().textSystem());
    // Rounded up so that no fraction is cut off: a fitted height of 212.3 gives 213, unless
    // coachMinHeight is larger.
    const double h = std::max(coachMinHeight, std::ceil(fitted.height));
    content.resizeContent(Size{CoachView::width, h});

    std::optional<Rect> visible;
    if (const auto display = tourDisplay()) visible = display->screen.visibleFrame;
    Workspace& workspace = context().host().workspace();
    if (!visible)
        if (const auto screen = workspace.mainScreen()) visible = screen->visibleFrame;
    if (!visible) {
        const std::vector<Screen> screens = workspace.screens();
        if (screens.empty()) return;
        visible = screens.front().visibleFrame;
    }
    const Rect& v = *visible;
    // The outer max wins when the panel is larger than the visible frame. With a frame from 0 to
    // 1000 and a width of 1200, the centred -100 becomes -200 and then 0.
    const double x = std::max(v.minX(), std::min(v.maxX() - CoachView::width, v.midX() - CoachView::width / 2));
    const double y = std::max(v.minY(), std::min(v.maxY() - h, v.midY() - h / 2));
    Panels& panels = context().host().panels();
    // Read after resizeContent, so the new size is carried over and only the origin changes.
    const Rect frame = panels.frame(panel->id());
    panels.setFrame(panel->id(), Rect{x, y, frame.width(), frame.height()}, true);
}

// Calls made before the queue runs collapse into one rebuild. The flag is cleared before
// rebuilding, so a request made during the rebuild can queue another.
void OnboardingCoordinator::rebuildCoachSoon() {
    if (rebuildPending_ || !panel) return;
    rebuildPending_ = true;
    const std::weak_ptr<OnboardingCoordinator> weak = weak_from_this();
    context().host().mainQueue().async([weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->rebuildPending_ = false;
        if (ViewWindowHost* content = self->host()) content->rebuild();
    });
}

}  // namespace kestrune
