#pragma once

// Tile hosting, its clean-up and back-off, the tiling switch and the pointer
// zones last published. (The Desktop-switch holds are watched and live with
// the manager's watched fields.)

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"
#include "Kestrune/TileHosting/ParkedCarry.hpp"
#include "Kestrune/TileHosting/PassAppReadings.hpp"
#include "Kestrune/TileHosting/PassStripFacts.hpp"
#include "Kestrune/TileHosting/TabDragHold.hpp"
#include "Kestrune/TileHosting/TileDragSettle.hpp"
#include "Kestrune/WindowManager/State/PassOwnershipReads.hpp"
#include "KestruneRules/Admission/NativeFullscreenOwnership.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class FloatDimPanel;
class ManagedWindow;

struct TileHostingState {
    struct HandBack {
        bool hostsReleased = true;
        bool floatsReleased = true;
        bool framesRecovered = true;
        friend bool operator==(const HandBack&, const HandBack&) = default;
    };
    struct Cooldown {
        double until = 0;
        double delay = 0;
        friend bool operator==(const Cooldown&, const Cooldown&) = default;
    };

    bool tilingPaused = false;
    /// Commands are refused while it is set.
    std::optional<TabDragHold> tabDrag;
    /// By object identity.
    std::set<std::weak_ptr<ManagedWindow>, std::owner_less<>> pausedHandBackPending;
    std::optional<WorkItem> pausedReleaseRetry;
    std::int64_t pausedReleaseAttempts = 0;
    /// Hosting is off for the session, and the host-based features with it.
    bool tileHostFailed = false;
    /// The window server refused a host Space this run: hosting stays off
    /// for the rest of it, whatever a later orphan pass finds.
    bool tileHostCreateRefused = false;
    /// The developer switch "hosting" is off: hosting stays off until it is
    /// turned on again, whatever a later orphan pass finds.
    bool hostingSwitchedOff = false;
    std::set<WindowNumber> tileSizeChecks;
    std::set<WindowNumber> tileSizeRefused;
    std::map<WindowNumber, Size> tileSizeAccepted;
    /// Container desktops by name.
    std::map<std::string, SpaceId> tilePendingDestruction;
    std::int64_t tilePendingCleanupAttempts = 0;
    std::int64_t tileCleanupAttempts = 0;
    std::optional<WorkItem> tileCleanupRetry;
    /// The owned-host ledger's removals held while a hold is open.
    OwnedTileHostLedger::Held ownedLedger;
    /// A stale host's member whose frame could not be checked as it left its
    /// container: remembered, after it has left, until a retry confirms it.
    struct DeferredStaleFrame {
        WindowNumber window = 0;
        Pid pid = 0;
        /// The display that held its target Desktop, that Desktop, and the
        /// container it was handed back from.
        std::string displayUUID;
        SpaceId desktop = 0;
        SpaceId container = 0;
        friend bool operator==(const DeferredStaleFrame&, const DeferredStaleFrame&) = default;
    };
    /// By window.
    std::map<WindowNumber, DeferredStaleFrame> staleFramesDeferred;
    HandBack lastHandBack;
    std::map<SpaceKey, Cooldown> tileHostCooldown;
    std::map<WindowNumber, Cooldown> tileWindowCooldown;
    std::set<WindowNumber> tilePlacementHolds;
    std::map<WindowNumber, WorkItem> tileBackoffWake;
    std::map<WindowNumber, std::set<SpaceId>> tileDragSpaces;
    std::map<WindowNumber, double> tileAdmissionDeadline;
    std::map<WindowNumber, WorkItem> tileAdmissionPoll;
    std::set<WindowNumber> tileOriginRetry;
    std::set<WindowNumber> tileShowAfterLearn;
    std::map<SpaceKey, WorkItem> homeRepairWork;
    /// Containers held for Mission Control or App Exposé.
    bool tileOverviewHeld = false;
    std::map<WindowNumber, WorkItem> resizeRechecks;
    std::map<WindowNumber, Rect> edgeChordWindows;
    std::vector<Rect> edgeCovers;
    /// Edge-zone publication deferred by the host-all pass: none when not
    /// deferred; false while deferred with nothing owed.
    std::optional<bool> deferredEdgeZones;
    /// The windows a deferring pass carried whose hosts it left showing
    /// nothing on the display and owing no title-area read, in the order it
    /// carried them: the next publication passes them by, as it would find
    /// nothing of them, and they go with it or with the pass's end.
    std::vector<WindowNumber> zonelessCarried;
    /// Placements of this pass whose translation changed without a glide, by reason.
    std::map<std::string, std::int64_t, std::less<>> tileHostPathCounts;
    /// When the hosting-cooldown line was last logged for a desktop (uptime).
    std::map<SpaceKey, double> hostingCooldownLogTimes;
    std::optional<TileDragSettle> dragSettleMotion;
    /// The settle's pending next tick.
    std::optional<WorkItem> dragSettleTick;
    /// The dim panel riding in each host's container, by hosted window; a
    /// host's `dim` names the one that is its own.
    std::map<WindowNumber, std::shared_ptr<FloatDimPanel>> dimPanels;
    /// What the clean-up of one native full-screen container last saw of its
    /// primary window, kept while its verdict is unknown.
    struct NativeCleanupProbe {
        WindowNumber wid = 0;
        Pid pid = 0;
        NativeFullscreenOwnership::StaleCleanupProbe probe;
        friend bool operator==(const NativeCleanupProbe&, const NativeCleanupProbe&) = default;
    };
    /// By container Space.
    std::map<SpaceId, NativeCleanupProbe> nativeCleanupProbes;
    /// The last reason a window's desktop copy was skipped, so each is logged once.
    std::map<WindowNumber, std::string> desktopCopySkipReasons;
    /// The pointer zones last published with `edgeChordWindows` and `edgeCovers`.
    std::vector<ChordDragController::EdgeZone> edgeZones;
    std::vector<ChordDragController::TitleZone> titleZones;
    /// A floating window and its managed frame, as the covers were last read for it.
    struct FloatInput {
        std::weak_ptr<ManagedWindow> window;
        std::optional<Rect> frame;
    };
    /// The floating windows the covers were read for; none forces a fresh read.
    std::optional<std::map<WindowNumber, FloatInput>> edgeFloatInputs;
    /// What a publication of the pointer zones works in, kept with its storage
    /// for the next one (a scroll tick publishes every frame): the lists it
    /// makes, then those it replaced.
    struct EdgeZoneWork {
        std::vector<ChordDragController::EdgeZone> edges;
        std::vector<ChordDragController::TitleZone> titles;
        /// The tiles' visible rectangles by window, sorted.
        std::vector<std::pair<WindowNumber, Rect>> chordWindows;
        std::vector<Rect> covers;
        std::vector<Rect> neighbors;
        std::vector<Rect> nearNeighbors;
        std::vector<Rect> sides;
        /// A tile its host shows on the display, by its place among the
        /// strip's tiled windows; the host is the registry's own entry.
        struct Tile {
            std::size_t index = 0;
            const ManagedWindow* window = nullptr;
            const TileHost* host = nullptr;
            Rect visible;
        };
        std::vector<Tile> visible;
        std::vector<std::pair<std::size_t, const ManagedWindow*>> unhosted;
        /// Each tile's rectangle as a neighbour, by its place in the strip.
        std::vector<std::pair<std::size_t, Rect>> neighbours;
        /// The neighbours' main extents and places in `neighbours`, by their start.
        struct Span {
            double start = 0;
            double end = 0;
            std::size_t at = 0;
        };
        std::vector<Span> spans;
    };
    EdgeZoneWork edgeZoneWork;
    /// The desktop whose windows' native full-screen ownership a layout pass
    /// has just brought up to date, so that the host-all pass it runs next
    /// does not read it all again; cleared by that pass and at the pass's end.
    std::optional<SpaceKey> ownershipFreshFor;
    /// The answers a layout pass's upkeep read for windows it found out of
    /// native full screen; cleared at the pass's end.
    PassOwnershipReads passOwnershipReads;
    /// On while the upkeep of a layout pass runs: its checks keep their answers.
    bool keepingOwnershipReads = false;
    /// The desktop whose upkeep answers `passOwnershipReads` holds between
    /// passes, and the mark of the upkeep that read them while the main
    /// queue has not yet run the work queued after it (0 once it has).
    std::optional<SpaceKey> ownershipHeldFor;
    std::uint64_t ownershipTurnMark = 0;
    std::uint64_t ownershipMarks = 0;
    /// On while a navigation is realised: its apply may take up the held answers.
    bool realisingNavigation = false;
    /// The canvas slot after the window the last ownership check found: where
    /// the next check, of the next window in canvas order, looks first.
    std::size_t ownershipNextSlot = 0;
    /// Whether each application runs and is hidden, kept while a hosted pass
    /// places its windows (its placements and admissions ask once an application).
    PassAppReadings passApps;
    /// The strip's tiled windows and focus, kept while a hosted pass places
    /// them (each host's pin check asks about its window).
    PassStripFacts passStrip;
    /// What each parked host's checks read on the last tick that let it stay parked.
    ParkedCarry parkedCarry;
};

}  // namespace kestrune
