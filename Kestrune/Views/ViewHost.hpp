#pragma once

// Holds one panel's view tree between rebuilds and gives it what a tree of
// plain values cannot keep itself: hover, pointer capture and window drags
// (routed to the innermost node with a handler), menus built when they open,
// animations keyed on a node's value, and change watches that skip the first
// value. All of it is keyed on node ids and read on the clock the host is
// given (the main queue's), so a test's virtual clock drives every animation.
//
// Main thread. A pointer event rebuilds the tree afterwards, since its
// handlers change the model the tree is built from; a move that enters and
// leaves nothing and reaches only moves that keep the tree does not.

#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewPhasePop.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewGroupCache.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrune {

class ViewHost {
public:
    using Build = std::function<ViewNode()>;
    /// A window chip dragged to a point, and dropped at one.
    using DragMoved = std::function<void(std::uint32_t window, Point location)>;

    ViewHost(const TextSystem& text, std::function<double()> now);
    /// Frees what its rebuilds let go of that no render freed yet (see ViewRelease).
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    /// The tree's build function; `width`: the width the panel offers, none for the tree's ideal size.
    void setRoot(Build build, std::optional<double> width = std::nullopt);
    /// Builds and lays out the tree again; starts animations for changed
    /// values and runs the change watches whose value changed.
    void rebuild();

    /// The tree as laid out: a kept subtree out of sight of the scroll view
    /// holding it may be left unplaced (`PlacedNode::deferred`; see
    /// ViewLayout::layout), its children then read through `childrenOf`.
    const PlacedNode& tree() const { return placed_; }
    const ViewPreferences& preferences() const { return preferences_; }
    /// The placed node with this id, also in a subtree left unplaced (placed
    /// then); none when the tree has none.
    const PlacedNode* find(const std::string& id) const;
    /// A node's children; those of a subtree the layout left unplaced are
    /// placed now and kept until the next layout. `holding`: placed only when
    /// the subtree may hold a node of this id, else none.
    const std::vector<PlacedNode>& childrenOf(const PlacedNode& placed, const std::string* holding = nullptr) const;
    /// The scale the node with this id shows now.
    double presentedScale(const std::string& id) const;
    /// The same for a node of the tree as drawn, without looking it up.
    double presentedScale(const ViewNode& node) const;
    /// How far from its frame `node` draws along x now, while its shift eases.
    double presentedShift(const ViewNode& node) const;
    /// An animation is under way: the panel draws again on the next frame.
    bool isAnimating() const;
    /// Draws the tree as it looks now.
    void render(ViewSurface& surface) const;
    /// The same into a context in the tree's points, within its clip (a
    /// panel content host's draw function).
    void draw(cairo_t* cr) const;
    /// The tree's paint record as it shows now, its animations where they are.
    std::vector<ViewPaint> shownRecord() const;
    /// Where the tree as it shows now draws differently from the tree as it
    /// showed at the last call (points, the tree's coordinates), and keeps
    /// it for the next; none: all of it (the first call, another shape of
    /// tree). A panel content host's damage function, asked before each draw.
    std::optional<std::vector<Rect>> takeDamage();

