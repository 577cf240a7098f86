/*
 * Holds a tree of views between events: builds it, lays it out, draws it, and sends pointer, wheel
 * and accessibility input to the handlers its nodes carry. A pass replaces the tree, so what must
 * outlast it (running animations, scroll offsets, hover, the press) is kept by node id and dropped
 * when the id leaves the tree. Input changes that state or runs handlers, then `rebuild` makes one
 * or more passes and runs the callbacks they collected last. Drawing asks for the values shown at
 * the clock's present time, so most animations advance without a new build; an eased scroll needs
 * one for each frame.
 */
#include "Kestrune/Views/ViewHost.hpp"

#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRelease.hpp"
#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrune {

namespace {

/// A drag's cancel handler followed by its reset; empty when it has neither.
std::function<void()> dragCancel(const ViewDrag& drag) {
    if (!drag.onCancelled && !drag.onReset) return nullptr;
    // The handlers are copied into the closure because it may run after the node that carried them
    // has left the tree.
    return [cancel = drag.onCancelled, reset = drag.onReset] {
        if (cancel) cancel();
        if (reset) reset();
    };
}

/// Forgets the entries whose ids are not in `seen` (sorted, as the map is), in one walk of both.
template <typename Map>
void keepSeen(Map& map, const std::vector<std::string_view>& seen) {
    // Both sides must be in the same order. With keys a and c, and b and c seen: b is already past
    // a, so a is erased; then b is skipped, c matches and is kept.
    auto id = seen.begin();
    for (auto it = map.begin(); it != map.end();) {
        const std::string_view key = it->first;
        while (id != seen.end() && *id < key) ++id;
        if (id != seen.end() && *id == key) ++it;
        else it = map.erase(it);
    }
}

// Looks only at children already placed. A tree with deferred subtrees is searched by
// ViewHost::findIn instead, which places them as needed.
const PlacedNode* findPlaced(const PlacedNode& placed, const std::string& id) {
    if (placed.node && placed.node->id == id) return &placed;
    for (const auto& child : placed.children)
        if (const auto* found = findPlaced(child, id)) return found;
    return nullptr;
}

// `clicks`: a node that lets clicks through takes none, nor do its children.
void applyScrollOffsets(ViewNode& node, const std::map<std::string, double>& offsets) {
    // A kept subtree is carried over between builds and is not altered here, so offsets reach only
    // nodes built anew.
    if (node.kept) return;
    if (node.scrollsHorizontally || node.scrollsVertically)
        if (const auto found = offsets.find(node.id); found != offsets.end()) {
            // A node that scrolls both ways has its one offset taken as vertical, the same choice
            // `scroll` makes.
            if (node.scrollsVertically) node.contentOffsetY = found->second;
            else node.contentOffsetX = found->second;
        }
    for (auto& child : node.children) applyScrollOffsets(child, offsets);
}

bool insideHitShape(const PlacedNode& placed, Point p) {
    const auto& shape = placed.node->hitShape;
    if (!shape) return true;
    const Rect& frame = placed.frame;
    // In a frame 60 by 40 the circle has a radius of 20, so a point 25 to the right of the centre
    // misses it; the capsule uses the same 20 as its corner radius, spans the whole width, and is
    // hit there. A node without a shape, or with one not listed, takes its whole frame.
    switch (*shape) {
        case ShapeKind::circle: {
            const double radius = std::min(frame.width(), frame.height()) / 2;
            return std::hypot(p.x - frame.midX(), p.y - frame.midY()) <= radius;
        }
        case ShapeKind::capsule: {
            const double radius = std::min(frame.width(), frame.height()) / 2;
            return roundedRectContains(frame, {radius, radius, radius, radius}, p);
        }
        case ShapeKind::roundedRect: return roundedRectContains(frame, placed.node->hitCornerRadii, p);
    }
    return true;
}

// A point in the untransformed space of a node's children.
Point intoContent(const PlacedNode& placed, Point p) {
    const auto& transform = placed.node->contentTransform;
    // Written as !(scale > 0) so that NaN is caught too; a scale that cannot be divided by leaves
    // the point as it is.
    if (!transform || !(transform->scale > 0) || !std::isfinite(transform->scale)) return p;
    const Point origin = placed.frame.origin;
    // Undoes the offset, then the scale, about the frame's origin. With the origin at x 100, scale
    // 2 and offset 10, a pointer at x 130 is at 100 + (130 - 100 - 10) / 2 = 110 in the content.
    return {origin.x + (p.x - origin.x - transform->offset.x) / transform->scale,
            origin.y + (p.y - origin.y - transform->offset.y) / transform->scale};
}

// Appends one branch, outermost node first, so callers walk it backwards to reach the innermost
// handler. A child is tried only inside its parent's frame: what sticks out of the parent is not
// hit.
void hitPath(const PlacedNode& placed, Point p, std::vector<const PlacedNode*>& path, bool clicks) {
    if (!placed.node || !placed.frame.contains(p)) return;
    // What lets clicks through, shows nothing or is disabled takes none, nor does what it holds.
    if (clicks && (!placed.node->allowsHitTesting || placed.node->disabled || placed.node->opacity <= 0)) return;
    // The hit shape bounds hover as well as clicks.
    if (!insideHitShape(placed, p)) return;
    path.push_back(&placed);
    // A visual-effect node takes the point itself.
    if (placed.node->visualEffect) return;
    const Point inner = intoContent(placed, p);
    // The last child drawn is on top.
    for (auto it = placed.children.rbegin(); it != placed.children.rend(); ++it) {
        // A longer path means this child took the point, so the siblings behind it are not asked.
        const auto before = path.size();
        hitPath(*it, inner, path, clicks);
        if (path.size() != before) return;
    }
    // A transformed layer takes hits only through what it shows.
    if (placed.node->contentTransform) path.pop_back();
}

// Every node under the pointer, whatever lies in front of it; a node's hit
// shape bounds where it and what it holds are hovered.
void hoverPath(const PlacedNode& placed, Point p, std::vector<const PlacedNode*>& path) {
    // Visits every child, so overlapping siblings are all reported, and nodes that are disabled,
    // transparent or let clicks through count as well.
    if (!placed.node || !placed.frame.contains(p) || !insideHitShape(placed, p)) return;
    path.push_back(&placed);
    const Point inner = intoContent(placed, p);
    for (const auto& child : placed.children) hoverPath(child, inner, path);
}

// The nodes a wheel may scroll under the pointer: what shows and takes the
// pointer, with what it holds; a hidden layer stacked above (a kept pane
// behind the one shown) takes no wheel.
void wheelPath(const PlacedNode& placed, Point p, std::vector<const PlacedNode*>& path) {
    if (!placed.node || !placed.frame.contains(p) || !insideHitShape(placed, p)) return;
    // A disabled node is not left out here, unlike in the path of a click: its content can still
    // be scrolled.
    if (!placed.node->allowsHitTesting || placed.node->opacity <= 0) return;
    path.push_back(&placed);
    const Point inner = intoContent(placed, p);
    for (const auto& child : placed.children) wheelPath(child, inner, path);
}

// The fraction of the way a curve has come after `elapsed` seconds (past its
// delay); a spring may overshoot 1.
double curveFraction(const ViewAnimation& timing, double elapsed) {
    // Callers subtract the delay first, so time before the start is negative and shows the
    // starting value.
    if (elapsed <= 0) return 0;
    switch (timing.curve) {
        case ViewAnimation::Curve::linear: return timing.duration <= 0 ? 1 : std::min(1.0, elapsed / timing.duration);
        case ViewAnimation::Curve::easeOut: {
            const double t = timing.duration <= 0 ? 1 : std::min(1.0, elapsed / timing.duration);
            // Cubic, fast at first: half the time is 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way.
            return 1 - (1 - t) * (1 - t) * (1 - t);
        }
        case ViewAnimation::Curve::easeInOut: {
            // The platform's ease-in-out (a Bézier through (0.42, 0) and (0.58, 1)), as smoothstep follows it.
            const double t = timing.duration <= 0 ? 1 : std::min(1.0, elapsed / timing.duration);
            // Slow at both ends: a quarter of the time is 0.0625 * 2.5 = 0.156 of the way, half
            // the time is half the way.
            return t * t * (3 - 2 * t);
        }
        case ViewAnimation::Curve::spring: {
            if (timing.duration <= 0) return 1;
            // For a spring the duration is the period of its undamped swing, not the time it takes
            // to settle; curveLength works that out.
            const double omega = 2 * M_PI / timing.duration;
            const double zeta = std::max(0.0, timing.dampingFraction);
            // Damping of 1 or more takes the critically damped form, which does not overshoot; it
            // also keeps the square root below from a negative number and `damped` from being 0.
            if (zeta >= 1) return 1 - std::exp(-omega * elapsed) * (1 + omega * elapsed);
            const double damped = omega * std::sqrt(1 - zeta * zeta);
            return 1 - std::exp(-zeta * omega * elapsed) *
                           (std::cos(damped * elapsed) + zeta * omega / damped * std::sin(damped * elapsed));
        }
    }
    return 1;
}

// How long a curve runs over a distance of `amplitude`: a spring until it
// stays within 0.001 of its target.
double curveLength(const ViewAnimation& timing, double amplitude) {
    if (timing.curve != ViewAnimation::Curve::spring) return std::max(0.0, timing.duration);
    if (timing.duration <= 0 || amplitude <= 0.001) return 0;
    const double omega = 2 * M_PI / timing.duration;
    const double zeta = std::max(0.0, timing.dampingFraction);
    // An undamped spring does not settle, and the formula below would divide by 0; an hour bounds
    // it.
    if (zeta <= 0) return 3600;
    const double damped = zeta < 1 ? omega * std::sqrt(1 - zeta * zeta) : omega;
    // The height of the envelope that decays around the swing; the length is the time it takes to
    // shrink to 0.001. A spring of 0.5 s with damping 0.5 runs about 1.12 s over a distance of 1
    // and about 1.86 s over 100, so a longer way takes longer.
    const double bound = amplitude * std::sqrt(1 + (zeta * omega / damped) * (zeta * omega / damped));
    return std::max(0.0, std::log(bound / 0.001) / (zeta * omega));
}

}  // namespace

// `now` has to be callable, as it is called unchecked. Its seconds are what delays, durations and
// periods are measured in.
ViewHost::ViewHost(const TextSystem& text, std::function<double()> now) : text_(text), now_(std::move(now)) {}

// Replaces the builder and the width only. State kept by id stays, so a node of the new tree with
// an id of the old one goes on from where that one was.
void ViewHost::setRoot(Build build, std::optional<double> width) {
    build_ = std::move(build);
    width_ = width;
    rebuild();
}

// Walks the placed tree and brings the state kept by id in line with what each node now asks for.
// Callbacks go into `fired` and are not run here, since one of them could rebuild the tree under
// the walk. `keptRoot` is set while the walk is inside a kept subtree, and `keptIds` gathers that
// subtree's ids for its note.
void ViewHost::noteNode(const PlacedNode& placed, std::vector<std::string_view>& seen,
                        std::vector<std::function<void()>>& fired, const ViewNode* keptRoot,
                        std::vector<std::string_view>* keptIds) {
    const ViewNode& node = *placed.node;
    // Only the outermost kept subtree gets a note; one nested in it is walked as part of it.
    if (placed.kept && !keptRoot) {
        keptRoot = &node;
        keptOrder_.push_back(keptRoot);
        // A subtree noted in the last pass in which nothing moved is not walked: its ids come from
        // the note. One in which something moved is walked again, because the pass has emptied the
        // sets of moving nodes and they must be filled anew.
        if (const auto last = lastNotedKept_.find(keptRoot);
            last != lastNotedKept_.end() && !lastLiveKept_.contains(keptRoot)) {
            seen.insert(seen.end(), last->second.ids.begin(), last->second.ids.end());
            notedKept_.insert(*last);
            return;
        }
        KeptNote note{placed.kept, {}};
        noteNode(placed, seen, fired, keptRoot, &note.ids);
        notedKept_.insert_or_assign(keptRoot, std::move(note));
        return;
    }
    if (!node.id.empty()) {
        if (keptIds) keptIds->push_back(node.id);
        if (!keptRoot) freshIds_.push_back(node.id);
        seen.push_back(node.id);
        auto found = scales_.find(node.id);
        if (found == scales_.end()) {
            // A node with a transition that comes into a tree already shown grows in.
            if (node.transition && !present_.empty() && node.transition->animation.duration > 0)
                found = scales_.emplace(node.id, ScaleAnimation{node.scale * node.transition->fromScale, node.scale, now_(),
                                                                node.transition->animation})
                            .first;
            else
                found = scales_.emplace(node.id, ScaleAnimation{node.scale, node.scale, now_(), {}}).first;
        } else if (found->second.to != node.scale) {
            auto& animation = found->second;
            // Starts from the value on show, so a change of target half way does not jump: on a
            // linear curve from 1 to 1.2, half way shows 1.1, and a return to 1 starts there.
            const double from = presented(animation);
            if (node.scaleAnimation && node.scaleAnimation->duration > 0)
                animation = {from, node.scale, now_(), *node.scaleAnimation};
            else
                animation = {node.scale, node.scale, now_(), {}};
        }
        if (node.styleAnimation || node.transition) {
            const ViewStyle target{node.backgrounds, node.overlays, node.opacity};
            const auto style = styles_.find(node.id);
            if (style == styles_.end()) {
                ViewStyle from = target;
                const bool grows = node.transition && !present_.empty() && node.transition->animation.duration > 0;
                // A node that grows in also fades in from nothing; in the first tree shown it has
                // its full opacity at once.
                if (grows) from.opacity = 0;
                styles_[node.id] = {from, target, now_(), grows ? node.transition->animation : ViewAnimation{}};
            } else if (!(style->second.to == target)) {
                const bool eases = node.styleAnimation && node.styleAnimation->duration > 0;
                style->second = {eases ? presentedStyle(style->second) : target, target, now_(),
                                 eases ? *node.styleAnimation : ViewAnimation{}};
            }
        }
        // Shifts are kept only for nodes that have moved, so a board of still tiles keeps none.
        if (const auto shift = shifts_.find(node.id); shift != shifts_.end() ? shift->second.to != node.shiftX
                                                                                : node.shiftX != 0) {
            // A node whose shift was 0 until now has no entry, so it starts from 0.
            const double from = shift != shifts_.end() ? presented(shift->second) : 0;
            if (node.shiftAnimation && node.shiftAnimation->duration > 0)
                shifts_[node.id] = {from, node.shiftX, now_(), *node.shiftAnimation};
            else
                shifts_[node.id] = {node.shiftX, node.shiftX, now_(), {}};
        }
        // An animated x offset eases from where it shows; the first value shows at once.
        if (node.offsetAnimation) {
            const auto offset = offsets_.find(node.id);
            if (offset == offsets_.end())
                offsets_[node.id] = {node.offsetX, node.offsetX, now_(), {}};
            else if (offset->second.to != node.offsetX)
                offset->second = node.offsetAnimation->duration > 0
                                     ? ScaleAnimation{presented(offset->second), node.offsetX, now_(), *node.offsetAnimation}
                                     : ScaleAnimation{node.offsetX, node.offsetX, now_(), {}};
        } else if (!offsets_.empty()) {
            // No animation any more: the offset shows as it is.
            offsets_.erase(node.id);
        }
        // A node's first transform shows at once; a later one eases from what
        // shows when the node asks for it then (applyTransformEases).
        if (node.contentTransform)
            transforms_.try_emplace(node.id, TransformEase{*node.contentTransform, *node.contentTransform, now_(),
                                                           ViewAnimation{ViewAnimation::Curve::linear, 0}});
        // Copied now, since the node is gone by the time it is told. What runs is the handler of
        // the last build that was walked.
        if (node.onDisappear) disappearing_[node.id] = node.onDisappear;
        if (!node.observes.empty()) {
            auto& heard = observed_[node.id];
            // The key is the centre and the name, so of two observations of the same pair on one
            // node the later one's action is kept.
            for (const auto& observation : node.observes) heard[{observation.center, observation.name}] = observation.action;
        }
        if (node.phasePop) {
            const auto pop = pops_.find(node.id);
            if (pop == pops_.end()) {
                // The first tick seen is only recorded, so a node does not pop as it appears; a
                // later change of the tick starts the run.
                pops_[node.id] = PopRun{node.phasePop->tick, 1, now_(), false, *node.phasePop};
            } else if (pop->second.tick != node.phasePop->tick) {
                const double from = presentedPop(pop->second);
                // A new tick during a run starts from the scale on show instead of going back to 1
                // first.
                pop->second = PopRun{node.phasePop->tick, from, now_(), true, *node.phasePop};
            } else {
                // The same tick goes on with its run, but `active` is kept current, as it decides
                // the scale the run heads for.
                pop->second.pop.active = node.phasePop->active;
            }
        }
        if (node.timeline) {
            const auto [start, fresh] = timelines_.try_emplace(node.id);
            // The start is set once and survives later builds, so a rebuild does not shift the
            // ticks; only the period follows the node. Both clocks are read together: one counts
            // the ticks, the other gives the time passed to the look.
            if (fresh) start->second = {now_(), wallClock ? wallClock() : now_(), 0};
            start->second.period = node.timeline->period;
        } else if (!timelines_.empty()) {
            // A look that stops ticking shows as it is at once.
            timelines_.erase(node.id);
        }
        if (node.scrollRequest && node.scrollsVertically) {
            const auto [serial, fresh] = scrollSerials_.try_emplace(node.id, node.scrollRequest->serial);
            // A request is carried out once for each serial. Without this check each rebuild would
            // pull the view back to the target after the user had scrolled away.
            if (fresh || serial->second != node.scrollRequest->serial) {
                serial->second = node.scrollRequest->serial;
                scrollRequested_.push_back(node.id);
            }
        }
        // Has to come after the entries above are up to date, since it reads them to tell whether
        // the node moves.
        noteMoving(node, keptRoot, found->second.from != found->second.to);
        // isPresent still answers for the pass before, which is how a newcomer is told from a node
        // that was there already.
        if (node.onAppear && !isPresent(node.id)) fired.push_back(node.onAppear);
        if (!node.watches.empty()) {
            auto& values = watched_[node.id];
            for (const auto& watch : node.watches) {
                const auto old = values.find(watch.key);
                // The first value of a watch is only stored; the action is collected when a later
                // value differs from it.
                if (old != values.end() && old->second != watch.value && watch.action) fired.push_back(watch.action);
                values[watch.key] = watch.value;
            }
        }
    }
    // What was left unplaced and is not known from a note is placed to be noted.
    for (const auto& child : childrenOf(placed)) noteNode(child, seen, fired, keptRoot, keptIds);
}

// Marks a node as moving while its entries start and end at different values, even after their
// time is up; such a node then simply shows its target. An unmarked node is drawn as it was built,
// so an easing left out here would not be seen. A mark inside a kept subtree also makes that
// subtree live: it is walked again next pass and not drawn as still.
void ViewHost::noteMoving(const ViewNode& node, const ViewNode* keptRoot, bool scaleEases) {
    // Most of these are empty or small: an empty one is not searched.
    const auto eases = [](const auto& map, const std::string& id) {
        if (map.empty()) return false;
        const auto found = map.find(id);
        return found != map.end() && !(found->second.from == found->second.to);
    };
    const auto popRuns = [&] {
        if (pops_.empty()) return false;
        const auto pop = pops_.find(node.id);
        return pop != pops_.end() && pop->second.running;
    };
    if (scaleEases || eases(shifts_, node.id) || eases(offsets_, node.id) || eases(styles_, node.id) || popRuns() ||
        (node.timeline && timelines_.contains(node.id))) {
        moving_.insert(&node);
        if (keptRoot) liveKept_.insert(keptRoot);
    }
}

// Trees that earlier passes handed over for a later release are let go here, as no further pass of
// this host will do it.
ViewHost::~ViewHost() { ViewRelease::now(); }

// Passes come first and callbacks last, so that a callback finds the settled tree. `fired` belongs
// to this call, so a callback may rebuild again without disturbing it.
void ViewHost::rebuild() {
    if (!build_) return;
    std::vector<std::function<void()>> fired;
    pass(fired);
    // Frames published upwards may change what the tree shows: build again
    // until they settle, a few passes at most.
    for (int passes = 1; onPreferences && passes <= 4; ++passes) {
        const bool initial = !lastPreferences_;
        if (!initial && *lastPreferences_ == preferences_) break;
        lastPreferences_ = preferences_;
        // Another pass is made only when the handler asks for it by returning true. A tree that
        // does not settle gets four passes in all, one before the loop and three in it; the fourth
        // answer is not acted on.
        if (!onPreferences(preferences_, initial) || passes == 4) break;
        pass(fired);
    }
    // A scroll view asked to show a node of it scrolls, and is laid out again.
    if (!scrollRequested_.empty() && applyScrollRequests()) pass(fired);
    // A drag whose node left the tree is cancelled; what its cancel put back
    // to rest shows at once.
    if (gesture_ && !find(gesture_->id)) {
        // Read before cancelGestures, which clears both the gesture and the handler.
        const bool ran = gesture_->started && cancelHandler_;
        cancelGestures();
        if (ran) pass(fired);
    }
    for (const auto& action : fired) action();
}

void ViewHost::endPress() {
    // Taken out first, so that a release handler that leads back here finds nothing pressed and
    // the release is told once.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed) return;
    if (const auto* placed = find(*pressed); placed && placed->node->onPressChange) {
        // A copy, since the handler may rebuild the tree that holds it.
        auto release = placed->node->onPressChange;
        release(false);
    }
}

void ViewHost::cancelGestures() {
    endPress();
    const auto gesture = std::exchange(gesture_, std::nullopt);
    // A drag that was armed but had not started told nobody that it began, so there is nobody to
    // tell that it was cancelled.
    if (!gesture || !gesture->started) return;
    // While the node is in the tree its present handlers run; once it is gone, the ones remembered
    // from the last pass that had it do.
    if (const auto* placed = find(gesture->id); placed && placed->node->drag && (placed->node->drag->onCancelled || placed->node->drag->onReset)) {
        auto cancel = dragCancel(*placed->node->drag);
        cancel();
    } else if (cancelHandler_) {
        auto cancel = std::exchange(cancelHandler_, nullptr);
        cancel();
    }
    cancelHandler_ = nullptr;
}

// Builds one tree and replaces the last with it. Scroll offsets and transforms are written into
// the nodes before the layout reads them; state is noted from the placed result, and state of ids
// not seen is then dropped. Pointers to nodes or placed nodes from before the call must not be
// used after it.
void ViewHost::pass(std::vector<std::function<void()>>& fired) {
    ++builds_;
    // What the last rebuild let go of and no render freed.
    ViewRelease::now();
    // On the heap, so that the nodes keep their addresses when `root` moves into `root_`: the
    // placed tree points at them.
    auto root = std::make_unique<ViewNode>(build_());
    // Before the offsets are applied, so that this build shows an eased scroll where it stands
    // now.
    if (!scrollEases_.empty()) stepScrollEases();
    if (!scrollOffsets_.empty()) applyScrollOffsets(*root, scrollOffsets_);
    if (!transforms_.empty()) applyTransformEases(*root, true);
    // Keyed by the address of a placed node, so its entries mean nothing once the layout is
    // replaced.
    placedLater_.clear();
    // The last tree goes back to the layout, which takes from it what it places as before.
    retained_.handBack(std::move(placed_));
    placed_ = ViewLayout::layout(*root, width_, text_, retained_);
    anyDeferred_ = retained_.unplaced() > 0;
    // Only after the layout: the placed tree handed back above still points into these nodes.
    if (root_) ViewRelease::later(std::shared_ptr<const ViewNode>(std::move(root_)));
    root_ = std::move(root);
    preferences_ = ViewLayout::preferences(placed_);
    std::vector<std::string_view> seen;
    seen.reserve(present_.size());
    moving_.clear();
    lastLiveKept_ = std::exchange(liveKept_, {});
    lastNotedKept_ = std::exchange(notedKept_, {});
    freshIds_.clear();
    keptOrder_.clear();
    noteNode(placed_, seen, fired);
    // The same kept subtrees as the last pass (theirs are alive until its
    // notes go, so no other subtree has the address of one) and the same ids
    // built anew: the same ids, which present_ holds sorted already.
    // A subtree built again in place of one kept (a card at a new size)
    // holds the ids the one before did, the usual case: they are compared,
    // not sorted again.
    const auto sameKeptIds = [this] {
        // The outermost kept subtrees are compared in tree order, by address first and by their
        // noted ids only where the address differs.
        if (keptOrder_.size() != lastKeptOrder_.size()) return false;
        for (std::size_t i = 0; i < keptOrder_.size(); ++i) {
            if (keptOrder_[i] == lastKeptOrder_[i]) continue;
            const auto now = notedKept_.find(keptOrder_[i]);
            const auto before = lastNotedKept_.find(lastKeptOrder_[i]);
            if (now == notedKept_.end() || before == lastNotedKept_.end() || now->second.ids != before->second.ids)
                return false;
        }
        return true;
    };
    const bool sameIds = !present_.empty() &&
                         std::equal(freshIds_.begin(), freshIds_.end(), lastFreshIds_.begin(), lastFreshIds_.end()) &&
                         sameKeptIds();
    lastNotedKept_.clear();
    lastLiveKept_.clear();
    std::swap(keptOrder_, lastKeptOrder_);
    if (sameIds) {
        seen.assign(present_.begin(), present_.end());
    } else {
        lastFreshIds_.assign(freshIds_.begin(), freshIds_.end());
        // The walks and binary searches below need `seen` sorted, and an id used twice counted
        // once.
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    }
    freshIds_.clear();
    // State of nodes that left the tree goes with them: one that comes back starts anew.
    keepSeen(scales_, seen);
    keepSeen(shifts_, seen);
    keepSeen(offsets_, seen);
    keepSeen(transforms_, seen);
    // A node that left the tree is told so after the update, and what it heard goes.
    for (auto it = disappearing_.begin(); it != disappearing_.end();) {
        if (std::binary_search(seen.begin(), seen.end(), std::string_view(it->first))) {
            ++it;
            continue;
        }
        fired.push_back(std::move(it->second));
        it = disappearing_.erase(it);
    }
    keepSeen(observed_, seen);
    keepSeen(subscriptions_, seen);
    // After both maps are pruned, so that a node that has left is not subscribed again.
    subscribeObserved();
    keepSeen(styles_, seen);
    keepSeen(watched_, seen);
    keepSeen(pops_, seen);
    keepSeen(scrollOffsets_, seen);
    keepSeen(scrollEases_, seen);
    keepSeen(scrollSerials_, seen);
    keepSeen(timelines_, seen);
    keepSeen(tracked_, seen);
    groups_->keepOnly(seen);
    // The same ids as before, the usual case, are not copied again.
    if (!sameIds && !std::equal(present_.begin(), present_.end(), seen.begin(), seen.end()))
        present_.assign(seen.begin(), seen.end());
    // Follows each build, so that if the node leaves the tree later, the handlers it last carried
    // are the ones that run.
    if (gesture_)
        if (const auto* placed = find(gesture_->id); placed && placed->node->drag)
            cancelHandler_ = dragCancel(*placed->node->drag);
    retestHover(fired);
}

// The origin is fixed at the press, so the values do not jump when the node moves during the drag.
// With the origin at (100, 40), a press at (110, 50) and the pointer now at (125, 50), the
// location is (25, 10) and the translation (15, 0).
ViewDragValue ViewHost::dragValue(const Gesture& gesture, Point location) const {
    const Point at{location.x - gesture.origin.x, location.y - gesture.origin.y};
    return {gesture.start, at, {at.x - gesture.start.x, at.y - gesture.start.y}};
}

void ViewHost::setPointer(std::optional<Point> location) {
    pointer_ = location;
    // Collected first and run after the walk, since a handler may rebuild the tree being walked.
    std::vector<std::function<void()>> calls;
    retestHover(calls);
    for (const auto& call : calls) call();
}

namespace {

void collectTracked(const PlacedNode& placed, std::vector<const PlacedNode*>& out) {
    if (placed.node && placed.node->hoverTracksLayout && placed.node->onHover && !placed.node->id.empty())
        out.push_back(&placed);
    for (const auto& child : placed.children) collectTracked(child, out);
}

}  // namespace

// As a tracking area rebuilt with the layout: a node whose frame changed
// forgets that the pointer entered it, so the next move enters it again.
void ViewHost::retestHover(std::vector<std::function<void()>>& calls) {
    std::vector<const PlacedNode*> tracked;
    collectTracked(placed_, tracked);
    for (const PlacedNode* placed : tracked) {
        const std::string& id = placed->node->id;
        TrackedHover& known = tracked_[id];
        if (known.frame && !(*known.frame == placed->frame)) hovered_.erase(id);
        known.frame = placed->frame;
        const bool inside = pointer_ && placed->frame.contains(*pointer_);
        // `inside` is unset for a node not tracked before and then equals neither value, so its
        // first layout tells it where the pointer is, even when that is outside.
        if (known.inside == inside) continue;
        known.inside = inside;
        calls.push_back([f = placed->node->onHover, inside] { f(inside); });
    }
}

// A pop has two legs: from the starting scale to the target, then back to 1. From 1 to 1.2 in a
// linear 0.1 s and back in a linear 0.2 s, it shows 1.1 at 0.05 s, 1.2 at 0.1 s, 1.1 at 0.2 s and
// 1 from 0.3 s on. When it is not active the target is 1.
double ViewHost::presentedPop(const PopRun& run) const {
    if (!run.running) return 1;
    const double target = run.pop.active ? run.pop.popScale : 1;
    const double t = now_() - run.start - std::max(0.0, run.pop.into.delay);
    if (t < 0) return run.from;
    const double into = curveLength(run.pop.into, std::abs(target - run.from));
    if (t < into) return run.from + (target - run.from) * curveFraction(run.pop.into, t);
    const double back = t - into;
    if (back < run.pop.back.duration) return target + (1 - target) * curveFraction(run.pop.back, back);
    return 1;
}

// `running` says only that a pop was started; whether it has ended is read from the clock. The end
// is worked out from the same legs as in presentedPop, so the two must change together.
bool ViewHost::popRunning(const PopRun& run) const {
    if (!run.running) return false;
    const double target = run.pop.active ? run.pop.popScale : 1;
    const double end = run.start + std::max(0.0, run.pop.into.delay) +
                       curveLength(run.pop.into, std::abs(target - run.from)) + std::max(0.0, run.pop.back.duration);
    return now_() < end;
}

// The result points into the present layout or the subtrees placed for it, and the next pass
// replaces both. Callers copy a handler out of it before running one that may rebuild.
const PlacedNode* ViewHost::find(const std::string& id) const {
    if (!anyDeferred_ || id.empty()) return findPlaced(placed_, id);
    // The ids noted are the whole tree's: one it does not hold places nothing.
    if (!isPresent(id)) return nullptr;
    return findIn(placed_, id);
}

const PlacedNode* ViewHost::findIn(const PlacedNode& placed, const std::string& id) const {
    if (placed.node && placed.node->id == id) return &placed;
    // Passing the id lets childrenOf leave a deferred subtree unplaced when its note shows that
    // the id is not in it.
    for (const auto& child : childrenOf(placed, &id))
        if (const auto* found = findIn(child, id)) return found;
    return nullptr;
}

// The children of a node, placing a deferred subtree the first time it is asked for and keeping
// the result until the next pass. With `holding`, a subtree known not to hold that id gives an
// empty list instead.
const std::vector<PlacedNode>& ViewHost::childrenOf(const PlacedNode& placed, const std::string* holding) const {
    if (!placed.deferred) return placed.children;
    if (holding && !deferredHolds(placed, *holding)) return noChildren_;
    const auto [later, fresh] = placedLater_.try_emplace(&placed);
    if (fresh) later->second = ViewLayout::placeDeferred(placed, text_);
    return later->second.children;
}

bool ViewHost::deferredHolds(const PlacedNode& deferred, const std::string& id) const {
    const auto note = notedKept_.find(deferred.node);
    // One noted within a larger kept subtree has no note of its own: it is looked through.
    if (note == notedKept_.end()) return true;
    // Searched from end to end because a note's ids are in tree order, not sorted.
    return std::find(note->second.ids.begin(), note->second.ids.end(), std::string_view(id)) != note->second.ids.end();
}

bool ViewHost::isPresent(std::string_view id) const {
    return std::binary_search(present_.begin(), present_.end(), id,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

// The value between the two ends at this moment. From 1 to 2 in a linear 0.2 s after a delay of
// 0.1 s, it shows 1 until the delay is over and 1.5 at 0.2 s. The end is set by curveLength, as a
// spring goes on past its duration.
double ViewHost::presented(const ScaleAnimation& animation) const {
    if (animation.from == animation.to || animation.timing.duration <= 0) return animation.to;
    const double elapsed = now_() - animation.start - std::max(0.0, animation.timing.delay);
    if (elapsed >= curveLength(animation.timing, std::abs(animation.to - animation.from))) return animation.to;
    return animation.from + (animation.to - animation.from) * curveFraction(animation.timing, elapsed);
}

// The pop multiplies the scale: a node at 0.5 with its pop at 1.2 shows 0.6.
double ViewHost::presentedScale(const std::string& id) const {
    const auto pop = pops_.find(id);
    const double popped = pop != pops_.end() ? presentedPop(pop->second) : 1;
    const auto found = scales_.find(id);
    if (found != scales_.end()) return presented(found->second) * popped;
    const auto* placed = find(id);
    return (placed ? placed->node->scale : 1) * popped;
}

double ViewHost::presentedScale(const ViewNode& node) const {
    // Most draws stop here: a node not marked as moving shows its built scale without a search of
    // the maps.
    if (node.id.empty() || !moving_.contains(&node)) return node.scale;
    const auto pop = pops_.find(node.id);
    const double popped = pop != pops_.end() ? presentedPop(pop->second) : 1;
    const auto found = scales_.find(node.id);
    return (found != scales_.end() ? presented(found->second) : node.scale) * popped;
}

// The distance from where the built shiftX and offsetX put the node, not the whole shift. A node
// built at 40 and easing from 0 is at 20 half way, which makes -20; one at rest makes 0.
double ViewHost::presentedShift(const ViewNode& node) const {
    if (node.id.empty() || !moving_.contains(&node)) return 0;
    const auto found = shifts_.find(node.id);
    const auto offset = offsets_.find(node.id);
    return (found == shifts_.end() ? 0 : presented(found->second) - node.shiftX) +
           (offset == offsets_.end() ? 0 : presented(offset->second) - node.offsetX);
}

void ViewHost::subscribeObserved() {
    if (!subscribe) return;
    for (const auto& [id, names] : observed_) {
        auto& held = subscriptions_[id];
        for (const auto& [observed, action] : names) {
            // One subscription for each pair, however many builds list it. The key holds the
            // centre first, while `subscribe` takes the name first.
            if (held.contains(observed)) continue;
            // The subscription runs the action the node carries at the time it is heard.
            held[observed] = subscribe(observed.second, observed.first, [alive = std::weak_ptr<int>(alive_), this, id = id, observed = observed] {
                // The subscription may be heard after the host is gone. The weak token tells so
                // before any member is touched.
                if (!alive.lock()) return;
                const auto node = observed_.find(id);
                if (node == observed_.end()) return;
                const auto found = node->second.find(observed);
                if (found == node->second.end() || !found->second) return;
                // A copy, since the action may lead to a rebuild that replaces the stored one.
                auto action = found->second;
                action();
            });
        }
    }
}

namespace {

ViewColor mixColour(const ViewColor& a, const ViewColor& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

std::optional<ViewColor> mixColours(const std::optional<ViewColor>& a, const std::optional<ViewColor>& b, double t) {
    if (a && b) return mixColour(*a, *b, t);
    // A colour that comes or goes fades from or to clear.
    if (b) return mixColour(withOpacity(*b, 0), *b, t);
    if (a) return mixColour(*a, withOpacity(*a, 0), t);
    return std::nullopt;
}

/// The target's shapes with their colours part way from the old ones; a
/// different set of shapes shows the target at once.
std::vector<ViewShape> mixShapes(const std::vector<ViewShape>& from, const std::vector<ViewShape>& to, double t) {
    // Shapes are paired by their place in the list. Only fill, stroke and opacity are mixed; the
    // rest, such as the corner radius, is the target's from the first frame.
    if (from.size() != to.size()) return to;
    std::vector<ViewShape> mixed = to;
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (from[i].kind != to[i].kind) return to;
        mixed[i].fill = mixColours(from[i].fill, to[i].fill, t);
        mixed[i].stroke = mixColours(from[i].stroke, to[i].stroke, t);
        mixed[i].opacity = from[i].opacity + (to[i].opacity - from[i].opacity) * t;
    }
    return mixed;
}

}  // namespace

ViewStyle ViewHost::presentedStyle(const StyleAnimation& animation) const {
    if (animation.from == animation.to || animation.timing.duration <= 0) return animation.to;
    const double t = curveFraction(animation.timing, now_() - animation.start - std::max(0.0, animation.timing.delay));
    // Where a spring overshoots, the target is shown, so colours and opacity do not go past what
    // was asked for.
    if (t >= 1) return animation.to;
    return {mixShapes(animation.from.backgrounds, animation.to.backgrounds, t),
            mixShapes(animation.from.overlays, animation.to.overlays, t),
            animation.from.opacity + (animation.to.opacity - animation.from.opacity) * t};
}

// No value means the node is drawn with the style it was built with.
std::optional<ViewStyle> ViewHost::styleOf(const ViewNode& node) const {
    if (node.id.empty() || !moving_.contains(&node)) return std::nullopt;
    std::optional<ViewStyle> style;
    if (const auto found = styles_.find(node.id); found != styles_.end() && !(found->second.from == found->second.to))
        style = presentedStyle(found->second);
    if (node.timeline) {
        if (!style) style = ViewStyle{node.backgrounds, node.overlays, node.opacity};
        // The timeline works on top of an eased style: an opacity eased to 0.5 with a timeline at
        // 0.5 shows 0.25.
        style->opacity *= timelineOpacity(node);
    }
    return style;
}

namespace {

/// Whole periods since `start`, none for a period that is not finite and positive.
double timelineTicks(double period, double start, double now) {
    if (!std::isfinite(period) || period <= 0) return 0;
    // With a period of 0.5 begun at 10, the time 11.3 gives floor(2.6) = 2 whole periods. A clock
    // that reads earlier than the start gives 0.
    const double ticks = std::floor((now - start) / period);
    return std::isfinite(ticks) ? std::max(0.0, ticks) : 0;
}

}  // namespace

double ViewHost::timelineOpacity(const ViewNode& node) const {
    if (!node.timeline || !node.timeline->opacityAt) return 1;
    const auto found = timelines_.find(node.id);
    if (found == timelines_.end()) return 1;
    const double period = node.timeline->period;
    const double ticks = timelineTicks(period, found->second.now, now_());
    // The look is asked for the time of the last tick, not for the present, so it stays the same
    // between ticks: begun at wall time 1000 with a period of 0.5, it gets 1001 after two ticks.
    // The ticks are counted on the other clock, so setting the wall clock does not disturb them.
    const double opacity = node.timeline->opacityAt(found->second.wall + (ticks > 0 ? ticks * period : 0));
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1;
}

// The earliest coming tick of all timelines, on the clock of `now_`: begun at 10 with a period of
// 0.5, at 11.3 it is 10 + 3 * 0.5 = 11.5. No value when no timeline has a usable period.
std::optional<double> ViewHost::nextTick() const {
    std::optional<double> next;
    for (const auto& [id, start] : timelines_) {
        if (!std::isfinite(start.period) || start.period <= 0) continue;
        const double at = start.now + (timelineTicks(start.period, start.now, now_()) + 1) * start.period;
        if (!next || at < *next) next = at;
    }
    return next;
}

// True when an offset changed at once and the tree must be laid out again. An eased request only
// records the ease and does not count.
bool ViewHost::applyScrollRequests() {
    bool moved = false;
    // The list is emptied as it is read, so the pass that follows does not carry out the same
    // requests again.
    for (const std::string& id : std::exchange(scrollRequested_, {})) {
        const PlacedNode* view = find(id);
        if (!view || !view->node->scrollRequest || !view->node->scrollsVertically || view->children.empty()) continue;
        const ViewScrollRequest& request = *view->node->scrollRequest;
        const PlacedNode& content = view->children.front();
        const PlacedNode* target = findIn(content, request.target);
        if (!target) continue;
        const double room = std::max(0.0, content.frame.height() - view->frame.height());
        // Puts the middle of the target at the middle of the view. In content 1000 high and a view
        // 300 high, a target with its middle at 600 gives 600 - 150 = 450; one at 100 gives -50,
        // held at 0; the end holds it at 700.
        const double offset =
            std::clamp(target->frame.midY() - content.frame.minY() - view->frame.height() / 2, 0.0, room);
        if (!std::isfinite(offset)) continue;
        const double from = scrollOffset(id);
        if (request.animation && request.animation->duration > 0 && offset != from) {
            // Eased: each build until it ends shows it further along.
            scrollEases_[id] = {from, offset, now_(), *request.animation};
            continue;
        }
        // A jump takes the place of an ease still under way, which would otherwise move the view
        // on at the next build.
        scrollEases_.erase(id);
        if (offset == from) continue;
        scrollOffsets_[id] = offset;
        moved = true;
    }
    return moved;
}

bool ViewHost::stepScrollEases() {
    for (auto it = scrollEases_.begin(); it != scrollEases_.end();) {
        // Written before the ease may be dropped, so the last step still moves the view.
        scrollOffsets_[it->first] = presented(it->second);
        if (now_() >= it->second.start + std::max(0.0, it->second.timing.delay) +
                          curveLength(it->second.timing, std::abs(it->second.to - it->second.from)))
            it = scrollEases_.erase(it);
        else
            ++it;
    }
    return !scrollEases_.empty();
}

namespace {

bool transformFinite(const ViewScaleOffset& t) {
    // The comparison with 0 is false for NaN, so that is refused as well.
    return t.scale > 0 && std::isfinite(t.scale) && std::isfinite(t.offset.x) && std::isfinite(t.offset.y);
}

}  // namespace

ViewScaleOffset ViewHost::presentedTransform(const TransformEase& ease) const {
    if (!transformEasing(ease)) return ease.to;
    const double t = curveFraction(ease.timing, now_() - ease.start - std::max(0.0, ease.timing.delay));
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(ease.from.scale, ease.to.scale), {mix(ease.from.offset.x, ease.to.offset.x), mix(ease.from.offset.y, ease.to.offset.y)}};
}

bool ViewHost::transformEasing(const TransformEase& ease) const {
    // Scale and offset cover different distances but must arrive together, so one length is worked
    // out for a distance of 1.
    return !(ease.from == ease.to) && ease.timing.duration > 0 &&
           now_() < ease.start + std::max(0.0, ease.timing.delay) + curveLength(ease.timing, 1);
}

// Writes the transform to show now into the nodes. `retarget` is for a tree just built, whose
// nodes hold what the owner asks for. Between builds it must be false: the nodes then hold the
// value written for the frame before, which would be mistaken for a new target.
void ViewHost::applyTransformEases(ViewNode& node, bool retarget) {
    if (node.kept) return;
    if (node.contentTransform && !node.id.empty())
        if (const auto found = transforms_.find(node.id); found != transforms_.end()) {
            TransformEase& ease = found->second;
            const ViewScaleOffset target = *node.contentTransform;
            if (retarget && !(ease.to == target)) {
                const ViewScaleOffset from = presentedTransform(ease);
                // What is no transform to draw through shows at once.
                const bool eases = node.transformAnimation && node.transformAnimation->duration > 0 &&
                                   transformFinite(from) && transformFinite(target);
                ease = eases ? TransformEase{from, target, now_(), *node.transformAnimation, false}
                             : TransformEase{target, target, now_(), ViewAnimation{ViewAnimation::Curve::linear, 0}};
            }
            node.contentTransform = presentedTransform(ease);
            if (!transformEasing(ease)) {
                // The node has just been given the final value, so the ease is closed; once all
                // are settled, takeDamage no longer walks the tree for them.
                ease.from = ease.to;
                ease.settled = true;
            }
        }
    for (auto& child : node.children) applyTransformEases(child, retarget);
}

// Asks the clock, since an entry keeps its two ends after its time is up. An eased scroll counts
// until it is dropped, because its last step still needs a build. Timelines do not count: nextTick
// tells when they change.
bool ViewHost::isAnimating() const {
    const auto running = [&](const auto& entry) {
        const auto& a = entry.second;
        return a.from != a.to &&
               now_() < a.start + std::max(0.0, a.timing.delay) + curveLength(a.timing, std::abs(a.to - a.from));
    };
    const bool scaling = std::any_of(scales_.begin(), scales_.end(), running);
    const bool shifting = std::any_of(shifts_.begin(), shifts_.end(), running) ||
                          std::any_of(offsets_.begin(), offsets_.end(), running);
    const bool styling = std::any_of(styles_.begin(), styles_.end(), [&](const auto& entry) {
        const auto& a = entry.second;
        return !(a.from == a.to) && a.timing.duration > 0 && now_() < a.start + std::max(0.0, a.timing.delay) + a.timing.duration;
    });
    const bool transforming =
        std::any_of(transforms_.begin(), transforms_.end(), [&](const auto& entry) { return transformEasing(entry.second); });
    return scaling || shifting || styling || transforming || !scrollEases_.empty() ||
           std::any_of(pops_.begin(), pops_.end(), [&](const auto& entry) { return popRunning(entry.second); });
}

// The functions hold the host's address and must not outlive it. The last one says that nothing
// moves in a kept subtree, so it need not be drawn anew for an animation.
ViewPresented ViewHost::presenters() const {
    return {[this](const ViewNode& node) { return presentedScale(node); },
            [this](const ViewNode& node) { return presentedShift(node); },
            [this](const ViewNode& node) { return styleOf(node); },
            [this](const PlacedNode& placed) { return !liveKept_.contains(placed.node); }};
}

void ViewHost::render(ViewSurface& surface) const {
    const ViewPresented shown = presenters();
    const bool inBands = ViewRenderBands::pays(surface.pixelWidth(), surface.pixelHeight());
    // Made the first time a surface is large enough to gain from it, then used again by later
    // renders.
    if (inBands && !bands_) bands_ = std::make_unique<ViewRenderBands>();
    ViewRenderer::render(surface, placed_, text_, shown.scaleOf, shown.shiftOf, shown.styleOf,
                         inBands ? bands_.get() : nullptr);
}

void ViewHost::draw(cairo_t* cr) const {
    const ViewPresented shown = presenters();
    ViewRenderer::draw(cr, placed_, text_, shown.scaleOf, shown.shiftOf, shown.styleOf, groups_.get(), shown.keptStill);
}

std::vector<ViewPaint> ViewHost::shownRecord() const { return paintRecord(placed_, presenters()); }

// Gives the region that changed since the last call and takes the new state as drawn, so a caller
// must draw each region it gets: the next call no longer reports it. The first call has nothing to
// compare with and gives no value.
std::optional<std::vector<Rect>> ViewHost::takeDamage() {
    // An eased scroll moves the layout: each frame of it is built anew.
    if (!scrollEases_.empty()) rebuild();
    // An eased transform moves no layout: the nodes as built show it further along.
    if (root_ && std::any_of(transforms_.begin(), transforms_.end(), [](const auto& entry) { return !entry.second.settled; }))
        applyTransformEases(*root_, false);
    // Into the room of the record before last: a panel's record is too large to make anew each frame.
    paintRecord(placed_, presenters(), spareRecord_);
    auto region = drawnRecord_ ? changedRegion(*drawnRecord_, spareRecord_) : std::nullopt;
    if (!drawnRecord_) drawnRecord_.emplace();
    // The new record becomes the drawn one, and the old one's room is filled by the next call.
    std::swap(*drawnRecord_, spareRecord_);
    return region;
}

std::vector<const PlacedNode*> ViewHost::pathAt(Point location) const {
    std::vector<const PlacedNode*> path;
    hitPath(placed_, location, path, true);
    return path;
}

// Works out which nodes are hovered, tells those left and then those entered, and passes the move
// on. The result says whether a rebuild is needed; `handle` skips it otherwise, which keeps plain
// moves cheap.
bool ViewHost::updateHover(std::optional<Point> location) {
    pointer_ = location;
    std::set<std::string> now;
    // The front-most branch under the pointer, and the trackers (hover
    // reporters, move handlers) under it wherever they lie, as tracking areas.
    std::vector<const PlacedNode*> path;
    if (location) {
        hitPath(placed_, *location, path, false);
        std::vector<const PlacedNode*> all;
        hoverPath(placed_, *location, all);
        for (const auto* placed : all)
            if ((placed->node->hoverTracksLayout || placed->node->onMove) &&
                std::find(path.begin(), path.end(), placed) == path.end())
                path.push_back(placed);
    }
    for (const auto* placed : path)
        if (placed->node->onHover && !placed->node->id.empty()) now.insert(placed->node->id);
    std::vector<std::function<void()>> calls;
    for (const auto& id : hovered_)
        if (!now.contains(id))
            if (const auto* placed = find(id)) {
                // Kept in step with the call below, so that retestHover does not tell the node the
                // same thing again after the next layout.
                if (placed->node->hoverTracksLayout) tracked_[id].inside = false;
                calls.push_back([f = placed->node->onHover] { f(false); });
            }
    for (const auto& id : now)
        if (!hovered_.contains(id)) {
            const auto* placed = find(id);
            if (placed->node->hoverTracksLayout) tracked_[id].inside = true;
            calls.push_back([f = placed->node->onHover] { f(true); });
        }
    bool changes = !calls.empty();
    // A node told after a layout that the pointer rests on it learns that it left at the next build.
    for (const auto& [id, known] : tracked_)
        if (known.inside.value_or(false) && !now.contains(id)) changes = true;
    // Set before any handler runs, so that one leading back here compares with the new state.
    hovered_ = std::move(now);
    // The last node on the path that has a cursor decides. While a drag is armed or under way the
    // cursor is left alone.
    if (location && setCursor && !gesture_)
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            if ((*it)->node->cursor) {
                calls.push_back([set = setCursor, kind = *(*it)->node->cursor] { set(kind); });
                break;
            }
    // Moves go to the nodes that ask for them, with the distance to their nearer edge.
    if (location)
        for (const auto* placed : path) {
            if (!placed->node->onMove) continue;
            const Rect& f = placed->frame;
            const double along = placed->node->moveHorizontal ? location->x - f.origin.x : location->y - f.origin.y;
            const double extent = placed->node->moveHorizontal ? f.size.width : f.size.height;
            // For a node 200 wide that starts at x 100, a pointer at 270 is 170 along and 30 from
            // the far edge, so the distance is 30. It does not fall below 0.
            const double distance = std::min(std::max(along, 0.0), std::max(extent - along, 0.0));
            const Point screen = toScreen ? toScreen(*location) : *location;
            calls.push_back([m = placed->node->onMove, screen, distance] { m(screen, distance); });
            if (!placed->node->moveKeepsTree) changes = true;
        }
    for (const auto& call : calls) call();
    return changes;
}

// Runs what an event asks for, then rebuilds once at the end; a move or exit that changes nothing
// returns before that. Handlers are copied out of the nodes before they run, since they may
// rebuild the tree themselves. A returned menu is for the caller to open.
std::optional<ViewMenu> ViewHost::handle(const PanelPointerEvent& event) {
    std::optional<ViewMenu> menu;
    const Point p = event.location;
    switch (event.kind) {
        case PanelPointerEvent::Kind::moved:
            if (!updateHover(p)) return menu;
            break;
        case PanelPointerEvent::Kind::exited:
            if (!updateHover(std::nullopt)) return menu;
            break;
        case PanelPointerEvent::Kind::leftDown: {
            // Whatever an earlier press left behind is cleared first, also when its release was
            // not heard.
            endPress();
            captured_.reset();
            pressedWindow_.reset();
            dragging_ = false;
            pressedAt_ = p;
            pressClicks_ = event.clickCount;
            gesture_.reset();
            cancelHandler_ = nullptr;
            if (event.modifiers & modifierFlag::control) reportMenuOpen(p);
            const auto path = pathAt(p);
            // A pop-up button opens its menu at the press and takes nothing else of it.
            if (!path.empty() && path.back()->node->popUpMenu) {
                auto open = path.back()->node->popUpMenu;
                menu = open();
                break;
            }
            bool handled = false;
            // A high-priority drag takes the press before the drags inside it.
            const auto priority = std::find_if(path.rbegin(), path.rend(), [](const PlacedNode* placed) {
                return placed->node->drag && placed->node->drag->highPriority && !placed->node->id.empty();
            });
            const auto arm = [&](std::vector<const PlacedNode*>::const_reverse_iterator it) {
                const ViewNode& node = *(*it)->node;
                // The press is stored in the drag's own coordinate space, together with that
                // space's origin, for dragValue to measure from.
                const Point origin = dragOrigin(path, it);
                gesture_ = Gesture{node.id, {p.x - origin.x, p.y - origin.y}, origin, false};
                cancelHandler_ = dragCancel(*node.drag);
            };
            if (priority != path.rend()) arm(priority);
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                const ViewNode& node = *(*it)->node;
                // The innermost handler takes the press; a drag beside a tap on one node arms both.
                if (node.drag && !handled && !node.id.empty() && priority == path.rend()) arm(it);
                const bool taps = node.onTap || node.onTapAt || node.onDoubleTap;
                // From here outwards no further drag is armed: the press has its handler.
                if (node.drag || taps || node.dragsWindow) handled = true;
                if (node.dragsWindow && !pressedWindow_) pressedWindow_ = node.dragsWindow;
                // The innermost node with a tap is remembered even when a drag inside it is armed,
                // so a press that does not turn into a drag still taps.
                if (taps && !captured_ && !node.id.empty()) captured_ = node.id;
            }
            if (captured_)
                if (const auto* placed = find(*captured_); placed && placed->node->onPressChange) {
                    pressed_ = captured_;
                    auto press = placed->node->onPressChange;
                    press(true);
                }
            if (gesture_) {
                const auto* placed = find(gesture_->id);
                // A drag with no minimum distance begins at the press itself, with a translation
                // of 0, and the tap is given up.
                if (placed->node->drag->minimumDistance <= 0) {
                    gesture_->started = true;
                    captured_.reset();
                    endPress();
                    auto began = placed->node->drag->onBegan;
                    auto changed = placed->node->drag->onChanged;
                    if (began) began(dragValue(*gesture_, p));
                    if (changed) changed(dragValue(*gesture_, p));
                }
            }
            if (!path.empty() && path.back()->node->visualEffect && path.back()->node->visualEffect->onMouseDown) {
                // A copy: the press may rebuild the tree that holds it.
                auto press = path.back()->node->visualEffect->onMouseDown;
                press();
            }
            break;
        }
        case PanelPointerEvent::Kind::leftDragged:
            if (gesture_) {
                const auto* placed = find(gesture_->id);
                if (!placed || !placed->node->drag) break;
                const ViewDragValue value = dragValue(*gesture_, p);
                // With a minimum of 10, a move by (6, 7) is about 9.2 and waits; one by (6, 8) is
                // exactly 10 and starts the drag.
                if (!gesture_->started &&
                    std::hypot(value.translation.width, value.translation.height) < placed->node->drag->minimumDistance)
                    break;
                const bool first = !gesture_->started;
                gesture_->started = true;
                // Once the drag has started the release must not tap, and the pressed look ends.
                captured_.reset();
                endPress();
                if (placed->node->cursor && setCursor) setCursor(*placed->node->cursor);
                auto began = first ? placed->node->drag->onBegan : nullptr;
                auto changed = placed->node->drag->onChanged;
                if (began) began(value);
                if (changed) changed(value);
                break;
            }
            // Reached only without an armed drag. Once past the threshold the window goes on being
            // dragged, even when the pointer comes back near the press.
            if (pressedWindow_ && !dragging_ && std::hypot(p.x - pressedAt_.x, p.y - pressedAt_.y) >= dragThreshold)
                dragging_ = true;
            if (dragging_ && onDragMoved) onDragMoved(*pressedWindow_, p);
            break;
        case PanelPointerEvent::Kind::leftUp: {
            endPress();
            const auto captured = std::exchange(captured_, std::nullopt);
            // Taken out before the handlers run: a rebuild inside them would otherwise still see a
            // drag under way and could cancel it.
            if (const auto gesture = std::exchange(gesture_, std::nullopt); gesture && gesture->started) {
                cancelHandler_ = nullptr;
                const auto* placed = find(gesture->id);
                if (placed && placed->node->drag) {
                    auto ended = placed->node->drag->onEnded;
                    auto reset = placed->node->drag->onReset;
                    if (ended) ended(dragValue(*gesture, p));
                    if (reset) reset();
                }
            } else if (dragging_) {
                dragging_ = false;
                if (onDragEnded) onDragEnded(*pressedWindow_, p);
            } else if (captured) {
                // The tap goes to the node that took the press, and only when released over it.
                const auto* placed = find(*captured);
                if (placed && placed->frame.contains(p)) {
                    // Only a count of exactly 2 is a double tap, and the first click of the pair
                    // has by then run the node's single tap. A node without a double-tap handler
                    // gets two single taps.
                    if (pressClicks_ == 2 && placed->node->onDoubleTap) {
                        auto tap = placed->node->onDoubleTap;
                        tap();
                    } else if (placed->node->onTapAt) {
                        auto tap = placed->node->onTapAt;
                        // Given from the corner of the node's own frame.
                        tap(Point{p.x - placed->frame.origin.x, p.y - placed->frame.origin.y});
                    } else if (placed->node->onTap) {
                        auto tap = placed->node->onTap;
                        tap();
                    }
                }
            }
            pressedWindow_.reset();
            break;
        }
        case PanelPointerEvent::Kind::rightDown: {
            reportMenuOpen(p);
            const auto path = pathAt(p);
            // The innermost node that has a context menu provides it.
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                if ((*it)->node->contextMenu) {
                    menu = (*it)->node->contextMenu();
                    break;
                }
            break;
        }
    }
    rebuild();
    return menu;
}

// The point a drag's values are measured from. A named space is looked for from the node itself
// outwards, so the nearest one of that name counts; without one the values are in the coordinates
// of the whole tree, as for a global drag.
Point ViewHost::dragOrigin(const std::vector<const PlacedNode*>& path,
                           std::vector<const PlacedNode*>::const_reverse_iterator at) const {
    const ViewDrag& drag = *(*at)->node->drag;
    switch (drag.space) {
        case CoordinateSpace::local: return (*at)->frame.origin;
        case CoordinateSpace::global: return {};
        case CoordinateSpace::named:
            for (auto it = at; it != path.rend(); ++it)
                if ((*it)->node->coordinateSpace == drag.spaceName) return (*it)->frame.origin;
            return {};
    }
    return {};
}

void ViewHost::reportMenuOpen(Point location) {
    std::vector<const PlacedNode*> all;
    // Nodes are told wherever they lie under the pointer, also behind others.
    hoverPath(placed_, location, all);
    std::vector<std::function<void()>> calls;
    for (const auto* placed : all)
        if (placed->node->onMenuOpen) calls.push_back(placed->node->onMenuOpen);
    for (const auto& call : calls) call();
}

namespace {

const PlacedNode* findAccessibleIn(const ViewHost& host, const PlacedNode& placed, const std::string& identifier) {
    if (!placed.node) return nullptr;
    if (placed.node->accessibility.identifier == identifier) return &placed;
    // No id is passed, as the notes hold node ids and not accessibility identifiers; deferred
    // subtrees are therefore placed as the search reaches them.
    for (const auto& child : host.childrenOf(placed))
        if (const auto* found = findAccessibleIn(host, child, identifier)) return found;
    return nullptr;
}

}  // namespace

const PlacedNode* ViewHost::findAccessible(const std::string& identifier) const {
    // A node without an identifier carries an empty one, so an empty search would match the first
    // such node.
    if (identifier.empty()) return nullptr;
    return findAccessibleIn(*this, placed_, identifier);
}

bool ViewHost::performAccessibilityAction(const std::string& identifier, const std::string& action) {
    const auto* placed = findAccessible(identifier);
    if (!placed) return false;
    std::function<void()> run;
    // The loop does not stop at a match, so the last of several actions with one name runs.
    // Without a match nothing runs and nothing is rebuilt.
    for (const auto& [name, handler] : placed->node->accessibilityActions)
        if (name == action) run = handler;
    if (!run) return false;
    // A copy: the action may rebuild the tree that holds it.
    run();
    rebuild();
    return true;
}

bool ViewHost::performAccessibilityDefault(const std::string& identifier) {
    const auto* placed = findAccessible(identifier);
    if (!placed || !placed->node->accessibilityDefaultAction) return false;
    auto run = placed->node->accessibilityDefaultAction;
    run();
    rebuild();
    return true;
}

bool ViewHost::scroll(const PanelScrollEvent& event) {
    std::vector<const PlacedNode*> path;
    wheelPath(placed_, event.location, path);
    // The innermost scroll view with an id takes the wheel, even when it is already at its end;
    // the ones around it do not move then.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const PlacedNode& placed = **it;
        if ((!placed.node->scrollsHorizontally && !placed.node->scrollsVertically) || placed.node->id.empty()) continue;
        const bool vertical = placed.node->scrollsVertically;
        const double content = placed.children.empty()
                                   ? 0
                                   : (vertical ? placed.children.front().frame.height() : placed.children.front().frame.width());
        const double room = std::max(0.0, content - (vertical ? placed.frame.height() : placed.frame.width()));
        // A wheel's lines are 10 points; either direction of the wheel moves along a row, a column takes its own.
        const double lines = event.precise ? 1 : 10;
        // A row follows the larger of the two deltas, so a plain vertical wheel moves it too.
        const double along = vertical ? event.deltaY
                                      : (std::abs(event.deltaX) >= std::abs(event.deltaY) ? event.deltaX : event.deltaY);
        double& offset = scrollOffsets_[placed.node->id];
        // With content 500 high in a view 300 high the room is 200: from offset 190, a wheel delta
        // of -2 lines asks for 210 and gets 200.
        offset = std::clamp(offset - along * lines, 0.0, room);
        // The wheel takes over from an eased scroll.
        scrollEases_.erase(placed.node->id);
        rebuild();
        return true;
    }
    return false;
}

bool ViewHost::scrollTo(const std::string& scrollView, const std::string& target) {
    const PlacedNode* view = find(scrollView);
    if (!view || !view->node->scrollsVertically || view->children.empty()) return false;
    const PlacedNode* found = findIn(view->children.front(), target);
    if (!found) return false;
    const PlacedNode& content = view->children.front();
    const double room = std::max(0.0, content.frame.height() - view->frame.height());
    // The target's top at the view's top, as near as the content's end lets it come.
    const double offset = found->frame.minY() - content.frame.minY();
    // In content 1000 high and a view 300 high, a target that starts at 900 asks for 900 and gets
    // 700, which shows it at the bottom part of the view.
    scrollOffsets_[scrollView] = std::clamp(offset, 0.0, room);
    rebuild();
    return true;
}

std::vector<const PlacedNode*> ViewHost::hitNodes(Point location) const { return pathAt(location); }

double ViewHost::scrollOffset(const std::string& id) const {
    const auto found = scrollOffsets_.find(id);
    // A view that has not been scrolled has no entry and stands at 0.
    return found == scrollOffsets_.end() ? 0 : found->second;
}

std::string ViewHost::helpText(Point location) const {
    // The path is that of a click, so a disabled node, or one that lets clicks through, gives no
    // help text, nor does what it holds. The innermost text wins.
    const auto path = pathAt(location);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!(*it)->node->helpText.empty()) return (*it)->node->helpText;
    return {};
}

}  // namespace kestrune
