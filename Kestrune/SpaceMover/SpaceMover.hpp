#pragma once

// The bridged Space operations of the private window server: the entry
// points and gates (SpaceMover+Gates), the operation senders
// (SpaceMover+Senders), host Spaces (SpaceMover+HostSpaces), their transforms,
// shapes and empty-clip pins with the transform registry
// (SpaceMover+Transforms), and moving windows between Spaces
// (SpaceMover+WindowMoves).
//
// One per process, in its context. Entry points, gates and the restore fault
// switch are found once and kept. Any thread, except withUpdateHold (main).
//
// The registry lock is a platform Mutex because it is held across bridged
// sends. It is not re-entrant: a function that takes it never calls another
// that takes it while holding it. Each function below says whether it takes
// the lock ("takes the lock") or expects it held ("lock held").

#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/App/EnvironmentOnce.hpp"
#include "Kestrune/Diagnostics/BenchLatency.hpp"
#include "Kestrune/Diagnostics/TimedPlatformCall.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/SpaceMover/DesktopSwitchState.hpp"
#include "Kestrune/SpaceMover/TileTransforms.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Bridge/Bridge.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/WindowServer/WindowServer.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// What the Space mover needs of its process; all outlive it.
struct SpaceMoverServices {
    Bridge& bridge;
    /// The loader, for the runtime entry points.
    WindowServer& loader;
    /// The symbol-table lookup, for the asynchronous perform function.
    AXPrivate& axPrivate;
    /// Update holds around pin and restore steps.
    SkyLight& skyLight;
    Sync& sync;
    ProcessInfo& processInfo;
    Logger& logger;
    BenchLatency& benchLatency;
    TimedCallServices timing;
    /// Events, the pointer and displays of Desktop switching.
    Graphics& graphics;
    /// The 20 ms pause after warping the pointer.
    Executors& executors;
    /// The swipe-direction setting.
    Defaults& defaults;
    /// Delayed steps of Desktop switching.
    MainQueue& mainQueue;
};

class SpaceMover {
public:
    static constexpr std::int32_t tileHostLevel = 0;
    static constexpr std::int32_t floatHostLevel = 1;
    static constexpr std::int32_t pinnedLevel = -2;
    /// Read-backs differing by less than this match.
    static constexpr double readBackTolerance = 0.01;
    static constexpr std::uint32_t allSpacesMask = 0xFFFF;
    static constexpr std::uint32_t addAndRemoveOptions = 7;
    static constexpr const char* skyLightImagePath =
        "/System/Library/PrivateFrameworks/SkyLight.framework/Versions/A/SkyLight";
    static constexpr const char* asyncPerformSymbol =
        "__ZL54SLSPerformAsynchronousBridgedWindowManagementOperationP47SLSAsynchronousBridgedWindowManagementOperation";

    explicit SpaceMover(SpaceMoverServices services);
    SpaceMover(const SpaceMover&) = delete;
    SpaceMover& operator=(const SpaceMover&) = delete;

    // --- Entry points, resolved once.
    bool hasObjcMsgSend();
    bool hasObjcGetClass();
    bool hasNewRegion();
    bool hasReleaseRegion();
    bool hasAsyncPerform();
    /// Whether a Desktop switch can go through the bridged move operation.
    bool canBridge();

    // --- Gates, computed once; the host gates log their refusal once.
    bool floatHostGate();
    bool tileHostGate();
    bool queryGate();
    bool cleanupGate();
    bool asyncMoveGate();
    bool spaceAlphaGate();

    /// The class exists, has the instance method, and its encoding is exactly `encoding`.
    bool methodMatches(std::string_view cls, std::string_view selector, std::string_view encoding);
    /// objc_getClass: false without the entry point or the class.
    bool classNamed(std::string_view cls);

    // --- Senders. None checks a gate; queries give nil, never a made-up 0.
    std::optional<SpaceId> performCreate();
    std::optional<SpaceId> performWithName(std::string_view cls, const std::string& name);
    std::optional<std::vector<SpaceId>> performSpacesForWindows(std::string_view cls,
                                                                std::span<const WindowNumber> windows);
    /// The same query into `spaces`, whose storage is reused: whether the ids
    /// were read (when not, `spaces` is left empty).
    bool performSpacesForWindows(std::string_view cls, std::span<const WindowNumber> windows,
                                 std::vector<SpaceId>& spaces);
    std::optional<std::int32_t> performIntQuery(std::string_view cls, SpaceId space);
    std::optional<AffineTransform> performTransformQuery(std::string_view cls, SpaceId space);
    bool performWithObject(std::string_view cls, std::string_view selector, BridgeArg object);
    bool performWithTwoObjects(std::string_view cls, std::string_view selector, BridgeArg first, BridgeArg second);
    bool performWithTwoValues(std::string_view cls, std::string_view selector, BridgeArg first, BridgeArg second);
    bool performWithSpaceAndObject(std::string_view cls, std::string_view selector, SpaceId space,
                                   BridgeArg object);
    bool performWithSpaceValue(std::string_view cls, std::string_view selector, SpaceId space, std::int32_t value);
    bool performWithSpaceAndObjects(std::string_view cls, std::string_view selector, SpaceId space,
                                    BridgeArg object, std::uint32_t options);
    bool performSetTransform(SpaceId space, const AffineTransform& transform);
    bool performSetShape(SpaceId space, RegionId region);
    bool performSetAlpha(SpaceId space, float alpha);
    bool performAsyncWithObjectAndFlag(std::string_view cls, std::string_view selector, BridgeArg object, bool flag);
    bool performAsyncWithObject(std::string_view cls, std::string_view selector, BridgeArg object);
    bool performAsyncWithObjectAndValue(std::string_view cls, std::string_view selector, BridgeArg object,
                                        std::uint64_t value);
    /// The ids of a copy-Spaces result's "numbers"; nil unless it is an array of numbers.
    static std::optional<std::vector<SpaceId>> spaceIDsFromResult(const std::optional<PlistValue>& numbers);
    /// The same into `ids`, whose storage is reused; false (and `ids` empty) for nil.
    static bool spaceIDsFromResult(const std::optional<PlistValue>& numbers, std::vector<SpaceId>& ids);

    // --- Host Spaces.
    /// Created, named, at level 0, shaped to `frame` and shown; nil otherwise.
    /// Takes the lock for its shape step; a failure after creation destroys the Space.
    std::optional<SpaceId> createTileHostSpace(const std::string& name, const Rect& frame);
    /// Created, named and at level 1, shown; nil otherwise. Takes the lock only to destroy.
    std::optional<SpaceId> createFloatHostSpace(const std::string& name);
    /// Takes the lock for the whole call.
    bool destroySpace(SpaceId space);
    bool showSpaces(std::span<const SpaceId> spaces);
    bool hideSpaces(std::span<const SpaceId> spaces);
    /// Takes the lock; restores a pinned Space first.
    bool setAbsoluteLevel(SpaceId space, std::int32_t level);
    std::optional<std::int32_t> absoluteLevel(SpaceId space);
    std::optional<SpaceId> spaceIDNamed(const std::string& name);

    // --- Transforms, shapes and the empty-clip pin.
    /// Through setTransform (takes the lock); with "transformread" on, also read back.
    bool translate(SpaceId space, double x, double y);
    /// Takes the lock.
    bool setTransform(SpaceId space, const AffineTransform& transform);
    /// Lock held.
    bool sendTransform(SpaceId space, const AffineTransform& transform, TileTransforms& registry);
    /// The registry's entry unless "transformread" is on; else asks the window server.
    std::optional<AffineTransform> spaceTransform(SpaceId space);
    std::optional<AffineTransform> readTransform(SpaceId space);
    /// Takes no lock.
    bool setShape(SpaceId space, const Rect& rect);
    /// Takes the lock; hides the Space behind an empty clip, remembering the
    /// translation (x, y) it shows and the clip it had.
    bool translateAndClip(SpaceId space, double x, double y, const Rect& clip);
    /// Lock held. Brings a pinned Space back; inside an update hold unless `direct`.
    bool unpinEmptyClip(SpaceId space, TileTransforms& registry, bool direct);
    /// Takes the lock; changes only what a hidden pinned Space will show.
    bool updatePinnedTranslation(SpaceId space, double x, double y);
    /// The same for each, in one hold of the lock; the Spaces whose update
    /// failed are left in `failed`.
    void updatePinnedTranslations(std::span<const PinnedTranslation> moves, std::vector<SpaceId>& failed);
    /// Counts every pin made, given up or forgotten: while it stands still, a
    /// Space pinned and issued its identity when it was read still is.
    std::uint64_t pinChanges() const { return pinChanges_.load(std::memory_order_relaxed); }
    /// Takes the lock.
    bool isIdentityIssued(SpaceId space);
    /// Takes the lock; the window server is not told.
    void forgetTileTransforms(SpaceId space);
    /// Main thread: the body inside a counted update hold.
    HoldStatuses withUpdateHold(const std::function<void()>& body);

    /// Runs `body` with the registry under the lock. The body must not call
    /// an operation that takes the lock.
    template <class Body>
    auto withRegistry(Body&& body) {
        RegistryLock lock(*this);
        return std::forward<Body>(body)(registry_);
    }

    // --- Moving windows between Spaces. No lock.
    /// Synchronous; "KESTRUNE_FAIL_TILE_RESTORE" can fake its answer.
    bool moveWindowsToSpace(WindowNumber window, SpaceId space);
    /// Through the asynchronous perform function; no gate, no fault switch.
    bool moveWindowToSpace(std::int32_t window, SpaceId space);
    bool addWindowsToSpace(WindowNumber window, SpaceId space);
    bool removeWindowsFromSpaces(WindowNumber window, SpaceId space);
    std::optional<std::vector<SpaceId>> bridgedSpacesForWindow(WindowNumber window);
    /// The same into `spaces`, whose storage is reused: whether the list was read.
    bool bridgedSpacesForWindow(WindowNumber window, std::vector<SpaceId>& spaces);
    /// Counts the operations sent that may change which Spaces hold a window
    /// (anything but the Space set-up, presentation and query operations): an
    /// answer read while it stays the same still stands for what this program did.
    std::uint64_t membershipSends() const { return membershipSends_.load(std::memory_order_acquire); }
    /// Whether nothing sent after `membershipSends()` answered `since` could
    /// have moved `window`: a send that names its windows moves only those.
    bool membershipUnchangedSince(WindowNumber window, std::uint64_t since) const;

    // --- Desktop switching (SpaceMover+Switching). Main thread.
    /// True when a switch was issued by gesture, by hot key, or by a fallback
    /// whose set-current step was performed.
    bool switchSpace(const std::string& display, SpaceId from, SpaceId to, bool restoreCursor);
    /// Drops the display's switch in flight.
    void supersedeSwitch(const std::string& display);
    /// The pending switch's target, else the last issued one's when younger than `seconds`.
    std::optional<SpaceId> intendedSpace(const std::string& display, double seconds);
    bool isRecentSwitch(const std::string& display, SpaceId space, double seconds);
    /// A switch on the display waits for its landing.
    bool awaitsLanding(const std::string& display) const;
    /// The display's last switch landed less than `seconds` ago.
    bool landedWithin(const std::string& display, double seconds);
    /// The window server reported that `space` became current.
    void confirmLandingEarly(SpaceId space);
    /// Key down and key up of an enabled symbolic hot key with a key code.
    std::optional<std::pair<Event, Event>> symbolicHotKeyEvents(std::int32_t hotKey);
    void setOnSwitchStarted(std::function<void(const std::string&, SpaceId)> callback);
    void setOnSwitchEnded(std::function<void(const std::string&)> callback);
    /// Main thread; read-only view for tests and diagnostics.
    const DesktopSwitchState& switchState() const { return switching_; }
    /// The display's switch generation; 0 before its first switch.
    int generationOf(std::string_view display) const;

    // --- Supporting queries.
    /// The ids of the display's user Desktops and full-screen Spaces.
    std::vector<SpaceId> spacesOfDisplay(const std::string& display);
    /// Type 0 or 4 with an id; else none.
    static std::optional<SpaceId> managedSpaceID(const PlistDictionary& space);
    /// Counts every Space that is not of type 2 or 4, over all displays.
    std::optional<int> desktopNumber(SpaceId space);
    std::optional<Rect> displayBounds(const std::string& display);

private:
    // Desktop switching steps.
    bool switchByGesture(const std::string& display, SpaceId from, SpaceId to, bool restoreCursor, bool retry,
                         bool polarity);
    bool switchByHotKey(int desktop);
    bool switchByBridge(const std::string& display, SpaceId from, SpaceId to, int generation);
    void verifyGestureLanding(const GestureLandingContext& context);
    void hotKeyRetry(const GestureLandingContext& context, SpaceId current);
    void awaitHotKeySettle(const std::string& display, SpaceId target, int generation);
    void endSwitchIfCurrent(const std::string& display, int generation);
    void firePendingSwitch(const std::string& display, int token);
    int storePendingSwitch(const std::string& display, SpaceId target, std::function<void()> settle);
    void recordRecentSwitch(const std::string& display, SpaceId target);
    bool symbolResolved(std::string_view name);
    /// Runs `fn` on the main queue after `seconds`, unless the mover is gone.
    void later(double seconds, std::function<void()> fn);

private:
    enum class Gate : std::size_t { floatHost, tileHost, query, cleanup, asyncMove, spaceAlpha, count };
    struct EntryPoints {
        bool objcMsgSend = false;
        bool objcGetClass = false;
        bool newRegion = false;
        bool releaseRegion = false;
    };
    class RegistryLock {
    public:
        explicit RegistryLock(SpaceMover& mover) : mutex_(*mover.registryMutex_) { mutex_.lock(); }
        ~RegistryLock() { mutex_.unlock(); }
        RegistryLock(const RegistryLock&) = delete;
        RegistryLock& operator=(const RegistryLock&) = delete;

