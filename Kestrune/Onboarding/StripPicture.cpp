/*
 * Draws the outlines as a tripled row and walks a highlight along it. `node` builds the row from
 * the shared `State` and hooks the timer to its appearing and leaving; `tick` advances the state
 * and calls `changed`, so that the owner builds again and the new shift shows. The state has to
 * outlive each build, since the struct itself is made anew every time.
 */
#include "Kestrune/Onboarding/StripPicture.hpp"

#include "Kestrune/Onboarding/WindowOutline.hpp"
#include "Platform/Queue/MainQueue.hpp"

namespace kestrune {

namespace {

constexpr double pictureBandTop = 12, pictureBandHeight = 88;

}  // namespace

// With 3 outlines and no focus yet this is 3, the first of the middle copy, so a full copy lies on
// either side.
std::size_t StripPicture::highlighted(const State& state, std::size_t count) { return state.focus.value_or(count); }

// Half the width, less everything left of outline f, less half of f itself. Three outlines of 150
// in a width of 484 give 242 - (24 + 450) - 75 = -307 for f = 3.
double StripPicture::shift(const std::vector<WelcomeWindowOutline>& outlines, std::size_t f, double width) {
    if (outlines.empty()) return 0;
    double before = 0;
    for (std::size_t i = 0; i < f; ++i) before += outlines[i % outlines.size()].width;
    return width / 2 - (gap * static_cast<double>(f) + before) - outlines[f % outlines.size()].width / 2;
}

void StripPicture::tick(const std::shared_ptr<State>& state, std::size_t count, MainQueue& queue,
                        const std::function<void()>& changed) {
    if (state->reduceMotion || count <= 1) return;
    const std::size_t next = highlighted(*state, count) + 1;
    state->animated = true;
    state->focus = next;
    if (changed) changed();
    // With 3 outlines the highlight goes 3, 4, 5, 6; reaching 6 schedules the return to 3, which
    // looks the same because the copies are equal. The delay outlasts the easing and ends before
    // the next tick.
    if (next < 2 * count) return;
    std::weak_ptr<State> weak = state;
    queue.after(jumpBackSeconds, [weak, generation = state->generation, next, count, changed] {
        const auto held = weak.lock();
        // A picture gone, or gone and shown again, meanwhile.
        if (!held || held->generation != generation) return;
        held->animated = false;
        held->focus = next - count;
        if (changed) changed();
    });
}

ViewNode StripPicture::node(const ViewEnvironment& environment) const {
    // Kept for `tick`, which has no environment of its own.
    state->reduceMotion = environment.reduceMotion;
    const ViewColor primary = environment.dark ? ViewColor{1, 1, 1, 1} : ViewColor{0, 0, 0, 1};
    const std::size_t count = outlines.size();
    const std::size_t f = highlighted(*state, count);

    ViewNode picture;
    picture.kind = ViewNode::Kind::zstack;
    picture.id = id;
    picture.alignment = ViewNode::Alignment::topLeading;
    picture.fixedWidth = width;
    picture.fixedHeight = height;
    ViewShape clip{ShapeKind::roundedRect, 12, ViewColor{0, 0, 0, 1}, std::nullopt, 0, {}};
    clip.continuousCorners = true;
    picture.clipShape = clip;
    ViewShape fill{ShapeKind::roundedRect, 12, withOpacity(primary, 0.05), std::nullopt, 0, {}};
    fill.continuousCorners = true;
    picture.backgrounds.push_back(fill);
    picture.accessibility.identifier = id;
    picture.accessibility.label = accessibilityLabel;
    picture.accessibility.traits = {AccessibilityTrait::image};
    picture.accessibility.childrenKept = false;

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id + ".row";
    row.spacing = gap;
    double rowWidth = 0;
    // No outlines means no pass, so the remainder by `count` is never taken with zero. The ids use
    // the tripled index to stay distinct between copies.
    for (std::size_t i = 0; i < 3 * count; ++i) {
        const WelcomeWindowOutline& outline = outlines[i % count];
        row.children.push_back(WindowOutline{id + ".outline" + std::to_string(i), outline.appName, i == f, outline.width}
                                   .node(environment));
        rowWidth += outline.width + (i > 0 ? gap : 0);
    }
    row.placedAt = Rect{0, pictureBandTop, rowWidth, pictureBandHeight};
    row.shiftX = shift(outlines, f, width);
    // The first showing is in place; a change of the highlight eases.
    if (state->focus && state->animated && !environment.reduceMotion)
        row.shiftAnimation = ViewAnimation{ViewAnimation::Curve::easeInOut, easeSeconds, 1, 0};

    std::weak_ptr<State> weak = state;
    // Captures copies instead of `this`, as the handler runs after this struct may be gone. A
    // timer already running is left alone, so a second appearance does not double the pace.
    row.onAppear = [weak, queue = queue, count, changed = changed] {
        const auto held = weak.lock();
        if (!held || !queue || held->timer) return;
        held->timer = queue->repeating(tickSeconds, [weak, queue, count, changed] {
            if (const auto ticking = weak.lock()) tick(ticking, count, *queue, changed);
        });
    };
    row.onDisappear = [weak] {
        const auto held = weak.lock();
        if (!held) return;
        if (held->timer) held->timer->cancel();
        held->timer.reset();
        ++held->generation;
    };
    picture.children.push_back(std::move(row));
    return picture;
}

}  // namespace kestrune
