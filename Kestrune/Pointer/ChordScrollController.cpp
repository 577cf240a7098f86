/*
 * Gives the tap thread's scroll decisions a way to the main thread and hands the engine what it
 * decides with. Pans, stack scrolls and zooms are merged into shared lock cells and taken out by
 * one posted drain per burst, while navigation steps and cover requests are posted one by one.
 * Before a sum or a step is delivered, its desktop key is checked again, because the displays may
 * have changed since the tap thread saw the event. The settings snapshot has to be stored before
 * the tap thread starts, as the engine reads its on/off state from there.
 */
#include "Kestrune/Pointer/ChordScrollController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cfloat>

namespace kestrune {

// The callbacks are wired here and not in the constructor, because a weak pointer to the
// controller can be had only once make_shared has returned.
std::shared_ptr<ChordScrollController> ChordScrollController::create(ProcessContext& context, Settings& settings) {
    auto controller = std::make_shared<ChordScrollController>(Private{}, context, settings);
    ChordScrollEngine& engine = *controller->engine;
    std::weak_ptr<ChordScrollController> weak = controller;
    engine.setOwner(weak);
    // Tap thread. The callbacks never hold the controller there (its last
    // owner lets go on the main thread only): they merge into the shared
    // cells and post one drain per run of merges.
    ChordScrollEngine* tapEngine = &engine;
    // The engine is captured as a plain pointer: it owns this callback, so a shared pointer would
    // be a cycle that keeps it alive for good.
    engine.onScroll = [weak, tapEngine, cell = controller->panCoalescer](const SpaceKey& key, double delta) {
        // merge returns true only for the first delta since the last drain. Deltas 3, 5 and -2
        // arriving before the main thread runs post one drain, which delivers 6.
        if (cell->with([&](PanCoalescer& c) { return c.merge(key, delta); }))
            tapEngine->postToMain([weak] {
                if (auto s = weak.lock()) s->drainPan();
            });
    };
    engine.onStackScroll = [weak, tapEngine, cell = controller->stackCoalescer](
                               const StackScrollZone& zone, const SpaceKey& key, double delta) {
        if (cell->with([&](StackCoalescer& c) { return c.merge(zone, key, delta); }))
            tapEngine->postToMain([weak] {
                if (auto s = weak.lock()) s->drainStack();
            });
    };
    engine.onZoom = [weak, tapEngine, cell = controller->zoomCoalescer](std::string sample, const SpaceKey& key,
                                                                          double amount, Point point) {
        // Amounts add up, but the sample text and the point are those of the newest event.
        if (cell->with([&](ZoomCoalescer& c) { return c.merge(key, amount, point, std::move(sample)); }))
            tapEngine->postToMain([weak] {
                if (auto s = weak.lock()) s->drainZoom();
            });
    };
    // Nothing is merged here: the engine's requested flag already holds this to one post until
    // covers are set again.
    engine.onStackCoversNeeded = [weak, tapEngine] {
        tapEngine->postToMain([weak] {
            auto s = weak.lock();
            if (s && s->onStackCoversNeeded) s->onStackCoversNeeded();
        });
    };
    // Steps are posted singly and in order, not summed, since each carries its own axis.
    engine.onStep = [weak, tapEngine](std::int64_t steps, std::optional<bool> horizontal, const SpaceKey& key) {
        tapEngine->postToMain([weak, steps, horizontal, key] {
            auto s = weak.lock();
            if (s && s->takesInput(key) && s->onStep) s->onStep(steps, horizontal, key);
        });
    };
    engine.onTapUnavailable = [weak, tapEngine] {
        tapEngine->postToMain([weak] {
            if (auto s = weak.lock()) s->thread_.clear();
        });
    };
    return controller;
}

ChordScrollController::ChordScrollController(Private, ProcessContext& context, Settings& settings)
    : engine(std::make_shared<ChordScrollEngine>(context.host().graphics(), context.host().mainQueue(),
                                                 context.logger(), context.host().processInfo(),
                                                 context.benchLatency())),
      context_(context),
      settings_(settings),
      thread_("kestrune.chordscroll.tap", "chord-scroll: tap thread started") {}

ChordScrollController::~ChordScrollController() {
    // The thread outlives no one: its tap stops seeing events first.
    if (const auto tap = engine->tapRef.with([](const TapBox& box) { return box.tap; }))
        context_.host().graphics().releaseTap(*tap);
}

bool ChordScrollController::configuredEnabled() const {
    return settings_.boolSetting("mouse.chord-scroll.enabled", true);
}

// The snapshot is stored even when the feature is off, because that is how the engine learns to
// pass events through; only the log line is left out.
void ChordScrollController::pushSnapshot() {
    // Every read first; the lock only for the store.
    CSSnapshot snapshot;
    snapshot.enabled = configuredEnabled();
    snapshot.zoom =
        context_.host().processInfo().osVersion().major >= 27 && context_.spaceMover().tileHostGate();
    snapshot.base = settings_.chordScrollBase();
    snapshot.zoomModifiers = ChordScroll::zoomModifiers(snapshot.base, settings_.chordScrollZoomModifier());
    snapshot.action = settings_.chordScrollAction();
    const bool invert = settings_.boolSetting("mouse.chord-scroll.invert", false);
    snapshot.direction = invert ? 1 : -1;
    snapshot.sensitivity = 1;
    snapshot.lineStep = 16;
    snapshot.navStep = settings_.explicitNumber("mouse.chord-scroll.nav-step").value_or(120);
    engine->snapshot.set(snapshot);
    if (!snapshot.enabled) return;
    context_.logger().log(LogLevel::info, "chord-scroll: snapshot chord=" + modifierKeys(snapshot.base).glyphs() +
                                              " action=" + std::string(rawValue(snapshot.action)) +
                                              " invert=" + (invert ? "true" : "false"));
}

// Order matters: the snapshot goes first, then the thread, then the tap switch. While suspended no
// thread is started and the tap is switched off, whatever the setting says.
void ChordScrollController::applyEnabled() {
    const bool enabled = configuredEnabled();
    pushSnapshot();
    if (enabled && !suspended) startTapThread();
    setTapEnabled(enabled && !suspended);
}

// The setting is written before pushSnapshot, which reads the same key back.
void ChordScrollController::setEnabled(bool enabled) {
    context_.configStore().set("mouse.chord-scroll.enabled", JSONValue(enabled));
    pushSnapshot();
    if (enabled && !suspended) startTapThread();
    setTapEnabled(enabled && !suspended);
}

// When the feature is off nothing is pushed, and the engine keeps its default snapshot, which is
// off too.
void ChordScrollController::startIfEnabled() {
    if (!configuredEnabled()) return;
    pushSnapshot();
    if (!suspended) startTapThread();
    setTapEnabled(!suspended);
}

void ChordScrollController::startTapThread() {
    thread_.start(context_.host().executors(), context_.logger(), engine);
}

// Drops sums gathered under the old displays. The draining flags stay as they are: a drain already
// posted will still run and clear them, and resetting them here would let a second one be posted.
void ChordScrollController::setInputDisplays(std::vector<ChordInputDisplay> displays) {
    if (displays == inputDisplays_) return;
    inputDisplays_ = std::move(displays);
    panCoalescer->with([](PanCoalescer& c) { c.sum = 0; });
    stackCoalescer->with([](StackCoalescer& c) { c.sum = 0; });
    zoomCoalescer->with([](ZoomCoalescer& c) { c.sum = 0; });
    engine->inputDisplays.set(inputDisplays_);
}

// An empty list and no list are opposites: the empty one means nothing is covered, none means
// everything is.
void ChordScrollController::setStackCovers(const std::optional<std::vector<Rect>>& rects) {
    ChordScrollEngine::Covers covers;
    // No list: one rectangle over everything.
    covers.rects = rects.value_or(std::vector<Rect>{Rect{-DBL_MAX / 2, -DBL_MAX / 2, DBL_MAX, DBL_MAX}});
    // The engine trusts the covers for less than one second from this time.
    covers.at = context_.host().processInfo().uptime();
    // Lets the engine ask again once these covers have aged.
    covers.requested = false;
    engine->stackCovers.set(std::move(covers));
}

// At minus infinity the age is infinite, so the next check finds the covers stale. The requested
// flag is left alone, so a request still waiting for its answer is not repeated.
void ChordScrollController::markStackCoversStale() {
    engine->stackCovers.with([](ChordScrollEngine::Covers& covers) {
        covers.at = -std::numeric_limits<double>::infinity();
    });
}

bool ChordScrollController::takesInput(const SpaceKey& key) const {
    for (const ChordInputDisplay& display : inputDisplays_)
        if (display.key == key && display.acceptsInput) return true;
    return false;
}

// The sum is taken and draining cleared under one lock, so a delta merged just afterwards posts a
// new drain and is not stranded. The callback runs outside the lock.
void ChordScrollController::drainPan() {
    const auto [sum, key] = panCoalescer->with([](PanCoalescer& c) {
        const auto taken = std::pair(c.sum, c.key);
        c.sum = 0;
        c.draining = false;
        return taken;
    });
    if (!key || !takesInput(*key)) return;
    if (onScroll) onScroll(*key, sum);
}

void ChordScrollController::drainStack() {
    auto [sum, zone, key] = stackCoalescer->with([](StackCoalescer& c) {
        auto taken = std::tuple(c.sum, c.zone, c.key);
        c.sum = 0;
        c.draining = false;
        return taken;
    });
    // The sum can be zero when opposite deltas cancel out or when setInputDisplays cleared it
    // before this drain ran.
    if (!zone || !key || sum == 0 || !takesInput(*key)) return;
    if (onStackScroll) onStackScroll(*zone, *key, sum);
}

// Summing is right because the amounts are logarithmic: two wheel lines give 0.223 + 0.223 =
// 0.446, a factor of 1.25 * 1.25 = 1.5625.
void ChordScrollController::drainZoom() {
    auto [sum, key, point, sample] = zoomCoalescer->with([](ZoomCoalescer& c) {
        auto taken = std::tuple(c.sum, c.key, c.point, c.sample);
        c.sum = 0;
        c.draining = false;
        return taken;
    });
    if (!key || sum == 0 || !takesInput(*key)) return;
    if (onZoom) onZoom(sample, *key, sum, point);
}

}  // namespace kestrune