    /// Dispatches one pointer event; a right press answers the menu it opens, if any.
    std::optional<ViewMenu> handle(const PanelPointerEvent& event);
    /// The node whose accessibility identifier is this; none when no node has it.
    const PlacedNode* findAccessible(const std::string& identifier) const;
    /// Runs the named accessibility action of that node, then rebuilds; false
    /// when the node or its action is missing.
    bool performAccessibilityAction(const std::string& identifier, const std::string& action);
    /// Runs the accessibility default action of that node, then rebuilds;
    /// false when the node or its default action is missing.
    bool performAccessibilityDefault(const std::string& identifier);
    /// A scroll event over a horizontal scroll view moves its content (and
    /// rebuilds); true when one took it, so it goes no further.
    bool scroll(const PanelScrollEvent& event);
    /// A scroll view's offset now; 0 for one never scrolled.
    double scrollOffset(const std::string& id) const;
    /// Scrolls the vertical scroll view `scrollView` at once so that the
    /// node `target` it holds stands at its top (as near as the content's
    /// end allows), and rebuilds; false when either is missing.
    bool scrollTo(const std::string& scrollView, const std::string& target);
    /// The wall clock (Unix seconds) timelines read their ticks' times on;
    /// none: the host's clock.
    std::function<double()> wallClock;
    /// When the next tick of a timeline in the tree falls, on the host's
    /// clock; none without one. A panel content host draws again then
    /// (PanelContentHost::setNextTick), nothing being built again.
    std::optional<double> nextTick() const;
    /// The nodes a click at the point reaches, outermost first (what lets
    /// clicks through, is disabled or shows nothing left out).
    std::vector<const PlacedNode*> hitNodes(Point location) const;
    /// Subscribes to a notification for a node's `observes`: the action runs
    /// on the main queue until the handle answered goes. None set: nodes hear nothing.
    std::function<std::shared_ptr<void>(const std::string& name, ViewObservation::Center center, std::function<void()> action)>
        subscribe;
    /// Sets the system pointer, for nodes that carry one.
    std::function<void(CursorKind)> setCursor;
    /// The help text under the point, from the innermost node that has one.
    std::string helpText(Point location) const;

    DragMoved onDragMoved;
    DragMoved onDragEnded;
    /// After each layout whose published frames differ from the last one's
    /// (`initial`: the first layout); answering true builds and lays the tree
    /// out again, at most four passes an update, the rest waiting for the next.
    std::function<bool(const ViewPreferences&, bool initial)> onPreferences;
    /// Cancels the drag under way, if any: its cancel handler runs, not its end
    /// (the panel was hidden or closed).
    void cancelGestures();
    /// A drag gesture holds the pointer.
    bool isDragging() const { return gesture_.has_value(); }
    /// How many times the tree has been built and laid out: an owner draws
    /// again only when this moved.
    std::uint64_t builds() const { return builds_; }
    /// A point of the tree to the screen (bottom-left), for onMove; none: the point itself.
    std::function<Point(Point)> toScreen;
    /// Where the pointer rests, in the tree's points (none: not over it), as
    /// the panel's owner knows it before any move; re-tested after each layout.
    void setPointer(std::optional<Point> location);

private:
    struct PopRun {
        std::int64_t tick = 0;
        /// The scale the run started from, when, and what it animates.
        double from = 1;
        double start = 0;
        bool running = false;
        ViewPhasePop pop;
    };
    double presentedPop(const PopRun& run) const;
    bool popRunning(const PopRun& run) const;
    /// Tells the layout-tracking hover nodes whether the pointer rests on them.
    void retestHover(std::vector<std::function<void()>>& calls);
    struct ScaleAnimation {
        double from = 1;
        double to = 1;
        double start = 0;
        ViewAnimation timing;
    };
    /// Distance a press moves before it becomes a drag.
    static constexpr double dragThreshold = 3;

    double presented(const ScaleAnimation& animation) const;
    std::vector<const PlacedNode*> pathAt(Point location) const;
    /// False when the move told nothing that may change the tree.
    bool updateHover(std::optional<Point> location);
    /// `keptRoot`: the kept subtree the node lies in, if any.
    /// `seen`: the ids met, held by the tree; `keptIds`: where the ids of the
    /// kept subtree being walked are gathered too.
    void noteNode(const PlacedNode& placed, std::vector<std::string_view>& seen,
                  std::vector<std::function<void()>>& fired, const ViewNode* keptRoot = nullptr,
                  std::vector<std::string_view>* keptIds = nullptr);

