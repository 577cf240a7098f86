/*
 * Keeps the chrome of each stack, a backdrop panel and possibly a scrollbar panel, in line with
 * the laid-out items. update removes stacks that have left its display, then leaves each listed
 * one to a ride in progress, makes it follow a glide in flight, or places it at rest. Scroll zones
 * are derived from the entries afterwards and handed out when they differ from the last ones.
 * entries, following and riding share the stack id as their key, so remove clears all three. The
 * display follower ticks back into the controller through a weak pointer.
 */
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <cmath>

namespace kestrune {

namespace {

// A sliver under one point in either direction does not count: 0.5 by 300 gives false.
bool showsAPoint(const Rect& rect) { return !rect.isNull() && rect.width() >= 1 && rect.height() >= 1; }

std::optional<Rect> movedInto(const std::optional<Rect>& rect, double dx, double dy, const Rect& clip) {
    if (!rect) return std::nullopt;
    // Moved first, clipped second: a thumb from y 150 to 200 moved by −60 spans 90 to 140, and a
    // clip starting at 100 leaves 100 to 140.
    const Rect shown = rect->offsetBy(dx, dy).intersection(clip);
    if (shown.isNull()) return std::nullopt;
    return shown;
}

}  // namespace

StackBackdropController::StackBackdropController(ProcessContext& context) : context_(context) {}

void StackBackdropController::appearanceChanged() {
    for (const auto& [id, entry] : entries) {
        entry.backdropView->edge.setNeedsDisplay();
        if (entry.scrollbar)
            if (ScrollbarView* view = entry.scrollbar->scrollbarView()) view->viewDidChangeEffectiveAppearance();
    }
}

StackBackdropController::~StackBackdropController() = default;

bool StackBackdropController::transientChrome() const {
    return context_.benchSwitches().isOn(BenchSwitch::chrometransient);
}

StackBackdropController::Entry StackBackdropController::makeEntry(const Item& item) {
    Host& host = context_.host();
    // The views follow the system's appearance: redrawn when it changes. Observed
    // from the first entry on, so that nothing is observed before there is chrome.
    if (!appearance_)
        appearance_ = host.workspace().observeDistributed(
            interfaceThemeChangedNotification, [weak = weakSelf()](const DistributedNotification&) {
                // The controller may be gone when a notification arrives.
                if (auto self = weak.lock()) self->appearanceChanged();
            });
    Entry entry;
    entry.backdropView = std::make_shared<CardView>();
    entry.backdrop = StackChromePanel::make(host.panels(), host.workspace(), StackChromeKind::backdrop,
                                            entry.backdropView, transientChrome());
    entry.backdrop->drawWith(context_.viewCommits(), context_.logger(), context_.textSystem());
    entry.item = item;
    return entry;
}

void StackBackdropController::update(const std::vector<Item>& items, const std::string& display) {
    std::set<StackID> listed;
    for (const Item& item : items) listed.insert(item.id);
    // Ids are collected first because remove erases from entries, which would invalidate this
    // loop's iterator.
    std::vector<StackID> gone;
    // The display compared is the one stored by the last update. If a stack goes from display A to
    // B and B is updated first, its entry already names B and the update for A keeps it; with A
    // first, the chrome is removed and then made anew.
    for (const auto& [id, entry] : entries)
        if (entry.item.displayUUID == display && !listed.count(id)) gone.push_back(id);
    for (const StackID& id : gone) remove(id);
    // The removals above can change the zones, so they are published even with nothing left to
    // place.
    if (items.empty()) {
        publishZones();
        return;
    }

    HostGlide& glide = context_.hostGlide();
    for (const Item& item : items) {
        // The old values must be read before entry.item is overwritten below. A new stack keeps
        // these defaults, so it does not count as moved, and a follow begun for it starts at its
        // own target.
        double oldOffset = item.offset;
        Point oldOrigin = item.backdrop.origin;
        if (auto found = entries.find(item.id); found != entries.end()) {
            oldOffset = found->second.item.offset;
            oldOrigin = found->second.item.backdrop.origin;
        } else {
            entries.emplace(item.id, makeEntry(item));
        }
        Entry& entry = entries.at(item.id);
        entry.item = item;
        entry.rideTarget.reset();

        // While a glide carries the chrome it is not placed: the glide moves it.
        if (auto ride = riding.find(item.id); ride != riding.end()) {
            // A ride whose glide has stopped is ended here without waiting for a tick; one still
            // moving needs the follower running.
            if (!glide.isInMotion(ride->second)) endRide(item.id, true, false);
            else startFollower();
            continue;
        }

        // Scrolling either way counts, and a difference of exactly the threshold does not.
        const bool moved = std::abs(item.offset - oldOffset) > movedThreshold;
        std::optional<Following> follow;
        if (auto old = following.find(item.id); old != following.end()) {
            // A follow under way is rebased, so the chrome does not jump when its target changes
            // in flight. If it has reached x 50 on its way from 0 to 100 and the new target is
            // 200, the new follow runs from 50 to 200 over the rest of the glide.
            if (auto flight = glide.inFlightFrame(old->second.space)) {
                const auto& [current, to] = *flight;
                const Point origin =
                    StackLayout::rideOrigin(old->second.start, old->second.target, old->second.span.from, to, current);
                follow = Following{old->second.space, HostGlide::Span{current, to}, origin, item.backdrop.origin};
            }
        }
        // Reached with no running follow to carry on, so the start is where the backdrop was laid
        // out before this update.
        if (!follow && item.glideSpace) {
            if (auto flight = glide.inFlightFrame(*item.glideSpace))
                follow = Following{*item.glideSpace, HostGlide::Span{flight->first, flight->second}, oldOrigin,
                                   item.backdrop.origin};
        }
        if (follow) {
            following.insert_or_assign(item.id, *follow);
            // place takes the distance from the target, not a position: standing at x 50 with the
            // target at 200 gives −150.
            const Point at = StackLayout::rideOrigin(follow->start, follow->target, follow->span.from,
                                                     follow->span.to, follow->span.from);
            place(item.id, moved, item.announce, at.x - follow->target.x, at.y - follow->target.y);
            startFollower();
        } else {
            // A follow whose glide is over must go, or a later glide of the same space would be
            // taken for its continuation.
            following.erase(item.id);
            place(item.id, moved, item.announce, 0, 0);
        }
    }
    // Comes after the placing, because cardShown reads where the panels and hosts now stand.
    publishZones();
}

void StackBackdropController::releaseFromGlide(WindowNumber window) {
    HostGlide& glide = context_.hostGlide();
    {
        // Each step takes the lock in a block of its own and lets it go at the end, so the three
        // are not one atomic change and other holders may run in between.
        auto state = glide.locked();
        glide.releaseRider(*state, window);
    }
    {
        auto state = glide.locked();
        state->failedRiders.erase(window);
    }
    {
        auto state = glide.locked();
        state->riderOrigins.erase(window);
    }
}

void StackBackdropController::remove(const StackID& stack) {
    auto found = entries.find(stack);
    if (found == entries.end()) return;
    // Moved out before the erase, so the panels live through the teardown while lookups already
    // find the stack gone.
    Entry entry = std::move(found->second);
    entries.erase(found);
    following.erase(stack);
    riding.erase(stack);

    // The glide lets go of the windows before they are closed, and the hosts are taken down while
    // their panels still exist.
    releaseFromGlide(entry.backdrop->windowNumber());
    if (entry.scrollbar) releaseFromGlide(entry.scrollbar->windowNumber());
    if (entry.card) destroyChromeHost(*entry.card, *entry.backdrop, "backdrop");
    if (entry.bar && entry.scrollbar) destroyChromeHost(*entry.bar, *entry.scrollbar, "scrollbar");
    for (const auto& panel : {entry.backdrop, entry.scrollbar}) {
        // The scrollbar may be null; the list holds its own copies of both pointers.
        if (!panel) continue;
        panel->orderOut();
        panel->close();
    }
    context_.logger().log(LogLevel::info, "stacks: backdrop remove sid=" + stack.raw);
}

void StackBackdropController::removeAll() {
    restoreProbeHosts();
    std::vector<StackID> stacks;
    for (const auto& [id, entry] : entries) stacks.push_back(id);
    for (const StackID& id : stacks) remove(id);
    // remove clears only the keys that had an entry; this drops what is left.
    following.clear();
    riding.clear();
    publishZones();
}

void StackBackdropController::restoreProbeHosts() {
    SpaceMover& mover = context_.spaceMover();
    for (const ProbeHost& probe : probeHosts) {
        // The order matters: the transform is reset and the window sent home before it leaves the
        // probe's space, and the space is hidden and destroyed last.
        mover.setTransform(probe.space, AffineTransform::identity());
        // Stays true when there was no move to make, so the log also says restored for a probe
        // that is not exclusive or has no home.
        bool restored = true;
        if (probe.exclusive && probe.home) restored = mover.moveWindowsToSpace(probe.window, *probe.home);
        mover.removeWindowsFromSpaces(probe.window, probe.space);
        const SpaceId hidden[] = {probe.space};
        mover.hideSpaces(hidden);
        const bool destroyed = mover.destroySpace(probe.space);
        context_.logger().log(
            LogLevel::info,
            "stacks: host-probe restore " + probe.label + " wid=" + std::to_string(probe.window) +
                " space=" + std::to_string(probe.space) + " home=" + std::to_string(probe.home.value_or(0)) +
                " restored=" + (restored ? "true" : "false") + " destroyed=" + (destroyed ? "true" : "false") +
                " membership=" + formatSpaceList(mover.bridgedSpacesForWindow(probe.window)));
    }
    // Emptied whatever the results were, so a second call does not touch these spaces again.
    probeHosts.clear();
}

Point StackBackdropController::hostedOrigin(const StackID& stack, const StackChromePanel& panel,
                                            const Hosted& hosted) {
    // During a ride the origin recorded by the glide wins. Without one, a home at (100, 50) with a
    // translation of (20, −10) gives (120, 40).
    if (riding.count(stack))
        if (auto landing = context_.hostGlide().riderOrigin(panel.windowNumber())) return *landing;
    return Point{hosted.home.minX() + hosted.translation.x, hosted.home.minY() + hosted.translation.y};
}

std::optional<Rect> StackBackdropController::cardShown(const Entry& entry) {
    if (!entry.card) {
        if (!entry.backdrop->isVisible()) return std::nullopt;
        return entry.backdrop->frame();
    }
    // A hosted card is judged by its computed place clipped to the host's bounds, not by its
    // panel's frame, which serves only the unhosted case above.
    const Hosted& card = *entry.card;
    const Rect shown =
        Rect{hostedOrigin(entry.item.id, *entry.backdrop, card), card.home.size}.intersection(card.bounds);
    if (!showsAPoint(shown)) return std::nullopt;
    return shown;
}

void StackBackdropController::publishZones() {
    // The entries are ordered by stack id text, the order zones are published in.
    std::vector<StackScrollZone> fresh;
    for (const auto& [id, entry] : entries) {
        const Item& item = entry.item;
        // Written as a negated comparison, so an overflow that is NaN skips the stack as well.
        if (!(item.content - item.viewport > zoneOverflow) || !cardShown(entry)) continue;
        StackScrollZone zone;
        zone.id = id;
        zone.displayUUID = item.displayUUID;
        // Taken from the laid-out item rather than from cardShown, so the zone marks the resting
        // place even while the chrome is moving.
        zone.area = item.backdrop.intersection(item.bounds);
        zone.holes = item.holes;
        if (item.track) zone.track = item.gutter.intersection(item.bounds);
        fresh.push_back(std::move(zone));
    }
    // An unchanged list ends here without a callback. Otherwise zones is replaced first, so a
    // listener that reads it sees the new list.
    if (fresh == zones) return;
    zones = std::move(fresh);
    if (onZonesChanged) onZonesChanged(zones);
}

std::optional<StackBackdropController::Shown> StackBackdropController::shown(const StackID& stack) {
    auto found = entries.find(stack);
    if (found == entries.end()) return std::nullopt;
    const Entry& entry = found->second;
    const std::optional<Rect> card = cardShown(entry);
    if (!card) return std::nullopt;

    const ScrollbarView* view = entry.scrollbar ? entry.scrollbar->scrollbarView() : nullptr;
    // A hosted bar answers by its own flag, an unhosted one by its panel's visibility.
    const bool barShows = entry.scrollbar && (entry.bar ? entry.bar->shown : entry.scrollbar->isVisible());
    // Without a usable bar the card is still reported, with the entry's offset; with one, the
    // offset comes from the view.
    if (!barShows || !view || !view->item) return Shown{*card, std::nullopt, std::nullopt, entry.item.offset};

    // Three sources in turn: the glide's record during a ride, the frame of an unhosted panel,
    // then the host's home plus its translation. The last is reached only when entry.bar is set,
    // so reading it there is valid.
    std::optional<Point> origin;
    if (riding.count(stack)) origin = context_.hostGlide().riderOrigin(entry.scrollbar->windowNumber());
    if (!origin && !entry.bar) origin = entry.scrollbar->frame().origin;
    if (!origin)
        origin = Point{entry.bar->home.minX() + entry.bar->translation.x,
                       entry.bar->home.minY() + entry.bar->translation.y};
    const Rect clip = Rect{*origin, view->panel.size}.intersection(entry.item.bounds);
    // The track and thumb belong to the place the panel was laid out for, and this shift carries
    // them to where it stands: laid out at x 100 and now at 130, they move by 30.
    const double dx = origin->x - view->panel.minX();
    const double dy = origin->y - view->panel.minY();
    return Shown{*card, movedInto(view->item->track, dx, dy, clip), movedInto(view->item->thumb, dx, dy, clip),
                 view->item->offset};
}

std::optional<WindowNumber> StackBackdropController::cardWindow(const StackID& stack) const {
    auto found = entries.find(stack);
    if (found == entries.end()) return std::nullopt;
    return found->second.backdrop->windowNumber();
}

std::vector<std::pair<std::string, std::shared_ptr<ScrollbarView>>> StackBackdropController::visibleScrollbars() {
    std::vector<std::pair<std::string, std::shared_ptr<ScrollbarView>>> out;
    for (const auto& [id, entry] : entries) {
        if (!entry.scrollbar) continue;
        // The shared pointer itself is copied out, so the caller's list keeps the views alive.
        const auto* view = std::get_if<std::shared_ptr<ScrollbarView>>(&entry.scrollbar->content());
        if (!view || !*view) continue;
        if (entry.bar ? !entry.bar->shown : !entry.scrollbar->isVisible()) continue;
        out.emplace_back(id.raw, *view);
    }
    return out;
}

std::set<WindowNumber> StackBackdropController::chromeWindowNumbers() const {
    std::set<WindowNumber> out;
    for (const auto& [id, entry] : entries) {
        out.insert(entry.backdrop->windowNumber());
        if (entry.scrollbar) out.insert(entry.scrollbar->windowNumber());
    }
    return out;
}

void StackBackdropController::startFollower() {
    if (!follower) {
        Host& host = context_.host();
        // The controller owns the follower, which owns this closure; a strong pointer in it would
        // form a cycle and keep both alive.
        follower = std::make_unique<DisplayFollower>(host.displayLink(), host.workspace(), host.mainQueue(),
                                                     context_.operationLabels(), [weak = weakSelf()] {
                                                         if (auto self = weak.lock()) self->followerTick();
                                                     });
    }
    // Called every time, since it also resumes a paused link and retries one that could not be
    // made before.
    follower->start();
}

void StackBackdropController::scrollTo(const StackID& stack, double offset) {
    auto found = entries.find(stack);
    // A request that arrives after its stack was removed is dropped.
    if (found == entries.end() || !onScrollTo) return;
    // The display is the one of the stack's last update; the offset is passed on without clamping.
    onScrollTo(stack, found->second.item.displayUUID, offset);
}

void StackBackdropController::scrollBy(const StackID& stack, double distance) {
    auto found = entries.find(stack);
    if (found == entries.end() || !onScrollBy) return;
    onScrollBy(stack, found->second.item.displayUUID, distance);
}

void StackBackdropController::scrollbarDump(const std::string& label) {
    // Read once, so that all bars are judged wide or narrow at the same moment.
    const double now = context_.host().processInfo().uptime();
    std::string shown;
    const auto bars = visibleScrollbars();
    for (const auto& [id, view] : bars) {
        if (!shown.empty()) shown += ' ';
        shown += view->hookDescription(id, now);
    }
    std::string line = "stacks: scrollbar hook " + label + " stacks=[" + shown + "]";
    if (bars.empty()) line += " — no scrollbar shown (no stack overflows on screen)";
    context_.logger().log(LogLevel::info, line);
}

}  // namespace kestrune
