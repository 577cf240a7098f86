#include "Sim/Panels/LocalPanels.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune::sim {

namespace {

constexpr double alphaFrameSeconds = 1.0 / 60;

const char* panelAttributeName(PanelAttribute::Kind kind) {
    switch (kind) {
        case PanelAttribute::Kind::level: return "level";
        case PanelAttribute::Kind::collection: return "collection";
        case PanelAttribute::Kind::shadow: return "shadow";
        case PanelAttribute::Kind::ignoresMouse: return "ignoresMouse";
        case PanelAttribute::Kind::acceptsMouseMoved: return "acceptsMouseMoved";
    }
    return "unknown";
}

}  // namespace

LocalPanels::~LocalPanels() {
    if (!pointerHandlers_.empty()) world_.setPanelPointerObserver(caller_.pid, {});
}

void LocalPanels::set(PanelId panel, PanelAttribute attribute) {
    PlatformCall call(world_, caller_, "panel.set", {},
                      {std::to_string(panel), std::string(panelAttributeName(attribute.kind)),
                       std::to_string(attribute.value)});
    PanelState* state = find(panel);
    if (state) {
        switch (attribute.kind) {
            case PanelAttribute::Kind::level:
                state->window.layer = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(attribute.value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
                break;
            case PanelAttribute::Kind::collection:
                state->collection = static_cast<std::uint32_t>(attribute.value);
                state->joinsAllSpaces = (state->collection & 1U) != 0;
                break;
            case PanelAttribute::Kind::shadow: break;  // drawn the same either way
            case PanelAttribute::Kind::ignoresMouse: state->ignoresMouse = attribute.value != 0; break;
            case PanelAttribute::Kind::acceptsMouseMoved: state->acceptsMouseMoved = attribute.value != 0; break;
        }
        if (state->visible) world_.noteVisibleChange();
    }
    call.finish(state ? "done" : "gone");
}

double LocalPanels::presentedAlpha(const AlphaAnimation& animation) const {
    const double t = animation.seconds <= 0 ? 1 : std::clamp((world_.now() - animation.start) / animation.seconds, 0.0, 1.0);
    return animation.from + (animation.to - animation.from) * t;
}

double LocalPanels::alpha(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.alpha", {}, {std::to_string(panel)});
    const PanelState* state = find(panel);
    double answer = 0;
    if (state) {
        const auto animation = alphaAnimations_.find(panel);
        answer = animation != alphaAnimations_.end() ? presentedAlpha(animation->second) : state->window.alpha;
    }
    call.finish(numberText(answer));
    return answer;
}

void LocalPanels::stepAlpha(PanelId panel, std::uint64_t token) {
    const auto animation = alphaAnimations_.find(panel);
    if (animation == alphaAnimations_.end() || animation->second.token != token) return;
    PanelState* state = find(panel);
    if (!state) {
        alphaAnimations_.erase(animation);
        return;
    }
    const double value = presentedAlpha(animation->second);
    const bool ended = world_.now() >= animation->second.start + animation->second.seconds;
    if (value != state->window.alpha) {
        state->window.alpha = value;
        if (state->visible) world_.noteVisibleChange();
    }
    if (ended) {
        alphaAnimations_.erase(animation);
        return;
    }
    const double left = animation->second.start + animation->second.seconds - world_.now();
    world_.scheduler().post(world_.client(caller_.pid).lane, std::min(alphaFrameSeconds, left),
                            [weak = std::weak_ptr<LocalPanels*>(alive_), panel, token] {
                                if (auto self = weak.lock()) (*self)->stepAlpha(panel, token);
                            });
}

void LocalPanels::animateAlpha(PanelId panel, double to, double seconds, std::function<void()> done) {
    PlatformCall call(world_, caller_, "panel.animateAlpha", {},
                      {std::to_string(panel), numberText(to), numberText(seconds)});
    PanelState* state = find(panel);
    const bool usable = std::isfinite(to) && std::isfinite(seconds);
    if (state && usable) {
        const auto running = alphaAnimations_.find(panel);
        const double from = running != alphaAnimations_.end() ? presentedAlpha(running->second) : state->window.alpha;
        const double target = std::clamp(to, 0.0, 1.0);
        const double length = std::max(0.0, seconds);
        const std::uint64_t token = nextAnimation_++;
        alphaAnimations_[panel] = AlphaAnimation{from, target, world_.now(), length, token};
        stepAlpha(panel, token);
    }
    const LaneId lane = world_.client(caller_.pid).lane;
    if (done) world_.scheduler().post(lane, usable ? std::max(0.0, seconds) : 0, std::move(done));
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setPointerHandler(PanelId panel, std::function<void(const PanelPointerEvent&)> handler) {
    PlatformCall call(world_, caller_, "panel.setPointerHandler", {},
                      {std::to_string(panel), handler ? "set" : "none"});
    const PanelState* state = find(panel);
    if (state) {
        if (handler) pointerHandlers_[state->window.id] = std::move(handler);
        else pointerHandlers_.erase(state->window.id);
        world_.setPanelPointerObserver(
            caller_.pid, [weak = std::weak_ptr<LocalPanels*>(alive_)](WindowNumber number, const PanelPointerEvent& event) {
                auto self = weak.lock();
                if (!self) return;
                const auto found = (*self)->pointerHandlers_.find(number);
                if (found == (*self)->pointerHandlers_.end()) return;
                const auto handler = found->second;  // a handler may replace itself
                handler(event);
            });
    }
    call.finish(state ? "done" : "gone");
}

}  // namespace kestrune::sim
