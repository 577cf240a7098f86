#pragma once

// The one owner of all stack chrome: per overflowing stack, a backdrop card
// behind its column and a scrollbar at its right edge, each a panel of its
// own (StackChromePanel) that is either framed directly or hosted alone in a
// private container Space moved by transforms. The controller reconciles a
// display's entries with a list of stack items (`update`), removes chrome,
// publishes the stacks' scroll zones, answers what is on screen and forwards
// scrollbar requests.
//
// Files: the entries, their updates and removal, zones, queries and scroll
// forwarding here (StackBackdropController.cpp); hosting one panel in a
// container and destroying its host (StackChromeHosting.cpp); placing one
// stack's chrome (StackChromePlacement.cpp); the follower's ticks
// (DisplayFollower); the trace lines (StackTrace); the developer probes and
// the stale containers' clean-up (StackChromeProbes.cpp); placing the chrome
// under the zoom overview's camera (StackChromeOverview.cpp); what covers the
// stacks (StackCovers.cpp).
//
// Main thread only; no lock of its own. What it shares with the glide
// engine's driver (rider state) is read and written under the glide lock,
// one short hold per step. Made by the window manager and kept for its life;
// the scrollbars' closures hold it weakly.

#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/StackChrome/CardView.hpp"
#include "Kestrune/StackChrome/DisplayFollower.hpp"
#include "Kestrune/StackChrome/ScrollbarView.hpp"
#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "Kestrune/StackChrome/StackChromePanel.hpp"
#include "Kestrune/StackChrome/StackScrollZone.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackID.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

class ProcessContext;

class StackBackdropController {
public:
    using Item = StackBackdropItem;

    /// One chrome panel hosted alone in its container Space.
    struct Hosted {
        SpaceId space = 0;
        /// The item's bounds when it was hosted.
        Rect bounds;
        /// Top-left: where the panel itself sits.
        Rect home;
        /// The shown panel's shift from `home`; the Space's transform is the
        /// translation by its negation.
        Point translation;
        bool shown = false;
        friend bool operator==(const Hosted&, const Hosted&) = default;
    };

    /// One stack's chrome.
    struct Entry {
        /// The card panel (always there) and its content.
        std::shared_ptr<StackChromePanel> backdrop;
        std::shared_ptr<CardView> backdropView;
        /// None until the stack first shows a scrollbar.
        std::shared_ptr<StackChromePanel> scrollbar;
        Item item;
        /// Where a ride lands; cleared by every update (none: `item`).
        std::optional<Item> rideTarget;
        std::optional<Hosted> card;
        std::optional<Hosted> bar;
    };

    /// A stack whose chrome follows a glide frame by frame.
    struct Following {
        SpaceId space = 0;
        HostGlide::Span span;
        /// The card origin when following began, and at rest.
        Point start;
        Point target;
        friend bool operator==(const Following&, const Following&) = default;
    };

    /// A diagnostic probe host: a chrome window put in a probe container.
    struct ProbeHost {
        SpaceId space = 0;
        WindowNumber window = 0;
        std::string label;
        /// The window was taken out of its own Desktop.
        bool exclusive = false;
        std::optional<SpaceId> home;
        friend bool operator==(const ProbeHost&, const ProbeHost&) = default;
    };

    /// What is on screen of one stack's chrome.
    struct Shown {
        Rect backdrop;
        std::optional<Rect> track;
        std::optional<Rect> thumb;
        double offset = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    /// One stack's chrome as the window server shows it.
    struct Observed {
        StackID sid;
        /// Where the card should be seen (backdrop ∩ bounds); none when less than a point of it.
        std::optional<Rect> expected;
        /// None: the window server did not report the card's window.
        std::optional<bool> cardOnScreen;
        /// Where the card is drawn; none when it cannot be read.
        std::optional<Rect> drawn;
        /// False without a scrollbar panel; none when not reported.
        std::optional<bool> barOnScreen;
        /// A scrollbar belongs on screen.
        bool overflow = false;

        /// "unreadable", "card-missing", "card-misplaced", "bar-missing",
        /// "bar-extra", or none.
        std::optional<std::string> problem() const;
        /// "stacks: chrome observe sid=… problem=…".
        std::string line() const;
        friend bool operator==(const Observed&, const Observed&) = default;
    };

    /// The panel frame changes of one overview placement and the milliseconds they took.
    struct OverviewCounts {
        int resizes = 0;
        double milliseconds = 0;
        friend bool operator==(const OverviewCounts&, const OverviewCounts&) = default;
    };

    using Riders = std::map<SpaceId, std::vector<HostGlide::Rider>>;
    using ScrollRequest = std::function<void(const StackID&, const std::string&, double)>;

    /// Content beyond the viewport by more than this makes a scroll zone.
    static constexpr double zoneOverflow = 12;
    /// Scroll offsets closer than this count as unchanged.
    static constexpr double movedThreshold = 0.5;

