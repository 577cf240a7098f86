/*
 * Simulates the Mission Control overview: opening and closing it, the shield window over the
 * screen, the accessibility tree that describes it, and drags made in it. toggleOverview sets the
 * open flag at once and posts two later steps to the World's lane, one that shows the shield and
 * one that publishes the tree. Until the tree is published its elements are invalid, and the
 * Desktop buttons come later still, after readyDelay. Tree elements are not stored: their ids
 * encode display, part and index, and each read or action decodes the id against the present
 * state. The OS major version decides which process owns the tree and how it is shaped, with the
 * break at 27.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

namespace {

// Mission Control's elements live in a range of their own in the owner's table.
constexpr std::uint64_t treeBase = 1ULL << 40;
constexpr std::uint64_t treeContainer = treeBase + 1;
// Each display has a block of this many ids, starting one stride above treeBase. The first
// display's third tile is treeBase + 0x1012, and the second display's fourth ready button is
// treeBase + 0x2803. Tiles have room from 0x10 to 0x7FF and ready buttons from 0x800 to 0xFFF.
constexpr std::uint64_t groupStride = 0x1000;
constexpr std::uint64_t spacesPart = 1;
constexpr std::uint64_t addPart = 2;
constexpr std::uint64_t listPart = 3;
constexpr std::uint64_t firstTile = 0x10;
// The overview's buttons, one a Desktop (App Exposé: a window), once it is ready.
constexpr std::uint64_t firstReadyButton = 0x800;
constexpr WindowNumber shieldWindow = 0x7FFFFF00;

// display counts from 0. tile is the index of a thumbnail or of a ready button, and stays 0 for
// the other kinds.
struct TreeNode {
    enum class Kind { container, group, spaces, add, list, tile, ready } kind = Kind::container;
    std::size_t display = 0;
    std::size_t tile = 0;
};

// Reads the form of the id alone: whether the display, tile or button exists must be checked by
// the caller. Ids that fit no part give nothing.
std::optional<TreeNode> decodeTreeId(std::uint64_t id) {
    if (id == treeContainer) return TreeNode{};
    if (id < treeBase + groupStride) return std::nullopt;
    const std::uint64_t offset = id - treeBase;
    // For offset 0x2803 the division gives 2, so display 1, and the remainder 0x803 is ready
    // button 3.
    const auto display = static_cast<std::size_t>(offset / groupStride - 1);
    const std::uint64_t part = offset % groupStride;
    if (part == 0) return TreeNode{TreeNode::Kind::group, display, 0};
    if (part == spacesPart) return TreeNode{TreeNode::Kind::spaces, display, 0};
    if (part == addPart) return TreeNode{TreeNode::Kind::add, display, 0};
    if (part == listPart) return TreeNode{TreeNode::Kind::list, display, 0};
    // Tested before the tiles, since every ready button's part is also above firstTile.
    if (part >= firstReadyButton)
        return TreeNode{TreeNode::Kind::ready, display, static_cast<std::size_t>(part - firstReadyButton)};
    if (part >= firstTile) return TreeNode{TreeNode::Kind::tile, display, static_cast<std::size_t>(part - firstTile)};
    return std::nullopt;
}

// The reverse of decodeTreeId for a display's group; the part constants are added to it to name
// the elements inside.
std::uint64_t groupId(std::size_t display) { return treeBase + (display + 1) * groupStride; }

// The row of thumbnails: centred at the top of the display, 24 points down.
Rect thumbnailFrame(const Knobs& knobs, const Rect& display, std::size_t count, std::size_t tile) {
    const double width = display.size.width * knobs.mcTileFraction;
    const double height = display.size.height * knobs.mcTileFraction;
    // On a display 1000 wide from x 0, with fraction 0.1 and gap 20, three tiles take 300 + 40 =
    // 340 points. The row starts at 330 and the middle tile at 450. The count > 0 test keeps count
    // - 1 from wrapping round for an empty row.
    const double row = static_cast<double>(count) * width + static_cast<double>(count > 0 ? count - 1 : 0) * knobs.mcTileGap;
    const double left = display.midX() - row / 2;
    return Rect{left + static_cast<double>(tile) * (width + knobs.mcTileGap), display.minY() + 24, width, height};
}

// What of the row shows: at most the display's width less 96 points, centred.
Rect visibleThumbnailRow(const Knobs& knobs, const Rect& display, std::size_t count) {
    const double height = display.size.height * knobs.mcTileFraction;
    const double row = static_cast<double>(count) * display.size.width * knobs.mcTileFraction +
                       static_cast<double>(count > 0 ? count - 1 : 0) * knobs.mcTileGap;
    // On a display 1000 wide at most 904 points show: three tiles with a row of 340 fit, while ten
    // with 1180 are cut to 904, starting at 48. The lower limit of 0 covers displays narrower than
    // 96 points.
    const double shown = std::max(0.0, std::min(row, display.size.width - 96));
    return Rect{display.midX() - shown / 2, display.minY() + 24, shown, height};
}

}  // namespace

// Looked up on each call, so it follows the process when it quits or is launched again. Without a
// running owner the tree cannot be read or acted on.
std::optional<Pid> World::missionControlOwner() {
    const char* bundle = state_.os.major < 27 ? "com.apple.dock" : "com.apple.WindowManager";
    for (const auto& app : state_.apps)
        if (!app.terminated && app.bundle == bundle) return app.pid;
    return std::nullopt;
}

void World::exposeAwake() { toggleOverview(false); }

void World::appExposeAwake() { toggleOverview(true); }

// Sends the notification alone; no window moves and the overview does not open.
void World::showDesktop() { sendDockExposeNotification("AXExposeShowDesktop", knobs_.treeDelay); }

// Back-dates the last input: 30 seconds set at time 500 makes the idle period start at 470.
// idleSetAt keeps the moment of setting.
void World::setIdle(double seconds) {
    state_.idleSetAt = now();
    state_.idleSince = now() - seconds;
}

// The name is kept as a bare pointer until the delay is over, so it must outlive the call, as the
// string literals passed here do.
void World::sendDockExposeNotification(const char* name, double delay) {
    // From 27 the Dock sends none of them.
    if (state_.os.major >= 27) return;
    scheduler_.post(worldLane_, delay, [this, name] {
        // The Dock is looked up when the task runs, so one that quit during the delay is not
        // notified.
        for (const auto& app : state_.apps)
            if (!app.terminated && app.bundle == "com.apple.dock") {
                notifyApplication(app.pid, name);
                return;
            }
    });
}

void World::toggleOverview(bool appExpose) {
    // With the overview open, either mode's call closes it, rather than changing from one mode to
    // the other.
    if (state_.missionControlOpen) {
        closeMissionControl();
        return;
    }
    double treeLate = 0;
    if (faults_.armedFor("dock.missionControl")) {
        // A dropped opening returns before any state has changed, so the next call tries to open
        // again.
        if (auto effect = faults_.hit("dock.missionControl", {{"part", "open"}}, now());
            effect && effect->kind == FaultEffectKind::drop)
            return;
        if (auto effect = faults_.hit("dock.missionControl", {{"part", "tree"}}, now());
            effect && effect->kind == FaultEffectKind::latency)
            treeLate = effect->seconds;
    }
    appExposeMode_ = appExpose;
    setMissionControlOpen(true);
    // Numbers this opening for the posted steps. If the overview is closed and opened again before
    // a step runs, the open flag alone would let the old step act on the new opening too early;
    // the number tells them apart.
    const std::uint64_t opening = ++missionControlOpenings_;
    overviewHazardCounted_ = false;
    scheduler_.post(worldLane_, knobs_.shieldDelay, [this, opening] {
        if (!state_.missionControlOpen || opening != missionControlOpenings_) return;
        // The shield must be marked as shown before the check, which does nothing without it.
        shieldShown_ = true;
        noteOverviewOverHostedWindows();
    });
    scheduler_.post(worldLane_, knobs_.treeDelay + treeLate, [this, opening, appExpose] {
        if (!state_.missionControlOpen || opening != missionControlOpenings_) return;
        treePublished_ = true;
        // The start of the readyDelay that overviewReady waits for.
        treePublishedAt_ = now();
        // The Dock tells its observers with the tree.
        sendDockExposeNotification(appExpose ? "AXExposeShowFrontWindows" : "AXExposeShowAllWindows", 0);
    });
}

// Safe to repeat on a closed overview: the shield and tree flags are cleared again, but the exit
// notification needs an open one. A positive shieldLinger keeps the shield for that many seconds
// after closing.
void World::closeMissionControl(double shieldLinger) {
    shieldShown_ = false;
    if (shieldLinger > 0 && state_.missionControlOpen) {
        shieldShown_ = true;
        const std::uint64_t opening = missionControlOpenings_;
        scheduler_.post(worldLane_, shieldLinger, [this, opening] {
            // Clears the shield only if nothing was opened in the meantime; a later opening
            // controls the shield itself.
            if (!state_.missionControlOpen && opening == missionControlOpenings_) shieldShown_ = false;
        });
    }
    overviewHazardCounted_ = false;
    treePublished_ = false;
    // Read before the flag is cleared, because it decides whether the exit is announced.
    const bool wasOpen = state_.missionControlOpen;
    setMissionControlOpen(false);
    if (wasOpen) sendDockExposeNotification("AXExposeExit", knobs_.treeDelay);
}

// Describes the shield in the form of a window list entry, with owner and layer by OS version. The
// pid is 0 when the owner is not running, and bounds are left out when there is no display.
std::optional<PlistDictionary> World::shieldEntry() {
    if (!shieldShown_) return std::nullopt;
    const bool dock = state_.os.major < 27;
    PlistDictionary entry;
    entry["kCGWindowNumber"] = PlistValue(static_cast<std::int64_t>(shieldWindow));
    entry["kCGWindowLayer"] = PlistValue(static_cast<std::int64_t>(dock ? 18 : 19));
    entry["kCGWindowOwnerName"] = PlistValue(std::string(dock ? "Dock" : "WindowManager"));
    entry["kCGWindowOwnerPID"] = PlistValue(static_cast<std::int64_t>(missionControlOwner().value_or(0)));
    entry["kCGWindowAlpha"] = PlistValue(1.0);
    entry["kCGWindowIsOnscreen"] = PlistValue(true);
    if (!state_.displays.empty()) {
        const Rect& frame = state_.displays.front().frame;
        PlistDictionary bounds;
        bounds["X"] = PlistValue(frame.origin.x);
        bounds["Y"] = PlistValue(frame.origin.y);
        bounds["Width"] = PlistValue(frame.size.width);
        bounds["Height"] = PlistValue(frame.size.height);
        entry["kCGWindowBounds"] = PlistValue(std::move(bounds));
    }
    return entry;
}

// Empty means the element or attribute does not belong to this tree and the caller goes on; an
// AXResult, even one with an error, is the final answer. Elements are handed out with a new
// instance number each time.
std::optional<AXResult> World::missionControlRead(const AXElement& element, std::string_view name) {
    // Every attribute read passes here: rule out ordinary elements before the owner scan.
    if (element.id == 0 ? name != "AXChildren" : element.id < treeBase) return std::nullopt;
    const auto owner = missionControlOwner();
    if (!owner || element.pid != *owner) return std::nullopt;
    const bool below27 = state_.os.major < 27;
    const auto handOut = [&](std::uint64_t id) { return AXValue(AXElement{*owner, id, elements_.nextInstance()}); };
    const auto answer = [](AXValue value) { return AXResult{axError::success, std::move(value)}; };
    const auto groups = [&] {
        AXArray out;
        for (std::size_t i = 0; i < state_.displays.size(); ++i) out.push_back(handOut(groupId(i)));
        return out;
    };
    if (element.id == 0) {
        if (name != "AXChildren") return std::nullopt;
        // While no tree is published the owner has no children, rather than an error.
        if (!treePublished_) return answer(AXArray{});
        // Before 27 one container holds the displays' groups; from 27 the groups are direct
        // children of the application.
        if (below27) return answer(AXArray{handOut(treeContainer)});
        return answer(groups());
    }
    if (element.id < treeBase) return std::nullopt;
    const auto node = decodeTreeId(element.id);
    // The container's id is invalid from 27, where it is not part of the tree. The display index
    // is checked here because it is used on state_.displays just below.
    if (!treePublished_ || !node || (node->kind == TreeNode::Kind::container && !below27) ||
        node->display >= state_.displays.size())
        return AXResult{axError::invalidUIElement, std::nullopt};

    DisplayState& display = state_.displays[node->display];
    const auto& spaces = spacesOwner(display)->desktops;
    bool withoutControls = false;
    std::int64_t tileSkew = 0;
    if (faults_.armedFor("dock.missionControl")) {
        if (auto effect = faults_.hit("dock.missionControl", {{"part", "controls"}, {"display", display.uuid}}, now());
            effect && effect->kind == FaultEffectKind::missing)
            withoutControls = true;
        // For three desktops a duplicate fault lists four tiles and a short one lists two. The
        // same count enters the thumbnail layout below, so the frames agree with the list.
        if (auto effect = faults_.hit("dock.missionControl", {{"part", "tiles"}, {"display", display.uuid}}, now()))
            tileSkew = effect->kind == FaultEffectKind::duplicate ? 1 : effect->kind == FaultEffectKind::shortValue ? -1 : 0;
    }
    const std::uint64_t group = groupId(node->display);
    using Kind = TreeNode::Kind;
    // A duplicated tile has no desktop behind it but can still be read, so the limit grows by one
    // with it.
    if (node->kind == Kind::tile && node->tile >= spaces.size() + (tileSkew > 0 ? 1 : 0))
        return AXResult{axError::invalidUIElement, std::nullopt};
    if (node->kind == Kind::ready) {
        // When the overview is not ready the list is empty, so a button's id obtained earlier
        // becomes invalid too.
        const auto buttons = overviewReady(display) ? readyButtons(node->display) : std::vector<std::string>{};
        if (node->tile >= buttons.size()) return AXResult{axError::invalidUIElement, std::nullopt};
        if (name == "AXIdentifier") return answer(buttons[node->tile]);
        if (name == "AXRole") return answer(std::string("AXButton"));
        if (name == "AXChildren") return answer(AXArray{});
        return AXResult{axError::attributeUnsupported, std::nullopt};
    }
    if (name == "AXIdentifier") {
        switch (node->kind) {
            case Kind::container: return answer(std::string("mc"));
            case Kind::group: return answer(std::string(appExposeMode_ ? "appexpose.display" : "mc.display"));
            case Kind::spaces: return answer(std::string("mc.spaces"));
            case Kind::add: return answer(std::string("mc.spaces.add"));
            case Kind::list: return answer(std::string("mc.spaces.list"));
            case Kind::tile:
            // Thumbnails have no identifier. Ready buttons were answered above and are named here
            // to complete the switch.
            case Kind::ready: return AXResult{axError::noValue, std::nullopt};
        }
    }
    if (name == "AXRole") return answer(std::string(node->kind == Kind::add || node->kind == Kind::tile ? "AXButton"
                                                                                                       : "AXGroup"));
    if (name == "AXChildren") {
        switch (node->kind) {
            case Kind::container: return answer(groups());
            case Kind::group: {
                AXArray children;
                // App Exposé shows no row of Desktops, so its groups hold just the buttons.
                if (!appExposeMode_) children.push_back(handOut(group + spacesPart));
                const std::size_t buttons = overviewReady(display) ? readyButtons(node->display).size() : 0;
                for (std::size_t i = 0; i < buttons; ++i)
                    children.push_back(handOut(group + firstReadyButton + static_cast<std::uint64_t>(i)));
                return answer(std::move(children));
            }
            case Kind::spaces:
                // The missing fault leaves the spaces element in place but without the add button
                // and the list.
                if (withoutControls) return answer(AXArray{});
                return answer(AXArray{handOut(group + addPart), handOut(group + listPart)});
            case Kind::list: {
                AXArray tiles;
                // Signed, so that a short list of no desktops counts -1 and the loop does not run;
                // unsigned, it would wrap to a huge number.
                const auto count = static_cast<std::int64_t>(spaces.size()) + tileSkew;
                for (std::int64_t i = 0; i < count; ++i)
                    tiles.push_back(handOut(group + firstTile + static_cast<std::uint64_t>(i)));
                return answer(std::move(tiles));
            }
            default: return answer(AXArray{});
        }
    }
    if (node->kind == Kind::group && name == "AXPosition") return answer(display.frame.origin);
    if (node->kind == Kind::group && name == "AXSize") return answer(display.frame.size);
    // Frames: from 27 a thumbnail's position is its centre, and the list's is the row's visible part.
    if ((node->kind == Kind::tile || (node->kind == Kind::list && !below27)) && (name == "AXPosition" || name == "AXSize")) {
        const bool tile = node->kind == Kind::tile;
        if (faults_.armedFor("dock.missionControl")) {
            // The tile index is part of the subject, so a fault can single out one thumbnail.
            FaultSubject subject{{"part", tile ? "tileFrame" : "listFrame"}, {"display", display.uuid}};
            if (tile) subject.emplace("tile", std::to_string(node->tile));
            if (auto effect = faults_.hit("dock.missionControl", subject, now());
                effect && effect->kind == FaultEffectKind::missing)
                return AXResult{axError::noValue, std::nullopt};
        }
        const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(spaces.size()) + tileSkew));
        const Rect frame = tile ? thumbnailFrame(knobs_, display.frame, count, node->tile)
                                : visibleThumbnailRow(knobs_, display.frame, count);
        if (name == "AXSize") return answer(frame.size);
        // A tile at 450, 24 of size 100 by 60 has the position 500, 54 from 27 and 450, 24 before.
        // Subtracting half the size from the position is therefore right in one case and wrong in
        // the other.
        return answer(tile && !below27 ? Point{frame.midX(), frame.midY()} : frame.origin);
    }
    return AXResult{axError::attributeUnsupported, std::nullopt};
}

bool World::overviewReady(const DisplayState& display) {
    // With the tree published at 10 and a readyDelay of 0.5, the buttons exist from 10.5. The
    // fault is asked after that, so it can hold them back beyond the delay.
    if (!treePublished_ || now() < treePublishedAt_ + knobs_.readyDelay) return false;
    if (faults_.armedFor("dock.missionControl"))
        if (auto effect = faults_.hit("dock.missionControl", {{"part", "ready"}, {"display", display.uuid}}, now());
            effect && effect->kind == FaultEffectKind::missing)
            return false;
    return true;
}

// The order matters: a button's place in this list is the index in its id, for the children as
// well as for later reads. In App Exposé it follows the z-order, so an id can mean another window
// once that order changes. The caller checks index.
std::vector<std::string> World::readyButtons(std::size_t index) {
    std::vector<std::string> out;
    DisplayState& display = state_.displays[index];
    // Displays count from 1 in the names, so index 0 with Desktop 7 gives mc.display.1.space.7.
    const std::string prefix = "mc.display." + std::to_string(index + 1);
    if (!appExposeMode_) {
        for (const auto& space : spacesOwner(display)->desktops)
            out.push_back(prefix + ".space." + std::to_string(space.id));
        return out;
    }
    // App Exposé: a button a window shown on the display.
    for (const WindowRef& ref : windowsFrontToBack()) {
        if (!ref.app || !ref.window || ref.window->layer != 0 || !isOnScreen(ref)) continue;
        const Rect& frame = ref.window->frame;
        // The centre decides, so a window lying across two displays gets its button on one of
        // them.
        if (display.frame.contains(Point{frame.midX(), frame.midY()}))
            out.push_back("appexpose.window." + std::to_string(ref.window->id));
    }
    return out;
}

// Empty means the element is outside the tree; an empty list means it is in the tree's range but
// offers no action, or no longer exists.
std::optional<std::vector<std::string>> World::missionControlActions(const AXElement& element) {
    if (element.id < treeBase) return std::nullopt;
    const auto owner = missionControlOwner();
    if (!owner || element.pid != *owner) return std::nullopt;
    const auto node = decodeTreeId(element.id);
    if (!treePublished_ || !node || node->display >= state_.displays.size()) return std::vector<std::string>{};
    if (node->kind == TreeNode::Kind::add) return std::vector<std::string>{"AXPress"};
    if (node->kind != TreeNode::Kind::tile) return std::vector<std::string>{};
    const auto& spaces = spacesOwner(state_.displays[node->display])->desktops;
    std::vector<std::string> out;
    if (state_.os.major >= 27) out.push_back("AXPress");
    std::size_t users = 0;
    for (const auto& space : spaces) users += space.type == SpaceType::user;
    // The last user Desktop cannot be removed, and a full-screen Space does not offer removal.
    // With two user Desktops and one full-screen Space, users is 2 and both user tiles get the
    // action.
    if (node->tile < spaces.size() && spaces[node->tile].type == SpaceType::user && users > 1)
        out.push_back("AXRemoveDesktop");
    return out;
}

std::optional<AXErr> World::missionControlPerform(const AXElement& element, std::string_view action) {
    const auto actions = missionControlActions(element);
    if (!actions) return std::nullopt;
    if (!treePublished_) return axError::invalidUIElement;
    // An action must be one that missionControlActions lists. An id that does not decode has an
    // empty list and stops here, which is why node can be used unchecked below.
    if (std::find(actions->begin(), actions->end(), action) == actions->end()) return axError::actionUnsupported;
    const auto node = decodeTreeId(element.id);
    const auto& spaces = spacesOwner(state_.displays[node->display])->desktops;
    if (node->kind == TreeNode::Kind::add) {
        addDesktop(node->display);
        return axError::success;
    }
    // From 27 a duplicated tile lists AXPress although no desktop stands behind it.
    if (node->tile >= spaces.size()) return axError::invalidUIElement;
    // The id is copied because switching and removing can change the list that spaces refers to.
    const SpaceId tile = spaces[node->tile].id;
    if (action == "AXPress") {
        animateSwitch(tile);
        closeMissionControl();
        return axError::success;
    }
    // Tiles list two actions at most, so with the press handled this is AXRemoveDesktop.
    removeDesktop(tile);
    return axError::success;
}

// Counts the hazard at most once an opening: the flag is cleared on opening and closing. It
// applies when a running application's window is in a live container that is not being destroyed
// while the shield shows.
void World::noteOverviewOverHostedWindows() {
    if (!shieldShown_ || overviewHazardCounted_ || state_.containers.empty()) return;
    for (const auto& app : state_.apps) {
        if (app.terminated) continue;
        for (const auto& window : app.windows)
            for (SpaceId id : window.spaces) {
                const ContainerState* holder = container(id);
                if (!holder || holder->destroying || !isLive(*holder)) continue;
                overviewHazardCounted_ = true;
                countHazard("missionControlOverHostedWindows");
                return;
            }
    }
}

void World::verticalDockSwipe(const Event& event) {
    // The open test is needed because exposeAwake toggles: without it, a swipe with the overview
    // already open would close it.
    if (event.integerField(eventField::gesturePhase) != 4 || state_.missionControlOpen) return;
    exposeAwake();
}

// Moves a window to a Desktop as if dropped on its thumbnail. It needs the overview open, a known
// window, and a target that is a Desktop on a display. A refusal is journaled too, as long as the
// window's application is known.
bool World::missionControlDrag(WindowNumber number, SpaceId to) {
    const WindowRef ref = window(number);
    const SpaceRef target = space(to);
    const bool done = state_.missionControlOpen && ref.window && target.display && target.desktop;
    if (ref.app)
        journalApp(ref.app->pid, "dock.missionControlDrag", {std::to_string(number), std::to_string(to)},
                   done ? "moved" : "refused");
    if (!done) return false;
    const DisplayState* from = nullptr;
    // Found before the move, which replaces the window's Spaces. Spaces that belong to no display
    // are passed over.
    for (SpaceId id : ref.window->spaces)
        if (const SpaceRef held = space(id); held.display) {
            from = held.display;
            break;
        }
    // Recorded before the move, so that bringWindowsOnScreen is given the state from before it.
    const auto shown = windowsOnADisplay();
    moveWindowToManagedSpace(number, to);
    if (from && from != target.display) {
        // Keeps the window's place relative to its display: at x 200 on a display starting at 0,
        // it lands at 1640 on one starting at 1440. A move within one display leaves the frame
        // alone.
        ref.window->frame.origin.x += target.display->frame.origin.x - from->frame.origin.x;
        ref.window->frame.origin.y += target.display->frame.origin.y - from->frame.origin.y;
        windowMoved(number);
        // Its place on a larger display can lie beyond a smaller one: dropped
        // on that display's Desktop, it shows there, as after a display change.
        bringWindowsOnScreen(shown);
    }
    return true;
}

Rect World::missionControlThumbnail(const DisplayState& display, std::size_t tile) const {
    return thumbnailFrame(knobs_, display.frame, display.desktops.size(), tile);
}

// Plays a drag of one thumbnail to another place as mouse events. The press is sent at once and
// the rest is posted, so true means the drag has begun, not that the Desktop has moved.
bool World::missionControlTileDrag(SpaceId id, std::size_t to) {
    const SpaceRef ref = space(id);
    if (!state_.missionControlOpen || !ref.display || !ref.desktop) return false;
    const auto& spaces = ref.display->desktops;
    // desktop points into this same list, so the difference is its index. That also shows the list
    // is not empty, which the subtraction on the next line relies on.
    const auto from = static_cast<std::size_t>(ref.desktop - spaces.data());
    to = std::min(to, spaces.size() - 1);
    const Rect start = thumbnailFrame(knobs_, ref.display->frame, spaces.size(), from);
    const Rect end = thumbnailFrame(knobs_, ref.display->frame, spaces.size(), to);
    const Point pressed{start.midX(), start.midY()};
    const double travel = end.midX() - start.midX();
    constexpr double frame = 1.0 / 60, step = 2;
    // Two points a frame at 60 frames a second: a travel of 120 points takes 60 steps, about a
    // second. Dragging a tile to its own place takes no steps, just the press and the release.
    const auto steps = static_cast<int>(std::ceil(std::abs(travel) / step));
    mouseInput(cgEventType::mouseMoved, pressed);
    mouseInput(cgEventType::leftMouseDown, pressed);
    for (int i = 1; i <= steps; ++i) {
        // The last step is cut to the exact distance: a travel of 121 takes 61 steps and ends at
        // 121, not 122. The sign gives the direction.
        const double moved = std::min(std::abs(travel), step * i) * (travel < 0 ? -1 : 1);
        const Point at{pressed.x + moved, pressed.y};
        scheduler_.post(worldLane_, i * frame, [this, at] { mouseInput(cgEventType::leftMouseDragged, at); });
    }
    const Point released{pressed.x + travel, pressed.y};
    // One frame after the last drag. The Desktop is named by id because pointers taken now could
    // be stale by then.
    scheduler_.post(worldLane_, (steps + 1) * frame, [this, id, to, released] {
        // The overview may have closed during the drag, and then the Desktop stays where it is.
        // The release is sent in either case, so the button is not left down.
        if (state_.missionControlOpen) moveDesktop(id, to);
        mouseInput(cgEventType::leftMouseUp, released);
    });
    return true;
}

}  // namespace kestrune::sim
