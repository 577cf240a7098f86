/*
 * Runs an event tap on its own thread and routes what arrives to the engine's virtual hooks. `run`
 * calls `willRun`, makes the tap and any further taps, stores the tap id, then sets and logs its
 * state before looping for good. Events come in through `callback`, while the main thread switches
 * the tap through `tapRef`. Log lines travel by the main queue.
 */
#include "Kestrune/Pointer/TapEngine.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Threads/RunLoop.hpp"

#include <limits>

namespace kestrune {

TapEngine::TapEngine(Setup setup)
    : graphics_(setup.graphics),
      mainQueue_(setup.mainQueue),
      logger_(setup.logger),
      lines_(std::move(setup.lines)),
      options_(setup.options),
      mask_(setup.mask) {}

void TapEngine::run(const std::shared_ptr<TapEngine>& self, RunLoop& loop) {
    TapEngine& engine = *self;
    // Weak, so that the callback handed to the tap doesn't keep the engine alive.
    std::weak_ptr<TapEngine> weak = self;
    engine.willRun(self, loop);
    const auto tap = engine.graphics_.createTap(
        EventTapLocation::session, EventTapPlacement::headInsert, engine.options_, engine.mask_,
        [weak](std::uint32_t type, const Event& event) { return callback(weak, type, event); }, loop);
    if (!tap) {
        engine.postLog(LogLevel::warn, engine.lines_.createFailed);
        if (engine.onTapUnavailable) engine.onTapUnavailable();
        return;
    }
    engine.createFurtherTaps(self, loop);
    // Stored before `enabledAtCreation` is asked: an earlier `setTapEnabled` found no tap and did
    // nothing, so the engine's answer has to carry that state.
    engine.tapRef.with([&](TapBox& box) { box.tap = tap; });
    engine.graphics_.enableTap(*tap, engine.enabledAtCreation());
    const bool enabled = engine.graphics_.isTapEnabled(*tap);
    engine.postLog(enabled ? LogLevel::info : LogLevel::warn, enabled ? engine.lines_.enabled : engine.lines_.notEnabled);
    // The thread, its run loop and its tap live as long as the process.
    while (true) loop.runOnce(std::numeric_limits<double>::infinity());
}

std::optional<Event> TapEngine::callback(const std::weak_ptr<TapEngine>& weak, std::uint32_t type,
                                         const Event& event) {
    const std::shared_ptr<TapEngine> engine = weak.lock();
    if (!engine) return event;
    if (type == cgEventType::tapDisabledByTimeout || type == cgEventType::tapDisabledByUserInput) {
        engine->reenableTap();
        return event;
    }
    if (!engine->handles(type)) return event;
    // The handler runs for a tap that isn't active too; its answer is then dropped and the event
    // goes on unchanged.
    auto answer = engine->filter(event);
    if (engine->options_ != EventTapOptions::active) return event;
    return answer;
}

void TapEngine::setTapEnabled(bool enabled) {
    // Read under the lock, switched outside it.
    const auto tap = tapRef.with([](const TapBox& box) { return box.tap; });
    if (tap) graphics_.enableTap(*tap, enabled);
}

void TapEngine::reenableMainTap() {
    const auto tap = tapRef.with([](const TapBox& box) { return box.tap; });
    if (!tap) return;
    graphics_.enableTap(*tap, true);
    postLog(LogLevel::warn, lines_.reenabled);
}

// `owner_` is checked when the block runs, not when it is posted; without `setOwner` every block
// is dropped.
void TapEngine::postToMain(std::function<void()> block) const {
    mainQueue_.async([owner = owner_, block = std::move(block)] {
        if (owner.lock()) block();
    });
}

void TapEngine::postLog(LogLevel level, std::string line) const {
    postToMain([&logger = logger_, level, line = std::move(line)] { logger.log(level, line); });
}

}  // namespace kestrune