    const TextSystem& text_;
    std::function<double()> now_;
    Build build_;
    std::optional<double> width_;
    std::unique_ptr<ViewNode> root_;
    PlacedNode placed_;
    /// Kept subtrees' sizes between layouts.
    ViewLayout::Retained retained_;
    /// The subtrees left unplaced that a reader had placed since the last layout, by the node standing for each.
    mutable std::unordered_map<const PlacedNode*, PlacedNode> placedLater_;
    /// The last layout left a subtree unplaced.
    bool anyDeferred_ = false;
    const std::vector<PlacedNode> noChildren_;
    /// Whether a subtree left unplaced may hold a node of this id (its noted ids tell).
    bool deferredHolds(const PlacedNode& deferred, const std::string& id) const;
    /// The node of this id in `placed`'s subtree, placing what was left unplaced only where it holds the id.
    const PlacedNode* findIn(const PlacedNode& placed, const std::string& id) const;
    std::uint64_t builds_ = 0;
    ViewPreferences preferences_;
    /// The record at the last takeDamage.
    std::optional<std::vector<ViewPaint>> drawnRecord_;
    std::vector<ViewPaint> spareRecord_;
    /// Translucent subtrees' pictures, for redraws of a part.
    std::unique_ptr<ViewGroupCache> groups_ = std::make_unique<ViewGroupCache>();
    /// The threads a large surface's render is drawn by in bands, made at the first such render.
    mutable std::unique_ptr<ViewRenderBands> bands_;
    ViewPresented presenters() const;
    std::map<std::string, ScaleAnimation> scales_;
    std::map<std::string, ScaleAnimation> shifts_;
    /// Animated x offsets, by id: nodes with an offset animation.
    std::map<std::string, ScaleAnimation> offsets_;
    /// The disappear handler each node in the tree carries, by id.
    std::map<std::string, std::function<void()>> disappearing_;
    /// What each node in the tree hears ((centre, name) -> action), and its subscriptions, by id.
    using Observed = std::pair<ViewObservation::Center, std::string>;
    std::map<std::string, std::map<Observed, std::function<void()>>> observed_;
    std::map<std::string, std::map<Observed, std::shared_ptr<void>>> subscriptions_;
    void subscribeObserved();
    /// Subscriptions hold this weakly: one heard after the host is gone does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    /// Shapes and opacity easing to new values, by id: nodes with a style
    /// animation or a transition.
    struct StyleAnimation {
        ViewStyle from;
        ViewStyle to;
        double start = 0;
        ViewAnimation timing;
    };
    std::map<std::string, StyleAnimation> styles_;
    ViewStyle presentedStyle(const StyleAnimation& animation) const;
    std::optional<ViewStyle> styleOf(const ViewNode& node) const;
    std::map<std::string, PopRun> pops_;
    /// The nodes of the tree as built last whose scale, shift, style or pop
    /// was easing then: every other node shows its own values, found
    /// without a look-up by id.
    std::unordered_set<const ViewNode*> moving_;
    /// The kept subtrees that hold a moving node.
    std::unordered_set<const ViewNode*> liveKept_;
    /// Notes `node` as moving when an animation of its id is under way
    /// (`scaleEases`: its scale's, already looked up).
    void noteMoving(const ViewNode& node, const ViewNode* keptRoot, bool scaleEases);
    /// A kept subtree as the last pass noted it: its ids (held by the
    /// subtree it keeps alive). One handed in again that held no moving node
    /// then has nothing new to note (the same nodes show the same values),
    /// so only its ids are taken, its nodes not visited.
    struct KeptNote {
        std::shared_ptr<const ViewNode> subtree;
        std::vector<std::string_view> ids;
    };
    std::unordered_map<const ViewNode*, KeptNote> notedKept_;
    /// The last pass's notes and moving kept subtrees, while a pass notes its tree.
    std::unordered_map<const ViewNode*, KeptNote> lastNotedKept_;
    std::unordered_set<const ViewNode*> lastLiveKept_;
    /// Horizontal scroll views' offsets, by id.
    std::map<std::string, double> scrollOffsets_;
    /// Scroll views easing to an offset a request asked for, by id; the
    /// last serial each one's request carried.
    std::map<std::string, ScaleAnimation> scrollEases_;
    std::map<std::string, std::uint64_t> scrollSerials_;
    /// Scroll views whose request is new this pass.
    std::vector<std::string> scrollRequested_;
    /// Sets the offsets the new requests ask for; true when one moved.
    bool applyScrollRequests();
    /// The eased offsets as they show now; true while one still moves.
    bool stepScrollEases();
    /// Content transforms of nodes with a transform animation, by id: the
    /// one last shown easing to the one the node asks for.
    struct TransformEase {
        ViewScaleOffset from;
        ViewScaleOffset to;
        double start = 0;
        ViewAnimation timing;
        /// The nodes as built show `to`.
        bool settled = true;
    };
    std::map<std::string, TransformEase> transforms_;
    ViewScaleOffset presentedTransform(const TransformEase& ease) const;
    bool transformEasing(const TransformEase& ease) const;
    /// Sets the transforms of the tree's eased nodes to what shows now;
    /// `retarget`: the tree is new, its transforms are the targets.
    void applyTransformEases(ViewNode& node, bool retarget);
    /// Where each timeline in the tree started: the host's clock and the wall clock then.
    struct TimelineStart {
        double now = 0;
        double wall = 0;
        double period = 0;
    };
    std::map<std::string, TimelineStart> timelines_;
    /// The opacity a timeline node shows now (1 for one without a timeline).
    double timelineOpacity(const ViewNode& node) const;
    std::optional<Point> pointer_;
    /// What each layout-tracking hover node was told last, and its frame at
    /// the last layout: one entry a node, found once a layout.
    struct TrackedHover {
        std::optional<Rect> frame;
        std::optional<bool> inside;
    };
    std::map<std::string, TrackedHover> tracked_;
    std::map<std::string, std::map<std::string, std::string>> watched_;
    std::set<std::string> hovered_;
    /// The node that took the last left press, and where.
    std::optional<std::string> captured_;
    /// The node told it is pressed, until it is told the press ended.
    std::optional<std::string> pressed_;
    /// Tells the pressed node, if any, that its press ended.
    void endPress();
    Point pressedAt_;
    std::int64_t pressClicks_ = 0;
    std::optional<std::uint32_t> pressedWindow_;
    bool dragging_ = false;
    /// The drag gesture a press armed: its node, where it was pressed (in the
    /// gesture's space), the node's origin then, and whether it has changed yet.
    struct Gesture {
        std::string id;
        Point start;
        Point origin;
        bool started = false;
    };
    std::optional<Gesture> gesture_;
    /// The armed drag's cancel handler as of the last update, for a node gone since.
    std::function<void()> cancelHandler_;
    /// The ids in the tree after the last update, sorted, for onAppear.
    std::vector<std::string> present_;
    /// What a pass notes in tree order: the ids of nodes built anew (held by
    /// the tree) and the kept subtrees met; the last pass's, to tell a tree
    /// that holds the same ids as present_ without sorting them again.
    std::vector<std::string_view> freshIds_;
    std::vector<const ViewNode*> keptOrder_;
    std::vector<std::string> lastFreshIds_;
    std::vector<const ViewNode*> lastKeptOrder_;
    bool isPresent(std::string_view id) const;
    std::optional<ViewPreferences> lastPreferences_;
    ViewDragValue dragValue(const Gesture& gesture, Point location) const;
    /// The origin of the space a drag on `path` at `at` measures in.
    Point dragOrigin(const std::vector<const PlacedNode*>& path,
                     std::vector<const PlacedNode*>::const_reverse_iterator at) const;
    /// Tells every node under the point that a context menu opens there.
    void reportMenuOpen(Point location);
    /// Builds and lays out once; the change watches and appearances it fires are added to `fired`.
    void pass(std::vector<std::function<void()>>& fired);
};

}  // namespace kestrune