    explicit StackBackdropController(ProcessContext& context);
    ~StackBackdropController();
    StackBackdropController(const StackBackdropController&) = delete;
    StackBackdropController& operator=(const StackBackdropController&) = delete;

    /// An absolute scroll offset asked for by a scrollbar (stack, display UUID, offset).
    ScrollRequest onScrollTo;
    /// A relative scroll asked for by a scrollbar (stack, display UUID, distance).
    ScrollRequest onScrollBy;
    /// The published zones changed; an empty list: there are none.
    std::function<void(const std::vector<StackScrollZone>&)> onZonesChanged;
    /// What covers the stacks may have changed (called by the window events).
    std::function<void()> onCoversStale;

    std::map<StackID, Entry> entries;
    /// The last published zones.
    std::vector<StackScrollZone> zones;
    std::map<StackID, Following> following;
    /// Stacks whose chrome rides the glide of this container.
    std::map<StackID, SpaceId> riding;
    std::unique_ptr<DisplayFollower> follower;
    std::vector<ProbeHost> probeHosts;

    // --- Entries (StackBackdropController.cpp).
    /// Makes the display's chrome match `items`; an empty list clears it.
    void update(const std::vector<Item>& items, const std::string& display);
    /// Nothing, and nothing logged, for a stack without an entry.
    void remove(const StackID& stack);
    /// Restores the probe hosts and removes every stack's chrome.
    void removeAll();
    void restoreProbeHosts();
    /// Recomputes `zones`; `onZonesChanged` only when they changed.
    void publishZones();
    std::optional<Shown> shown(const StackID& stack);
    /// The card panel's window; none without an entry.
    std::optional<WindowNumber> cardWindow(const StackID& stack) const;
    /// Every shown scrollbar by stack id text, in ascending order.
    std::vector<std::pair<std::string, std::shared_ptr<ScrollbarView>>> visibleScrollbars();
    /// Every card and scrollbar panel's window.
    std::set<WindowNumber> chromeWindowNumbers() const;
    /// Makes the follower when there is none and starts it.
    void startFollower();
    /// A scrollbar's requests: dropped once the stack has no entry.
    void scrollTo(const StackID& stack, double offset);
    void scrollBy(const StackID& stack, double distance);
    /// Logs the developer hooks' line for `label` over the shown scrollbars.
    void scrollbarDump(const std::string& label);

    // --- Host probes and stale containers (StackChromeProbes.cpp).
    /// One developer probe command (HostProbeCommand); anything else is one WARN line.
    void hostProbe(const std::string& text);
    /// Probe-hosts every shown card that is not hosted, and its shown scrollbar.
    void hostProbes(std::int32_t backdropLevel, std::int32_t scrollbarLevel, bool exclusive);
    /// Puts the panel in a new probe container at `level`, listed in `probeHosts`
    /// whatever the window server did with the level and the window.
    void probeHost(StackChromePanel& panel, const std::string& label, std::int32_t level, bool exclusive,
                   const Rect& bounds);
    /// Moves every probe container left by `dx` and reads the move back.
    void probeOffset(double dx);
    /// Status lines of every probe container (`all`), or of the one at `space`.
    void probeStatus(SpaceId space, bool all);
    /// Destroys the chrome containers no entry and no probe uses; the Spaces
    /// scanned, none when their list cannot be read.
    std::optional<std::vector<SpaceId>> destroyStaleContainers();
    /// The bundle identifier and ".stack-chrome.": how chrome containers are named.
    static std::string containerPrefix();
    /// The prefix and a new UUID.
    std::string newContainerName();

    // --- Placement (StackChromePlacement.cpp).
    /// Puts one stack's chrome at its item shifted by (dx, dy); nothing without an entry.
    void place(const StackID& stack, bool moved, bool announce, double dx, double dy);
    /// Places `entry` (changed in place) hosted at `item`; false when a hosting step was refused.
    bool placeHosted(Entry& entry, const Item& item, bool moved, bool announce);
    /// A new scrollbar panel whose requests reach this controller for `stack`.
    std::shared_ptr<StackChromePanel> makeScrollbarPanel(const StackID& stack);

    // --- Hosting (StackChromeHosting.cpp).
    /// Hosts the panel alone in a new container so it shows at `frame`
    /// within `display` (the bounds); none when that was refused.
    std::optional<Hosted> hostChrome(StackChromePanel& panel, StackChromeKind kind, const Rect& frame,
                                     const Rect& display);
    /// Takes the panel out of its container and destroys the container; the panel stays open.
    void destroyChromeHost(const Hosted& hosted, StackChromePanel& panel, std::string_view label);

