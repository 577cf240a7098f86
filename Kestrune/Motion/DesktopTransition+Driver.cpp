#include "Kestrune/Motion/DesktopTransition.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/TileHosting/PassAppReadings.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double idlePoll = 1.0 / 60;

void hideContainer(SpaceMover& mover, SpaceId space) { mover.hideSpaces(std::span<const SpaceId>(&space, 1)); }

// A host's resting offset, presented − native between their least corners;
// a rectangle of non-negative size has its origin there.
[[gnu::always_inline]] inline Point restingOffset(const TileHost& host) {
    const auto least = [](const Rect& r) {
        return Point{r.size.width < 0 ? r.minX() : r.origin.x, r.size.height < 0 ? r.minY() : r.origin.y};
    };
    const Point presented = least(host.presented);
    const Point native = least(host.native);
    return Point{presented.x - native.x, presented.y - native.y};
}

// The lock held for the scope's life.
class DriverLockScope {
public:
    explicit DriverLockScope(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~DriverLockScope() { mutex_.unlock(); }
    DriverLockScope(const DriverLockScope&) = delete;
    DriverLockScope& operator=(const DriverLockScope&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace

DesktopTransitionDriver::DesktopTransitionDriver(ProcessContext& context, std::vector<Input> inputs,
                                                 std::map<WindowNumber, SpaceId> copyHolders, Rect clip,
                                                 WindowNumber marker, double interval, bool narrowWait)
    : inputs(std::move(inputs)),
      copyHolders(std::move(copyHolders)),
      clip(clip),
      marker(marker),
      interval(interval),
      narrowWait(narrowWait),
      context_(context),
      lock_(context.host().sync().makeMutex()),
      wake_(context.host().sync().makeCondition()) {}

double DesktopTransitionDriver::uptime() const { return context_.host().processInfo().uptime(); }

bool DesktopTransitionDriver::isRunning() {
    // No activation begun: not active, whoever holds the lock.
    if (!activating_.load(std::memory_order_acquire)) return false;
    DriverLockScope scope(*lock_);
    return active_ && running_;
}

bool DesktopTransitionDriver::isActive() {
    if (!activating_.load(std::memory_order_acquire)) return false;
    DriverLockScope scope(*lock_);
    return active_;
}

bool DesktopTransitionDriver::stop() {
    DriverLockScope scope(*lock_);
    running_ = false;
    wake_->broadcast();
    return active_;
}

bool DesktopTransitionDriver::stopIdle() {
    DriverLockScope scope(*lock_);
    if (active_) return false;
    running_ = false;
    wake_->broadcast();
    return true;
}

bool DesktopTransitionDriver::stopped() {
    DriverLockScope scope(*lock_);
    return !running_;
}

bool DesktopTransitionDriver::rest(double until) {
    DriverLockScope scope(*lock_);
    while (running_ && uptime() < until) wake_->waitUntil(*lock_, until);
    return running_;
}

bool DesktopTransitionDriver::restate(const std::function<void(std::vector<Input>&)>& update) {
    DriverLockScope scope(*lock_);
    if (active_ || !running_) return false;
    update(inputs);
    return true;
}

bool DesktopTransitionDriver::activate() {
    DriverLockScope scope(*lock_);
    if (!running_ || active_) return false;
    // From here an asker waits for the lock to learn how the activation ends.
    activating_.store(true, std::memory_order_release);
    SpaceMover& mover = context_.spaceMover();
    // A container parked behind a pinned empty clip gets its transform, shape and level back first.
    bool unpinned = true;
    for (const Input& input : inputs)
        mover.withRegistry([&](TileTransforms& registry) {
            if (!mover.unpinEmptyClip(input.host, registry, false)) unpinned = false;
        });
    if (!unpinned) return false;
    for (const Input& input : inputs) context_.hostGlide().stopGlide(input.host);
    active_ = true;
    return true;
}

void DesktopTransitionDriver::step(std::vector<SpaceId>& copies, const std::map<WindowNumber, MarkerReading>& positions,
                                   std::set<SpaceId>& shown) {
    SpaceMover& mover = context_.spaceMover();
    // Copies are hidden once per driver.
    for (SpaceId copy : copies) hideContainer(mover, copy);
    copies.clear();
    for (const Input& input : inputs) {
        const auto reading = positions.find(input.marker);
        if (reading == positions.end()) continue;
        const double offset = reading->second.x - clip.minX();
        const Rect area = input.shape.value_or(clip);
        const Rect visible = clip.intersection(area.offsetBy(offset, 0));
        if (!reading->second.onScreen || visible.isNull() || visible.isEmpty()) {
            shown.erase(input.host);
            hideContainer(mover, input.host);
            continue;
        }
        mover.withRegistry([&](TileTransforms& registry) {
            if (mover.unpinEmptyClip(input.host, registry, true)) mover.setShape(input.host, visible);
        });
        mover.setTransform(input.host,
                           AffineTransform::translation(-input.translation.x - offset, -input.translation.y));
        if (shown.insert(input.host).second) mover.showSpaces(std::span<const SpaceId>(&input.host, 1));
    }
}

double DesktopTransitionDriver::run(const std::function<void()>& onActivate, double firstAt) {
    std::vector<WindowNumber> every{marker};
    for (const Input& input : inputs) every.push_back(input.marker);
    std::sort(every.begin(), every.end());
    every.erase(std::unique(every.begin(), every.end()), every.end());
    const std::vector<WindowNumber> own{marker};
    std::vector<SpaceId> copies;
    for (const auto& [window, space] : copyHolders) copies.push_back(space);
    std::set<SpaceId> shown;
    Graphics& graphics = context_.host().graphics();
    double due = firstAt;
    for (;;) {
        if (!rest(due)) return due;
        const double start = uptime();
        bool full = false;
        {
            DriverLockScope scope(*lock_);
            full = active_ && running_;
        }
        if (!full && start < context_.deadlines().minimapGestureHoldUntil.load(std::memory_order_acquire)) {
            // A minimap gesture holds every reading.
            {
                DriverLockScope scope(*lock_);
                if (!running_) return start;
            }
            due = uptime() + idlePoll;
            continue;
        }
        const bool narrow = !full && narrowWait;
        const auto positions = DesktopTransition::windowPositions(graphics, narrow ? own : every);
        // Only the desktop's own marker leaving the display's edge activates.
        if (const auto found = positions.find(marker); found != positions.end() && found->second.onScreen &&
                                                        std::abs(found->second.x - clip.minX()) > 1) {
            if (activate() && onActivate) onActivate();
        }
        double wait = idlePoll;
        {
            DriverLockScope scope(*lock_);
            if (!running_) return start + wait;
            if (active_) {
                // Activated on the own marker alone: the full set is read at once.
                if (narrow) {
                    due = start;
                    continue;
                }
                context_.skyLight().withUpdatesDisabled([&] { step(copies, positions, shown); });
                wait = interval;
            }
        }
        due = start + wait;
    }
}

void DesktopTransition::buildDriver(const DisplayInfo& display) {
    ProcessContext& context = owner_.context();
    if (suspended || syntheticSwitches.count(display.uuid) || !owner_.isSessionActive()) return;
    if (!owner_.tileHostingAvailable() || owner_.tileHosting.tileOverviewHeld) return;
    if (drivers.count(display.uuid)) return;
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current) return;
    const auto currentPanel = currentMarker(display, *current);
    if (!currentPanel) return;
    Panels& panels = context.host().panels();

    std::map<WindowNumber, SpaceId> copyHolders;
    std::vector<DesktopTransitionDriver::Input> inputs;
    const bool buttonDown = context.host().graphics().pressedMouseButtons() != 0;
    const auto& titleDrag = owner_.drag.userTitleDrag;
    // The tiled windows of each desktop met, its marker's window number and
    // each application's hidden state: read once a build, not once a host.
    // Hosts of one desktop mostly follow one another, so the last desktop's
    // facts are asked first.
    struct DesktopFacts {
        std::map<SpaceKey, PanelId>::const_iterator marker;
        std::vector<WindowNumber> tiled;  // sorted
        std::optional<WindowNumber> number;
    };
    std::map<SpaceKey, DesktopFacts> desktops;
    const SpaceKey* lastKey = nullptr;
    DesktopFacts* last = nullptr;
    PassAppReadings apps;
    apps.keep();
    inputs.reserve(owner_.model.tileHosts.size());
    for (const auto& [window, host] : owner_.model.tileHosts) {
        if (host.key.displayUUID != display.uuid) continue;
        if (host.desktopCopy || host.desktopCopyPending) {
            copyHolders[host.windowID] = host.space;
            continue;
        }
        if (!host.admitted) continue;
        if ((host.resizing && buttonDown) || (titleDrag && titleDrag->wid == host.windowID)) {
            membership.forget(host.windowID);
            continue;
        }
        if (host.stackHidden) continue;
        if (const auto app = apps.read(context.host().workspace(), host.pid); !app.found || app.hidden) continue;
        if (!lastKey || !(*lastKey == host.key)) {
            auto facts = desktops.find(host.key);
            if (facts == desktops.end()) {
                DesktopFacts made{markers.find(host.key), {}, std::nullopt};
                if (made.marker != markers.end())
                    if (const auto canvas = owner_.model.canvases.find(host.key);
                        canvas != owner_.model.canvases.end() && canvas->second) {
                        for (const auto& tiled : canvas->second->tiledWindows()) made.tiled.push_back(tiled->windowID);
                        std::sort(made.tiled.begin(), made.tiled.end());
                    }
                facts = desktops.emplace(host.key, std::move(made)).first;
            }
            lastKey = &facts->first;
            last = &facts->second;
        }
        if (last->marker == markers.end()) continue;
        if (!std::binary_search(last->tiled.begin(), last->tiled.end(), host.windowID)) continue;
        if (!isExclusivelyHosted(host)) continue;
        if (!last->number) last->number = panels.windowNumber(last->marker->second);
        inputs.push_back(DesktopTransitionDriver::Input{
            host.space, host.windowID, host.key.spaceID, *last->number, restingOffset(host), host.shape});
    }
    if (inputs.empty() && copyHolders.empty()) return;
    const double fps = display.screen.maximumFramesPerSecond;
    const double interval = 1.0 / (std::isfinite(fps) && fps > 60 ? fps : 60.0);
    auto driver = std::make_shared<DesktopTransitionDriver>(
        context, std::move(inputs), std::move(copyHolders), display.frameFull, panels.windowNumber(*currentPanel),
        interval, context.benchSwitches().isOn(BenchSwitch::dtdefer));
    drivers[display.uuid] = driver;
    auto desktopList = context.skyLight().managedDisplaySpaces();
    driverDesktops[display.uuid] = {SpacesService::missionControlSpaceIDs(desktopList.get(), display),
                                    std::move(desktopList)};
    startDriver(display.uuid, driver);
}

bool DesktopTransition::restateDriver(const DisplayInfo& display) {
    ProcessContext& context = owner_.context();
    const auto found = drivers.find(display.uuid);
    if (found == drivers.end() || !found->second) return false;
    DesktopTransitionDriver& driver = *found->second;
    // Its offsets are the hosts' records, not readings, so hosts in motion
    // need not wait as a build does.
    if (suspended) return false;
    if (!(driver.clip == display.frameFull)) return false;
    // While a strip's edge is held no Desktop can be added or moved in Mission
    // Control: once the drag's first reflow has read them, the later ones keep
    // that reading, and the release builds the display a new driver.
    const auto heldDrag = std::any_of(owner_.drag.heightDragZonesOwed.begin(), owner_.drag.heightDragZonesOwed.end(),
                                      [&](const SpaceKey& key) {
                                          if (key.displayUUID != display.uuid) return false;
                                          const auto canvas = owner_.model.canvases.find(key);
                                          return canvas != owner_.model.canvases.end() && canvas->second &&
                                                 canvas->second->laneHeightDragOffset.has_value();
                                      });
    const auto built = driverDesktops.find(display.uuid);
    if (built == driverDesktops.end()) return false;
    if (!heldDrag) {
        auto list = context.skyLight().managedDisplaySpaces();
        if (!list || list != built->second.list) {
            if (built->second.ids != SpacesService::missionControlSpaceIDs(list.get(), display)) return false;
            built->second.list = std::move(list);
        }
    }
    // The hosts it hides still hold their desktop copies and no other does;
    // those it moves are still admitted and shown in their containers alone.
    // Its inputs were made in the hosts' order, so one walk of the hosts
    // finds each of them, without a look-up.
    const auto& hosts = owner_.model.tileHosts;
    // The kept list is sized once and written by place, its count held apart.
    const DesktopTransitionDriver::Input* const inputs = driver.inputs.data();
    const std::size_t inputCount = driver.inputs.size();
    restated_.resize(inputCount);
    const TileHost** kept = restated_.data();
    std::size_t next = 0;
    std::size_t holders = 0;
    for (const auto& [window, host] : hosts) {
        if ((host.desktopCopy || host.desktopCopyPending) && host.key.displayUUID == display.uuid) {
            const auto holder = driver.copyHolders.find(window);
            if (holder == driver.copyHolders.end() || holder->second != host.space) return false;
            ++holders;
        }
        if (next == inputCount || inputs[next].window > window) continue;
        if (inputs[next].window < window) return false;
        if (host.space != inputs[next].host || !host.admitted || host.desktopCopy || host.desktopCopyPending ||
            host.stackHidden)
            return false;
        kept[next++] = &host;
    }
    if (holders != driver.copyHolders.size() || next != inputCount) return false;
    // The hosts are read through a pointer taken once: a write to an input
    // could otherwise be the kept list's for all the compiler knows.
    const TileHost* const* restatedHosts = restated_.data();
    return driver.restate([restatedHosts](std::vector<DesktopTransitionDriver::Input>& restating) {
        DesktopTransitionDriver::Input* input = restating.data();
        const std::size_t count = restating.size();
        for (std::size_t i = 0; i < count; ++i) {
            const TileHost& host = *restatedHosts[i];
            input[i].translation = restingOffset(host);
            input[i].shape = host.shape;
        }
    });
}

void DesktopTransition::startDriver(const std::string& display, const std::shared_ptr<DesktopTransitionDriver>& driver) {
    std::erase_if(retiredThreads_, [](const auto& thread) { return thread->finished(); });
    std::weak_ptr<DesktopTransitionDriver> weak = driver;
    auto onActivate = [this, alive = std::weak_ptr<int>(alive_), display, weak] {
        // Runs on the driver thread; the controller is reached only on main.
        if (auto held = weak.lock(); held && !alive.expired()) scheduleMarkerBegin(display, held);
    };
    auto& thread = driverThreads_[display];
    if (thread && thread->hand(driver, onActivate)) return;
    if (thread) {
        // Still busy with a driver that runs on: that one keeps the old thread to itself.
        thread->close(false);
        retiredThreads_.push_back(std::move(thread));
    }
    Host& host = owner_.context().host();
    thread = std::make_unique<DesktopTransitionThread>(host.executors(), host.sync());
    thread->hand(driver, std::move(onActivate));
}

void DesktopTransition::applySpaceTransforms(const DesktopTransitionDriver& driver, std::optional<SpaceId> current) {
    ProcessContext& context = owner_.context();
    SpaceMover& mover = context.spaceMover();
    const bool readBack = context.benchSwitches().isOn(BenchSwitch::transformread);
    for (const auto& input : driver.inputs) {
        if (!current || *current != input.desktop) hideContainer(mover, input.host);
        if (std::isfinite(input.translation.x) && std::isfinite(input.translation.y)) {
            const bool written =
                mover.setTransform(input.host, AffineTransform::translation(-input.translation.x, -input.translation.y));
            if (readBack && written &&
                !mover.withRegistry([&](TileTransforms& registry) { return registry.pinned.count(input.host) != 0; }))
                mover.readTransform(input.host);
        }
        mover.withRegistry([&](TileTransforms& registry) {
            if (mover.unpinEmptyClip(input.host, registry, true)) mover.setShape(input.host, input.shape.value_or(driver.clip));
        });
    }
}

}  // namespace kestrune
