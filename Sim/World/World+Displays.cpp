/*
 * Answers how much room the displays leave and which windows show, in what order. The geometry
 * measures from the primary display, which is the first in the list. The window queries rank app
 * windows and panels by layer, Space level and z-order; the filtered ones collect candidates first
 * and pass them to rankedFrontToBack, which picks between the full ranking and a short one with
 * the same result. A WindowRef with a null app stands for a panel, and its pointers lead into
 * state_, so they hold only until the window lists change.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace kestrune::sim {

// The Dock's preference and the displays' Docks read one setting: a state
// that holds the preference as well moves it there. The pointer starts at the
// primary display's centre.
void World::startDisplays() {
    if (auto dock = state_.preferences.find("com.apple.dock"); dock != state_.preferences.end()) {
        if (auto key = dock->second.find("autohide"); key != dock->second.end()) {
            const bool hides = key->second.boolReading();
            if (state_.dockAutohide && *state_.dockAutohide != hides)
                throw std::invalid_argument("the Dock's autohide preference and the displays' Docks disagree");
            state_.dockAutohide = hides;
            // With the key erased, dockAutohide is the one copy left, so the two can't drift apart
            // later.
            dock->second.erase(key);
        }
    }
    if (!state_.displays.empty()) {
        const Rect& frame = state_.displays.front().frame;
        state_.pointer = Point{frame.midX(), frame.midY()};
    }
}

const DisplayState* World::display(DisplayId id) const {
    for (const auto& display : state_.displays)
        if (display.id == id) return &display;
    return nullptr;
}

double World::primaryHeight() const {
    return state_.displays.empty() ? 0 : state_.displays.front().frame.height();
}

Rect World::flipped(const Rect& rect) const {
    // The rectangle's far edge becomes its origin: with a primary height of 900, y 100 and height
    // 200 give 600, and flipping again gives 100. A point has no height to take off, so its y 100
    // becomes 800.
    return Rect{rect.origin.x, primaryHeight() - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
}

Point World::flipped(Point point) const { return Point{point.x, primaryHeight() - point.y}; }

Rect World::visibleFrame(const DisplayState& display) const {
    Rect visible = display.frame;
    // The origin moves down as the height shrinks, so the bottom edge stays. A 1440 by 900 display
    // at 0, 0 with a 24 point bar and a 70 point bottom Dock leaves y 24 and height 806.
    visible.origin.y += display.menuBar;
    visible.size.height -= display.menuBar;
    if (display.dock && !dockHides()) {
        const double size = display.dock->size;
        if (display.dock->edge == "left") {
            visible.origin.x += size;
            visible.size.width -= size;
        } else if (display.dock->edge == "right") {
            visible.size.width -= size;
        } else {
            // An edge other than left or right counts as the bottom.
            visible.size.height -= size;
        }
    }
    // Bars larger than the display would leave a negative size, so it stops at zero.
    visible.size.width = std::max(0.0, visible.size.width);
    visible.size.height = std::max(0.0, visible.size.height);
    return visible;
}

void World::setDockAutohide(bool hides) {
    state_.dockAutohide = hides;
    screenParametersChanged();
}

namespace {

// A window shows where its drawing Space lets it: inside the clip, when there is one.
bool shows(const std::optional<World::Drawing>& drawing) {
    if (!drawing) return false;
    return !drawing->clip || !drawing->bounds.intersection(*drawing->clip).isEmpty();
}

}  // namespace

bool World::isOnScreen(const AppState& app, const WindowState& window) const {
    if (app.terminated || app.hidden || window.minimized) return false;
    return shows(drawing(window, false));
}

// A panel has no app that could be hidden or terminated, so its own visible flag takes that role,
// and joinsAllSpaces goes to drawing in place of the false that app windows get.
bool World::isOnScreen(const WindowRef& ref) const {
    if (ref.app) return isOnScreen(*ref.app, *ref.window);
    const PanelState* panel = state_.panels.count(ref.window->id) ? &state_.panels.at(ref.window->id) : nullptr;
    if (!panel || !panel->visible) return false;
    return shows(drawing(*ref.window, panel->joinsAllSpaces));
}

PanelState* World::panel(WindowNumber number) {
    auto found = state_.panels.find(number);
    return found == state_.panels.end() ? nullptr : &found->second;
}

WindowNumber World::newWindowNumber() { return ++lastWindowNumber_; }

std::vector<World::WindowRef> World::windowsFrontToBack() {
    std::vector<WindowRef> out;
    windowsFrontToBack(out);
    return out;
}

void World::windowsFrontToBack(std::vector<WindowRef>& out) {
    // Called for every window-list query: sorted vectors, not a node per
    // window, whose room is kept from one query to the next, and sorts in
    // place (an index breaks ties as a stable sort keeps them), so a query
    // asks the allocator for no large block before its own answer.
    out.clear();
    // The scratch vectors leave their members for the length of the query and return at the end
    // with their room. A query started meanwhile would find empty ones instead of overwriting
    // these.
    auto byNumber = std::exchange(rankByNumber_, {});
    auto ranked = std::exchange(rankRanked_, {});
    byNumber.clear();
    ranked.clear();
    for (auto& app : state_.apps)
        if (!app.terminated)
            for (auto& window : app.windows)
                byNumber.push_back({window.id, byNumber.size(), WindowRef{&app, &window}});
    for (auto& [number, panel] : state_.panels)
        byNumber.push_back({number, byNumber.size(), WindowRef{nullptr, &panel.window}});
    // The first of equal numbers wins, as an insertion into a map would keep it.
    std::sort(byNumber.begin(), byNumber.end(), [](const RankByNumber& a, const RankByNumber& b) {
        return a.number != b.number ? a.number < b.number : a.index < b.index;
    });
    // Layer, then the level of the Space that draws the window, then the z-order.
    const bool anyContainer = !state_.containers.empty();
    for (WindowNumber number : state_.zOrder) {
        // Equal numbers are sorted by index, so lower_bound lands on the first holder; a later one
        // with the same number is never listed.
        auto it = std::lower_bound(byNumber.begin(), byNumber.end(), number,
                                   [](const RankByNumber& entry, WindowNumber n) { return entry.number < n; });
        if (it == byNumber.end() || it->number != number) continue;
        std::int32_t level = 0;
        // Without containers each level stays 0, which spares a drawing call per window.
        if (anyContainer)
            if (auto drawn = drawing(it->ref)) level = drawn->level;
        ranked.push_back({level, ranked.size(), it->ref});
    }
    // Higher layers and levels come first, then the smaller z. From z-order 7, 9, 4, where 9 has
    // layer 3 and the others layer 0 at equal levels, the result is 9, 7, 4.
    std::sort(ranked.begin(), ranked.end(), [](const RankRanked& a, const RankRanked& b) {
        if (a.ref.window->layer != b.ref.window->layer) return a.ref.window->layer > b.ref.window->layer;
        if (a.level != b.level) return a.level > b.level;
        return a.z < b.z;
    });
    out.reserve(ranked.size());
    for (const RankRanked& entry : ranked) out.push_back(entry.ref);
    rankByNumber_ = std::move(byNumber);
    rankRanked_ = std::move(ranked);
}

std::optional<World::WindowRef> World::listedWindow(WindowNumber number) {
    // As the full list pairs numbers: a running application's window first
    // (in application order), then a panel; and only what the z-order holds.
    WindowRef ref = window(number);
    if (!ref.window)
        if (PanelState* found = panel(number)) ref = WindowRef{nullptr, &found->window};
    if (!ref.window || std::find(state_.zOrder.begin(), state_.zOrder.end(), number) == state_.zOrder.end())
        return std::nullopt;
    return ref;
}

// The filter runs in application order, then over panels, not front to back, and may see windows
// missing from the z-order, which the ranking drops later. Refused windows count in total too,
// since the choice of ranking depends on the share kept.
std::vector<World::WindowRef> World::windowsFrontToBack(const std::function<bool(const WindowRef&)>& keep) {
    std::vector<WindowRef> kept;
    std::size_t total = 0;
    for (auto& app : state_.apps)
        if (!app.terminated)
            for (auto& window : app.windows) {
                ++total;
                if (WindowRef ref{&app, &window}; keep(ref)) kept.push_back(ref);
            }
    for (auto& [number, panel] : state_.panels) {
        ++total;
        if (WindowRef ref{nullptr, &panel.window}; keep(ref)) kept.push_back(ref);
    }
    return rankedFrontToBack(std::move(kept), total);
}

std::vector<World::WindowRef> World::windowsOnSpacesFrontToBack(std::span<const SpaceId> spaces,
                                                                const std::function<bool(const WindowRef&)>& keep) {
    std::vector<SpaceId> asked(spaces.begin(), spaces.end());
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    if (asked.empty()) return {};
    // Most windows are elsewhere: one Space asked is one compare a window.
    const SpaceId only = asked.size() == 1 ? asked.front() : 0;
    const auto onAsked = [&](const std::vector<SpaceId>& members) {
        for (SpaceId id : members)
            if (only ? id == only : std::binary_search(asked.begin(), asked.end(), id)) return true;
        return false;
    };
    // Holds the asked ids that a display really lists. A panel that joins all Spaces passes only
    // if there is at least one of these, whatever its own list says.
    std::vector<SpaceId> desktops;
    for (const auto& display : state_.displays)
        for (const auto& desktop : display.desktops)
            if (std::binary_search(asked.begin(), asked.end(), desktop.id)) desktops.push_back(desktop.id);
    std::vector<WindowRef> kept;
    std::size_t total = 0;
    for (auto& app : state_.apps) {
        if (app.terminated) continue;
        total += app.windows.size();
        for (auto& window : app.windows)
            if (onAsked(window.spaces))
                if (WindowRef ref{&app, &window}; keep(ref)) kept.push_back(ref);
    }
    for (auto& [number, panel] : state_.panels) {
        ++total;
        const bool on = panel.joinsAllSpaces ? !desktops.empty() : onAsked(panel.window.spaces);
        if (on)
            if (WindowRef ref{nullptr, &panel.window}; keep(ref)) kept.push_back(ref);
    }
    return rankedFrontToBack(std::move(kept), total);
}

std::vector<World::WindowRef> World::rankedFrontToBack(std::vector<WindowRef> kept, std::size_t total) {
    if (kept.empty()) return {};
    // Above a quarter, one full ranking and a filter replace the z-order scans made for each kept
    // window. Of 100 windows, 25 kept take the short way (100 is not above 100) and 26 take the
    // full one.
    if (kept.size() * 4 > total) {
        std::vector<const WindowState*> taken;
        taken.reserve(kept.size());
        for (const WindowRef& ref : kept) taken.push_back(ref.window);
        std::sort(taken.begin(), taken.end());
        std::vector<WindowRef> all = windowsFrontToBack();
        // Window addresses are compared, not numbers, so a kept window whose number belongs to an
        // earlier holder is dropped here, as in the short way.
        std::erase_if(all, [&](const WindowRef& ref) {
            return !std::binary_search(taken.begin(), taken.end(), static_cast<const WindowState*>(ref.window));
        });
        return all;
    }
    // The same order for the few: layer, then the drawing Space's level,
    // then the z-order; a number only for its first holder, as listed.
    struct Ranked {
        std::int32_t level = 0;
        std::size_t z = 0;
        WindowRef ref;
    };
    std::vector<Ranked> ranked;
    const bool anyContainer = !state_.containers.empty();
    for (const WindowRef& ref : kept) {
        const auto listed = listedWindow(ref.window->id);
        // The lookup by number may return another window with the same number; then this one isn't
        // the listed holder and is left out.
        if (!listed || listed->window != ref.window) continue;
        const auto z = std::find(state_.zOrder.begin(), state_.zOrder.end(), ref.window->id);
        std::int32_t level = 0;
        if (anyContainer)
            if (auto drawn = drawing(ref)) level = drawn->level;
        // Here z is the place in the whole z-order, gaps included, instead of a running count;
        // only the relative order matters, so both sort alike.
        ranked.push_back({level, static_cast<std::size_t>(z - state_.zOrder.begin()), ref});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.ref.window->layer != b.ref.window->layer) return a.ref.window->layer > b.ref.window->layer;
        if (a.level != b.level) return a.level > b.level;
        return a.z < b.z;
    });
    std::vector<WindowRef> out;
    out.reserve(ranked.size());
    for (const Ranked& each : ranked) out.push_back(each.ref);
    return out;
}

}  // namespace kestrune::sim
