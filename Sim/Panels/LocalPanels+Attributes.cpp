/*
 * Changes a panel's attributes and runs its alpha animations on the World's clock. animateAlpha
 * records a ramp in the PanelState and stepAlpha reposts itself on the client's lane until the end
 * time, while alpha() computes the value for the moment it is asked. A ramp number retires the
 * steps of a replaced animation. Completions are shared between the scheduler and alphaDone_, so
 * the natural end and an early stop can both try to run one and it still runs once.
 */
#include "Sim/Panels/LocalPanels.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune::sim {

namespace {

// The longest gap between two steps of an animation.
constexpr double alphaFrameSeconds = 1.0 / 60;

const char* panelAttributeName(PanelAttribute::Kind kind) {
    switch (kind) {
        case PanelAttribute::Kind::level: return "level";
        case PanelAttribute::Kind::collection: return "collection";
        case PanelAttribute::Kind::shadow: return "shadow";
        case PanelAttribute::Kind::ignoresMouse: return "ignoresMouse";
        case PanelAttribute::Kind::acceptsMouseMoved: return "acceptsMouseMoved";
        case PanelAttribute::Kind::animationBehavior: return "animationBehavior";
    }
    return "unknown";
}

}  // namespace

// An unknown panel changes nothing and is journalled as "gone".
void LocalPanels::set(PanelId panel, PanelAttribute attribute) {
    PlatformCall call(world_, caller_, "panel.set", {},
                      {std::to_string(panel), std::string(panelAttributeName(attribute.kind)),
                       std::to_string(attribute.value)});
    PanelState* state = find(panel);
    if (state) {
        switch (attribute.kind) {
            case PanelAttribute::Kind::level:
                // Clamped rather than cut to 32 bits: 3000000000 becomes 2147483647, where a plain
                // cast would turn it negative and send the panel to the back.
                state->window.layer = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(attribute.value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
                break;
            case PanelAttribute::Kind::collection:
                state->collection = static_cast<std::uint32_t>(attribute.value);
                // Bit 0 alone decides from here on: setting collection 0 also turns off a
                // joinsAllSpaces given when the panel was made.
                state->joinsAllSpaces = (state->collection & 1U) != 0;
                break;
            case PanelAttribute::Kind::shadow: break;  // drawn the same either way
            case PanelAttribute::Kind::ignoresMouse: state->ignoresMouse = attribute.value != 0; break;
            case PanelAttribute::Kind::acceptsMouseMoved: state->acceptsMouseMoved = attribute.value != 0; break;
            // Ordering out is never animated here: the behaviour is only journalled.
            case PanelAttribute::Kind::animationBehavior: break;
        }
        // Noted for a visible panel whatever the attribute, even when the value did not change.
        if (state->visible) world_.noteVisibleChange();
    }
    call.finish(state ? "done" : "gone");
}

namespace {

// Works out the alpha at `now` without changing the panel, so it can be asked between two steps.
double presentedAlpha(const PanelState& panel, double now, AlphaCurve curve) {
    // A duration of 0 means no animation is running, and window.alpha is then the value itself.
    if (panel.alphaSeconds <= 0) return panel.window.alpha;
    // At the end exactly the target: now − start can round below the duration although now reached the end.
    if (now >= panel.alphaStart + panel.alphaSeconds) return panel.alphaTo;
    // A quarter of the way, easeInOut turns 0.25 into 0.0625 × 2.5 = 0.15625; a fade from 1 to 0
    // then shows 0.84375.
    double t = std::clamp((now - panel.alphaStart) / panel.alphaSeconds, 0.0, 1.0);
    // The platform's default timing: a cubic Bézier through (0.42, 0) and (0.58, 1),
    // which the smoothstep curve follows to within a few thousandths.
    if (curve == AlphaCurve::easeInOut) t = t * t * (3 - 2 * t);
    return panel.alphaFrom + (panel.alphaTo - panel.alphaFrom) * t;
}

}  // namespace

double LocalPanels::alpha(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.alpha", {}, {std::to_string(panel)});
    const PanelState* state = find(panel);
    const double answer = state ? presentedAlpha(*state, world_.now(), world_.knobs().alphaCurve) : 0.0;
    call.finish(numberText(answer));
    return answer;
}

void LocalPanels::stepAlpha(PanelId panel, std::uint64_t ramp) {
    PanelState* state = find(panel);
    // A step posted for an older ramp ends here, as does one whose animation was stopped by
    // setAlpha.
    if (!state || state->alphaRamp != ramp || state->alphaSeconds <= 0) return;
    const double now = world_.now();
    const double value = presentedAlpha(*state, now, world_.knobs().alphaCurve);
    const double end = state->alphaStart + state->alphaSeconds;
    // Must follow the computation of value: with the duration at 0, presentedAlpha would return
    // the old window.alpha instead of the target.
    if (now >= end) state->alphaSeconds = 0;
    if (value != state->window.alpha) {
        state->window.alpha = value;
        if (state->visible) world_.noteVisibleChange();
    }
    if (now >= end) return;
    // The last step is shortened to land on the end: a ramp of 0.04 seconds steps at about 0.0167,
    // 0.0333 and 0.04. The weak pointer makes a step that outlives this object do nothing.
    world_.scheduler().post(world_.client(caller_.pid).lane, std::min(alphaFrameSeconds, end - now),
                            [weak = std::weak_ptr<LocalPanels*>(alive_), panel, ramp] {
                                if (auto self = weak.lock()) (*self)->stepAlpha(panel, ramp);
                            });
}

namespace {

/// Runs a completion once, whichever of its end and its stop comes first.
void runAlphaDone(const std::shared_ptr<std::function<void()>>& pending) {
    if (!*pending) return;
    // Moved out and cleared before the call, so a completion that starts or stops an animation
    // cannot run itself again.
    const auto done = std::move(*pending);
    *pending = nullptr;
    done();
}

}  // namespace

// Ends the completion's wait, not the ramp: callers change the alpha fields themselves.
void LocalPanels::stopAlphaAnimation(PanelId panel) {
    const auto found = alphaDone_.find(panel);
    if (found == alphaDone_.end()) return;
    const auto pending = std::move(found->second);
    alphaDone_.erase(found);
    // A completion that already ran leaves an empty function in the map, and nothing is posted for
    // it. A waiting one goes through the scheduler rather than being called from inside the stop.
    if (*pending) world_.scheduler().post(world_.client(caller_.pid).lane, 0, [pending] { runAlphaDone(pending); });
}

void LocalPanels::animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) {
    PlatformCall call(world_, caller_, "panel.animateAlpha", {},
                      {std::to_string(panel), numberText(to), numberText(seconds)});
    PanelState* state = find(panel);
    const bool usable = std::isfinite(to) && std::isfinite(seconds);
    // The earlier completion must leave alphaDone_ before the new one takes its place below.
    if (state && usable) stopAlphaAnimation(panel);
    if (state && usable) {
        const double now = world_.now();
        // Starts from what is shown now, so replacing a fade halfway does not jump.
        state->alphaFrom = presentedAlpha(*state, now, world_.knobs().alphaCurve);
        state->alphaTo = std::clamp(to, 0.0, 1.0);
        state->alphaStart = now;
        state->alphaSeconds = std::max(0.0, seconds);
        // Retires steps still posted for the previous animation.
        ++state->alphaRamp;
        // With no duration the target is set here, because stepAlpha returns at once when
        // alphaSeconds is 0.
        if (state->alphaSeconds == 0 && state->alphaTo != state->window.alpha) {
            state->window.alpha = state->alphaTo;
            if (state->visible) world_.noteVisibleChange();
        }
        stepAlpha(panel, state->alphaRamp);
        world_.noteDidUpdate(caller_.pid);
    }
    const LaneId lane = world_.client(caller_.pid).lane;
    if (done) {
        auto pending = std::make_shared<std::function<void()>>(std::move(done));
        // The map and the posted closure share one function object; whichever runs first empties
        // it for the other.
        if (state && usable) alphaDone_[panel] = pending;
        // The completion comes even when the panel is gone, after the same duration; a value that
        // is not finite brings it without delay.
        world_.scheduler().post(lane, usable ? std::max(0.0, seconds) : 0, [pending] { runAlphaDone(pending); });
    }
    call.finish(state ? "done" : "gone");
}

}  // namespace kestrune::sim