    private:
        Mutex& mutex_;
    };

    /// Asked by every bridged call: once resolved, a flag and a read.
    EntryPoints entryPoints() {
        if (entryPointsResolved_.load(std::memory_order_acquire)) [[likely]]
            return *entryPoints_;
        return resolveEntryPoints();
    }
    EntryPoints resolveEntryPoints();
    bool gate(Gate which);
    bool computeGate(Gate which, const EntryPoints& entries);
    bool signaturesMatch(std::span<const MethodSignature> signatures, std::string_view refusalPrefix);

    /// The operation made, performed and released; none when it could not be
    /// sent, or (when `requirePerformed`) the window server refused it openly.
    std::optional<SyncReply> sendSync(std::string_view cls, std::string_view selector, std::vector<BridgeArg> args,
                                      bool requirePerformed = true);
    /// Whether an operation of `cls` can be made: the runtime's entry points and the class.
    bool canSendSync(std::string_view cls);
    /// Performs an operation made once canSendSync allowed it; as sendSync.
    std::optional<SyncReply> performMade(const BridgedOp& op, bool requirePerformed);
    /// The timed perform of a made operation, its reply as it came.
    SyncReply performTimed(const BridgedOp& op);
    bool sendSyncPerformed(std::string_view cls, std::string_view selector, std::vector<BridgeArg> args);
    bool sendAsync(std::string_view cls, std::string_view selector, std::vector<BridgeArg> args);
    /// Counts an operation of `cls` that may move windows between Spaces.
    void noteMembershipSend(std::string_view cls, std::span<const BridgeArg> args);

    std::optional<SpaceId> createSpace(std::string_view refusal);
    bool sendLevel(SpaceId space, std::int32_t level);
    /// Sends a shape made from `rect`; false when a region function is missing or fails.
    bool sendShape(SpaceId space, const Rect& rect);
    /// Lock held; inside an update hold.
    bool applyEmptyClip(SpaceId space, const AffineTransform& logical, const Rect& clip, TileTransforms& registry);
    /// Lock held.
    bool restorePinnedSpace(SpaceId space, const EmptyClipPin& pin, TileTransforms& registry);
    /// The body inside the hold this thread may use: the counted one on main, the plain one elsewhere.
    void inUpdateHold(const std::function<void()>& body);

    SpaceMoverServices services_;
    std::unique_ptr<Mutex> onceMutex_;
    std::optional<EntryPoints> entryPoints_;
    // Set once entryPoints_ is resolved: every bridged call asks, and then no lock is needed.
    std::atomic<bool> entryPointsResolved_{false};
    std::optional<bool> asyncPerform_;
    // -1 not computed, 0 refused, 1 open: read without the once lock after computation.
    std::array<std::atomic<std::int8_t>, static_cast<std::size_t>(Gate::count)> gates_;

    std::unique_ptr<Mutex> registryMutex_;
    TileTransforms registry_;
    /// Changed with the registry's pins, under its lock.
    std::atomic<std::uint64_t> pinChanges_{0};

    EnvironmentOnce tileRestoreFault_;
    std::atomic<std::uint64_t> membershipSends_{0};
    /// The count after the last send that may have moved any window.
    std::atomic<std::uint64_t> lastSendOfAny_{0};
    /// The count after the last send naming a window, by window number modulo
    /// the size: windows sharing an entry only read again more often.
    std::array<std::atomic<std::uint64_t>, 64> lastSendNaming_{};

    DesktopSwitchState switching_;
    std::map<std::string, bool, std::less<>> symbols_;
    /// Deferred switching work holds it weakly and does nothing once it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestrune
