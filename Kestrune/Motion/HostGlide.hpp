#pragma once

// The glide of tile hosts across a strip: one per process, in its context.
// The tile-hosting pass stages the hosts that must move and calls `glide`,
// which plans the legs (HostGlide+Planning); a driver thread then writes one
// frame of container transforms per display refresh (HostGlide+Step, the
// writes in HostGlide+Writes), paced by the screen's display link
// (HostGlide+Drivers) on its own run loop (HostGlide+RunLoop), until every
// host has landed. A host's offset is the displacement at which its window is
// shown; its container's transform is the translation by minus the offset.
//
// The glide lock (a platform Mutex: window-server calls are made under it)
// guards `Guarded`; `staged`, `stagedScreen`, the drivers, `riderSource` and
// `onLanding` belong to the main thread. Lock order: an update hold, then the
// glide lock, then the Space mover's registry lock.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Threads/RunLoop.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/Workspace/Screen.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;
class SpaceMover;

/// One host's move as the tile-hosting pass asks for it, staged for the next glide.
struct StagedHostMove {
    /// Where the stager believes the host stands, and its target offset.
    Point from = {};
    Point to = {};
    /// The window's native frame and the display's full frame.
    Rect native = {};
    Rect clip = {};
    /// A stack child's clip while it moves; none for a plain tile.
    std::optional<Rect> shape = {};
    /// The stack child's plan, and the window its viewport follows.
    std::optional<StackLayout::ChildPlan> child = {};
    std::optional<WindowNumber> viewportWindow = {};
    /// The stack child's window; 0 for a plain tile. Non-zero marks a stack child.
    WindowNumber wid = 0;
    friend bool operator==(const StagedHostMove&, const StagedHostMove&) = default;
};

class HostGlide {
public:
    using Staged = StagedHostMove;

    /// A host's planned leg, handed to the rider source.
    struct Span {
        Point from = {};
        Point to = {};
        friend bool operator==(const Span&, const Span&) = default;
    };

    /// A window that rides along with a host (the focus border, stack chrome).
    struct Rider {
        WindowNumber window = 0;
        /// The rider's origin while the host stands at `at`.
        Point origin = {};
        Point at = {};
        /// "border", "backdrop", "scrollbar": for trace lines.
        std::string label = {};
        /// The private Space hosting the rider; moved by its transform then.
        std::optional<SpaceId> space = {};
        /// The rider's origin inside its own Space (with `space` only).
        Point home = {};
        std::int64_t epoch = 0;
        /// Where the rider is when the host reaches `to`; none: it moves rigidly.
        std::optional<Point> target = {};
        Point to = {};
        /// The rider's Space is clipped to this size at its origin, within `clipBounds`.
        std::optional<Size> clipSize = {};
        Rect clipBounds = {};

        /// The rider's origin while its host stands at `offset`.
        Point position(Point offset) const;
        /// Puts the rider at `origin`; false only for a refused scrollbar clip.
        /// Takes no glide lock.
        bool place(HostGlide& glide, Point origin) const;
        friend bool operator==(const Rider&, const Rider&) = default;
    };

    /// One host's glide in flight.
    struct Move {
        Point from = {};
        Point to = {};
        /// Its whole path stays off the display: only its target is written.
        bool culled = false;
        /// The staged shape, the stack child's plan and where its viewport box started.
        std::optional<Rect> clip = {};
        std::optional<StackLayout::ChildPlan> child = {};
        std::optional<Point> viewportFrom = {};
        /// The display's full frame.
        Rect bounds = {};
        WindowNumber wid = 0;
        /// The native frame's origin.
        Point native = {};
        std::vector<Rider> riders = {};
        friend bool operator==(const Move&, const Move&) = default;
    };

    /// One planned window-server write of a frame.
    struct Write {
        SpaceId space = 0;
        Point point = {};
        /// The host's generation when planned; a stale write is dropped.
        std::int64_t gen = 0;
        std::optional<Rect> clip = {};
        WindowNumber wid = 0;
        std::vector<Rider> riders = {};
        friend bool operator==(const Write&, const Write&) = default;
    };

    /// The trace and timing of one frame's write phase (times in ms of uptime).
    struct Burst {
        struct Note {
            WindowNumber wid = 0;
            std::string op = {};
            std::optional<Point> point = {};
            std::optional<Rect> rect = {};
            std::optional<std::string> tag = {};
            double at = 0;
            friend bool operator==(const Note&, const Note&) = default;
        };
        bool traced = false;
        std::vector<Note> notes = {};
        double first = std::numeric_limits<double>::quiet_NaN();
        double last = std::numeric_limits<double>::quiet_NaN();
        double stackFirst = std::numeric_limits<double>::quiet_NaN();
        double stackLast = std::numeric_limits<double>::quiet_NaN();
        std::vector<std::size_t> stackIndices = {};
        int held = 0;
        std::string path = "perchild";

        /// Stamps one write that began at `start` and ended at `now`.
        void record(std::size_t index, bool stack, double start, double now);
    };

    /// The statistics of one driver run.
    struct TickStats {
        int ticks = 0;
        std::vector<double> gapsMs = {};
        std::vector<double> burstsMs = {};
        int maxWrites = 0;
        int clockTicks = 0;
        double worstTickMs = 0;
        double worstWriteMs = 0;
        double worstGapMs = 0;
        double lastTick = 0;
    };

    /// How one glide run is paced.
    struct Pacing {
        double interval = 1.0 / 60;
        bool hold = false;
        bool stackHold = false;
        bool stackGroup = true;
        /// Microseconds a frame without link timing sleeps before stepping.
        std::uint32_t phase = 10000;
        std::optional<std::uint32_t> phaseOverride = {};
        bool linkTiming = true;

        /// From a screen's maximum frame rate (60 or less, or not finite: 60 Hz).
        static Pacing forRate(double maximumFramesPerSecond, std::optional<std::uint32_t> phaseOverride);
        friend bool operator==(const Pacing&, const Pacing&) = default;
    };

    /// What the glide lock guards.
    struct Guarded {
        std::map<WindowNumber, Point> riderOrigins = {};
        std::set<WindowNumber> failedRiders = {};
        /// In host-id order.
        std::map<SpaceId, Move> moves = {};
        std::map<SpaceId, Point> current = {};
        double began = 0;
        double duration = 0;
        bool running = false;
        std::set<SpaceId> stagedSpaces = {};
        std::map<SpaceId, int> pendingWrites = {};
        bool firstWriteOwed = false;
        std::map<SpaceId, std::int64_t> generation = {};
        std::map<SpaceId, Rect> lastClip = {};
        double snapScale = 0;
        std::map<SpaceId, Point> lastWritten = {};
        std::uint64_t commits = 0;
        std::map<WindowNumber, std::int64_t> riderEpochs = {};

        /// No host staged, moving or owed a write.
        bool nothingInMotion() const {
            if (!stagedSpaces.empty() || !moves.empty()) return false;
            for (const auto& [space, owed] : pendingWrites)
                if (owed > 0) return false;
            return true;
        }
        std::int64_t generationOf(SpaceId space) const {
            auto found = generation.find(space);
            return found == generation.end() ? 0 : found->second;
        }
    };

    /// The glide state held under the lock for the scope's life.
    class Locked {
    public:
        explicit Locked(HostGlide& glide) : mutex_(*glide.lock_), state_(glide.guarded_), still_(glide.still_) {
            mutex_.lock();
        }
        ~Locked() {
            still_.store(state_.nothingInMotion(), std::memory_order_release);
            mutex_.unlock();
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        Guarded* operator->() const { return &state_; }
        Guarded& operator*() const { return state_; }

    private:
        Mutex& mutex_;
        Guarded& state_;
        std::atomic<bool>& still_;
    };

    using RiderSource = std::function<std::map<SpaceId, std::vector<Rider>>(const std::map<SpaceId, Span>&)>;

    class VsyncLink;
    class ParkedDriver;

    /// Made by the process context; uses nothing of it until the first glide.
    explicit HostGlide(ProcessContext& context);
    ~HostGlide();
    HostGlide(const HostGlide&) = delete;
    HostGlide& operator=(const HostGlide&) = delete;

    /// Main thread: the riders per host for the planned spans; unset until
    /// the border and stack chrome give riders.
    RiderSource riderSource;
    /// Main thread: a host's glide has landed.
    std::function<void(SpaceId)> onLanding;

    /// The lock, for rider owners and tests.
    Locked locked() { return Locked(*this); }

    // --- Staging and queries (HostGlide.cpp). Main thread unless said.
    /// The staging contract: the host joins `stagedSpaces` (under the lock),
    /// its record `staged` and its display's screen `stagedScreen`.
    void stage(SpaceId space, Staged move, Screen screen);
    /// (where the host stands, its target); none without a move. Any thread.
    std::optional<std::pair<Point, Point>> inFlightFrame(SpaceId space);
    /// Asked of every host a scroll tick carries: with nothing in motion it
    /// takes no lock and makes no call.
    bool isInMotion(SpaceId space) { return !still_.load(std::memory_order_acquire) && inMotionLocked(space); }
    /// Whether any of the hosts is, asked under one hold of the lock.
    bool anyInMotion(std::span<const SpaceId> spaces);
    /// A glide is under way: a driver runs, or a host is staged, moving or owed a write.
    bool isActive();
    /// The last written offset, else the computed one, else the leg's start.
    std::optional<Point> position(SpaceId space);
    /// The staged target, else the move's.
    std::optional<Point> target(SpaceId space);
    std::optional<Point> pendingTarget(SpaceId space) { return target(space); }
    /// Ends the host's glide so the caller can place it; a culled move is put at its target.
    void stopGlide(SpaceId space);
    /// Drops the staged entry, then stops the glide.
    void forget(SpaceId space);
    /// Forgets the host, as `forget`, unless its staged target, else its
    /// move's, lies within `tolerance` of `to` on both axes; whether it did.
    /// One hold of the lock where `target` and `forget` would take two.
    bool forgetUnlessBoundFor(SpaceId space, Point to, double tolerance);
    /// Stops the host where it stands and gives that offset; writes nothing.
    std::optional<Point> halt(SpaceId space);
    /// Adds a rider to the host's glide in flight; false without one.
    bool attach(Rider rider, SpaceId space);
    /// Lock held: what `stopGlide` does.
    void stopGlide(Guarded& state, SpaceId space);
    /// Lock held: retires the window from every glide; its new epoch.
    std::int64_t releaseRider(Guarded& state, WindowNumber window);
    std::optional<Point> riderOrigin(WindowNumber window);
    std::optional<Staged> staged(SpaceId space) const;
    std::optional<Screen> stagedScreen() const { return stagedScreen_; }
    std::uint64_t commits();
    /// Marks the glide active whatever its state (for tests of its readers).
    void setActive(bool active) { forcedActive_.store(active, std::memory_order_release); }

    // --- Planning and start (HostGlide+Planning.cpp). Main thread.
    void glide();
    /// The same; the mover is the context's own.
    void glide(SpaceMover&) { glide(); }

    // --- Window-server writes (HostGlide+Writes.cpp). The driver thread,
    // except writeClipTraced. Each returns the seconds it waited for the lock.
    double write(const std::vector<Write>& writes, std::size_t index, Burst& burst);
    double writeRun(const std::vector<Write>& writes, std::size_t from, std::size_t to, Burst& burst);
    double writeSpan(const std::vector<Write>& writes, bool grouped, std::size_t from, std::size_t to, Burst& burst);
    /// The whole frame for hold mode; adds its lock waits and stamps the phase's end (uptime).
    void writeHeld(const std::vector<Write>& writes, const Pacing& pacing, Burst& burst, double& lockWait,
                   double& end);
    /// Lock held.
    bool clipShrinks(const Guarded& state, SpaceId space, const Rect& clip) const;
    void writeClip(const Write& write, const Rect& rect, Burst& burst);
    /// Lock held.
    void carryRiders(Guarded& state, const Write& write, Burst& burst);
    /// A clip outside a frame, traced at once; takes only the registry lock.
    void writeClipTraced(SpaceId space, WindowNumber wid, const Rect& rect);
    void logBurst(const Burst& burst, std::size_t writes, double startMs);

    // --- Frame step (HostGlide+Step.cpp).
    /// One frame computed for the uptime `at`; true when nothing is left to glide.
    bool step(const Pacing& pacing, TickStats& stats, double at, double frame);
    /// Main thread: `onLanding` for each host that really landed.
    void reportLandings(const std::map<SpaceId, std::int64_t>& landed);
    /// Lock held.
    bool hasLanded(const Guarded& state, SpaceId space, std::int64_t gen) const;

    // --- Drivers and run loop (HostGlide+Drivers.cpp, HostGlide+RunLoop.cpp).
    /// Runs one glide on the calling driver thread until its step reports done.
    /// `link`: the run's link object (none: paced by sleeps); `parked`: its link
    /// stays on this thread's loop, paused between runs.
    void runGlide(const Pacing& pacing, VsyncLink* link, bool parked, RunLoop& loop);
    /// Main thread: retires the parked driver after the runs queued on it.
    void dropParkedDriver();
    /// Main thread, lock held: the screen's parked driver, made when missing.
    ParkedDriver& parkedDriver(const Screen& screen);
    /// The display the parked driver serves; none without one. Main thread.
    std::optional<DisplayId> parkedDisplay() const;
    struct Frame;
    /// A run's display-link callback: paces into the frame, then steps for its deadline.
    void vsyncFrame(Frame& frame, double timestamp, double targetTimestamp, const Pacing& pacing, TickStats& stats);

    ProcessContext& context() const { return context_; }

private:
    /// `isInMotion` once something may be: takes the lock.
    bool inMotionLocked(SpaceId space);
    friend class Locked;

    /// Uptime in seconds, and in ms.
    double uptime() const;
    /// The transform write of an offset; its result is not consulted.
    void writeTransform(SpaceId space, Point offset);
    /// The shape write under the registry lock: not made when the pin cannot be undone.
    void writeShape(SpaceId space, const Rect& rect);
    /// The over-cap cut: every host straight to its target.
    void cut(double measure);
    std::pair<std::map<SpaceId, std::vector<Rider>>, std::map<SpaceId, Move>> gatherRiders();
    void logCompletion(const Pacing& pacing, const TickStats& stats, bool vsync);

    ProcessContext& context_;
    /// Shared with the driver threads, which may unwind after this object is gone.
    std::shared_ptr<Mutex> lock_;
    Guarded guarded_;
    std::map<SpaceId, Staged> staged_ = {};
    std::optional<Screen> stagedScreen_ = {};
    std::shared_ptr<ParkedDriver> parked_;
    std::optional<WorkspaceSubscription> screenObserver_ = {};
    /// Driver threads, each with its finished flag; kept until they have finished.
    std::vector<std::pair<std::unique_ptr<RunLoopThread>, std::shared_ptr<std::atomic<bool>>>> threads_ = {};
    std::atomic<bool> forcedActive_{false};
    /// What the guarded state said as its lock was last let go: nothing in
    /// motion. A placement pass asks every parked host, so a still glide
    /// answers without the lock.
    std::atomic<bool> still_{true};
    /// Main-queue work of the glide checks it is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    /// Starts a driver thread running `body`; drops the handles of finished ones.
    void spawnDriver(std::function<void(RunLoop&)> body);
};

}  // namespace kestrune
