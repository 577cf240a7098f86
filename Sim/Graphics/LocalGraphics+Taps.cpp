/*
 * Makes, switches and releases event taps for one client, and answers for the cursor and the
 * window under a point. A tap lives in the World under the caller's pid: createTap wraps a plain
 * callback in a dispatch that hops to the tap's loop, and createTapWith registers any dispatch.
 * The later calls work by the TapId that came back.
 */
#include "Platform/Threads/RunLoop.hpp"
#include "Sim/Graphics/LocalGraphics.hpp"

#include <memory>

namespace kestrune::sim {

namespace {

std::string tapText(TapId tap) { return "tap " + std::to_string(tap.value); }

}  // namespace

// The callback runs on the tap's run loop. A latency fault on
// "graphics.tapCallback" makes the tap slow: it is spent on that loop before
// the callback runs, so the World's timeout may come first.
std::optional<TapId> LocalGraphics::createTap(EventTapLocation location, EventTapPlacement placement,
                                              EventTapOptions options, std::uint64_t mask, TapCallback callback,
                                              MainQueue& loop) {
    // Shared so that each queued task keeps the callback alive for itself, even if the dispatch is
    // gone by the time the task runs.
    auto shared = std::make_shared<TapCallback>(std::move(callback));
    // The caller is copied, but the World and the loop are held by reference and pointer, so both
    // must outlive the dispatch and its queued tasks.
    World::TapDispatch dispatch = [&world = world_, caller = caller_, shared, loop = &loop](
                                      std::uint32_t type, const Event& event,
                                      std::function<void(std::optional<Event>)> answer) {
        // The dispatch returns at once. What the callback decides reaches the World later, through
        // `answer`, from the loop.
        loop->async([&world, caller, shared, type, event, answer = std::move(answer)] {
            PlatformCall slow(world, caller, "graphics.tapCallback", {{"type", std::to_string(type)}});
            slow.finish({}, "called");
            answer((*shared)(type, event));
        });
    };
    return createTapWith(location, placement, options, mask, std::move(dispatch));
}

// "null" on "graphics.createTap" makes no tap; "refuse" makes one that never
// comes on, as without the permission.
std::optional<TapId> LocalGraphics::createTapWith(EventTapLocation location, EventTapPlacement placement,
                                                  EventTapOptions options, std::uint64_t mask,
                                                  World::TapDispatch dispatch) {
    const auto where = std::to_string(static_cast<std::uint32_t>(location));
    PlatformCall call(world_, caller_, "graphics.createTap",
                      {{"location", where}, {"options", std::to_string(static_cast<std::uint32_t>(options))}},
                      {where, std::to_string(mask)});
    // Answered before addTap, so the World never learns of this tap and the dispatch is dropped.
    if (call.hit(FaultEffectKind::null)) {
        call.finish(std::string("null"));
        return std::nullopt;
    }
    const bool neverEnables = call.hit(FaultEffectKind::refuse);
    const TapId tap = world_.addTap(caller_.pid, location, placement, options, mask, std::move(dispatch), neverEnables);
    call.finish(tapText(tap));
    return tap;
}

void LocalGraphics::setCursor(CursorKind cursor) {
    PlatformCall call(world_, caller_, "graphics.setCursor", {}, {std::to_string(static_cast<std::uint32_t>(cursor))});
    world_.setCursor(caller_.pid, cursor);
    call.finish(std::string("set"));
}

CursorKind LocalGraphics::currentSystemCursor() {
    PlatformCall call(world_, caller_, "graphics.currentSystemCursor", {});
    // What the World shows now, which is asked for afresh and not remembered from setCursor.
    const CursorKind answer = world_.cursorShown();
    call.finish(std::to_string(static_cast<std::uint32_t>(answer)));
    return answer;
}

WindowNumber LocalGraphics::windowNumberAtPoint(Point bottomLeft, WindowNumber below) {
    PlatformCall call(world_, caller_, "graphics.windowNumberAtPoint", {}, {std::to_string(below)});
    // The point is flipped from a bottom-left origin to the World's coordinates first. 0 stands
    // for no window.
    const WindowNumber answer = world_.windowAt(world_.flipped(bottomLeft), below).value_or(0);
    call.finish(std::to_string(answer));
    return answer;
}

void LocalGraphics::enableTap(TapId tap, bool enabled) {
    PlatformCall call(world_, caller_, "graphics.enableTap", {}, {tapText(tap), enabled ? "true" : "false"});
    world_.enableTap(tap, enabled);
    // The state is read back and not copied from `enabled`, so a tap that would not come on is
    // journalled as disabled.
    call.finish(std::string(world_.isTapEnabled(tap) ? "enabled" : "disabled"));
}

bool LocalGraphics::isTapEnabled(TapId tap) {
    PlatformCall call(world_, caller_, "graphics.isTapEnabled", {}, {tapText(tap)});
    const bool answer = world_.isTapEnabled(tap);
    call.finish(std::string(answer ? "true" : "false"));
    return answer;
}

void LocalGraphics::releaseTap(TapId tap) {
    PlatformCall call(world_, caller_, "graphics.releaseTap", {}, {tapText(tap)});
    world_.removeTap(tap);
    call.finish(std::string("released"));
}

}  // namespace kestrune::sim