    // --- Riding and following (StackChromeRiding.cpp).
    /// The riders of every stack whose container is about to glide, by
    /// container; a frame-based card whose path meets another display
    /// follows instead and gets none.
    Riders riders(const std::map<SpaceId, HostGlide::Span>& spans);
    /// Where the coming glides land: each listed stack that has an entry on
    /// the item's display takes the item as its ride target (the next
    /// update clears it).
    void aimRides(const std::vector<Item>& items);
    /// One stack's riders, from `from` to `target` (frame-based or hosted).
    std::vector<HostGlide::Rider> frameRiders(const StackID& stack, const Item& target, const Item& from,
                                              const HostGlide::Span& span);
    std::vector<HostGlide::Rider> hostedRiders(const StackID& stack, const Item& target, const Item& from,
                                               const HostGlide::Span& span);
    /// A frame-based panel's rider at `rect` (its full size) while the host stands at `at`.
    HostGlide::Rider frameRider(StackChromePanel& panel, std::string_view label, const Rect& rect, Point at);
    /// Takes the stack out of `riding`, puts its panels where the ride left
    /// them and, with `reshow`, places the chrome at rest.
    void endRide(const StackID& stack, bool reshow, bool releaseRiders);
    /// A hosted record after its ride: hidden when its rider failed, moved where the ride left it.
    void settle(std::optional<Hosted>& hosted, StackChromePanel* panel);
    /// One frame: ends landed rides, places followed chrome along its glide,
    /// and with nothing left pauses the link and publishes the zones.
    void followerTick();

    // --- Observation, status and healing (StackChromeHealth.cpp).
    /// One per entry, in ascending stack id order, from one window-server query.
    std::vector<Observed> observations();
    /// Writes the observation report once the chrome settled, trying again
    /// every 0.05 s at most `retries` times.
    void observe(int retries);
    /// One line per hosted panel and one per stack.
    void chromeStatus();
    /// None while moving or unreadable; else the problems found ("<sid>:<problem>"),
    /// after building the chrome again when there were any.
    std::optional<std::vector<std::string>> heal(const std::string& trigger);
    /// Removes every stack's chrome and builds it again from the entries' items.
    void recard();

    // --- Under the zoom overview's camera (StackChromeOverview.cpp).
    /// Scales and moves the hosted chrome of `items` (board coordinates) with
    /// the camera, clips and fades the scrollbars by `unfold`, hosting a
    /// frozen scrollbar on demand; stacks whose card is not hosted are skipped.
    OverviewCounts placeForOverview(const std::vector<Item>& items, double unfold, const ZoomOverview::Camera& camera,
                                    const Rect& visible);

    // --- What covers the stacks (StackCovers.cpp).
    /// The on-screen windows that lie over stacks, global top-left, in the
    /// window server's order; `excluding` never counts. None when the window
    /// list cannot be read.
    std::optional<std::vector<Rect>> stackCovers(const std::set<WindowNumber>& excluding);

    ProcessContext& context() const { return context_; }

private:
    /// A fresh entry for `item`: a new card view in a new card panel, nothing else.
    Entry makeEntry(const Item& item);
    /// Whether the chrome panels are made transient ("chrometransient").
    bool transientChrome() const;
    /// Where the card shows now; none when less than a point of it does.
    std::optional<Rect> cardShown(const Entry& entry);
    /// The hosted card's current origin: its ride's landing when it rides, else home + translation.
    Point hostedOrigin(const StackID& stack, const StackChromePanel& panel, const Hosted& hosted);
    /// Puts the frame-based chrome of a fresh or stored entry; stores it unless dropped.
    void placeByFrame(Entry entry, bool fresh, const Item& shifted, bool moved, bool announce, double dx,
                      double dy);
    /// Drops the panel's window from the glide engine's riders, failed riders and rider origins.
    void releaseFromGlide(WindowNumber window);
    std::weak_ptr<StackBackdropController> weakSelf() const {
        return std::shared_ptr<StackBackdropController>(alive_, const_cast<StackBackdropController*>(this));
    }

    Observed observeEntry(const Entry& entry, const std::map<WindowNumber, bool>& onscreen);
    /// Something follows or rides, or a host glide is under way.
    bool chromeMoving();
    /// Retires the window from every glide under the lock; its new epoch.
    std::int64_t freshEpoch(WindowNumber window);
    /// Makes the scrollbar panel when needed and hands its view the ride's
    /// gutter and the starting item shifted with it; `rideGutter` is set.
    void updateScrollbarForRide(Entry& entry, const Item& from, const Item& target, Rect& rideGutter);
    /// Resizes a hosted panel to `wanted` when the overview's rule asks for
    /// it (the mask, the step, half a point of slack); whether it did.
    bool resizeForOverview(StackChromePanel& panel, Hosted& hosted, Size wanted, OverviewCounts& counts);
    /// The system appearance changed: every view is redrawn.
    void appearanceChanged();

    ProcessContext& context_;
    WorkspaceSubscription appearance_;
    /// The last description of the chrome's panels, kept for its room alone:
    /// each observation reads the answer of its own query.
    std::optional<PlistValue> described_;
    /// Expires with the controller: the scrollbars' closures and the follower's step check it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestrune
