#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

// What a hosted window really took after the hosting pass asked it for a
// size: the answer recorded on the window and its host, a refusal judged
// acceptable or kept for the next sizing, pending full-width reveals finished,
// and the empty clips of settled hosts pinned again.

namespace kestrune {

namespace {

// Sizes and positions agree within a point.
constexpr double verifySizeTolerance = 1.0;
constexpr double refusalShortfall = 32.0;
// A reveal has landed when the target's main extent exceeds the window's by -1 to 32 points.
constexpr double revealSlack = 32.0;
constexpr double revealRecheckSeconds = 0.008;

bool sizesAgree(const Size& a, const Size& b) {
    return std::abs(a.width - b.width) <= verifySizeTolerance && std::abs(a.height - b.height) <= verifySizeTolerance;
}

std::string sizePair(const Size& size) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", size.width, size.height);
    return text;
}

// The window shows at its translation with the size it took: the presented
// frame, which the pointer zones are cut from, keeps the native size too, also
// when an accepted refusal leaves no placement to follow.
void keepTakenSize(TileHost& host, Size taken) {
    host.native.size = taken;
    host.presented.size = taken;
}

std::shared_ptr<ManagedWindow> tiledWindowOf(const Canvas& canvas, WindowNumber window) {
    for (const auto& w : canvas.tiledWindows())
        if (w->windowID == window) return w;
    return nullptr;
}

}  // namespace

void WindowManager::verifyTileSize() {
    TileHostingState& state = tileHosting;
    if (state.tileOverviewHeld) return;
    std::set<WindowNumber> taken;
    taken.swap(state.tileSizeChecks);
    Logger& logger = context_.logger();
    bool refreshRequested = false;
    std::vector<WindowNumber> settled;

    for (WindowNumber wid : taken) {
        const auto found = model.tileHosts.find(wid);
        if (found == model.tileHosts.end()) continue;
        TileHost host = found->second;
        if (state.tabDrag && state.tabDrag->keys.count(host.key)) {
            state.tileSizeChecks.insert(wid);
            continue;
        }
        std::optional<Rect> frame = context_.axClient().readFrame(host.element);
        const bool revealPending = host.fullWidthReveal.has_value();
        if (!checkFullWidthReveal(host, frame)) continue;
        const auto canvasEntry = model.canvases.find(host.key);
        const std::shared_ptr<Canvas> canvas = canvasEntry == model.canvases.end() ? nullptr : canvasEntry->second;
        const bool stacked = canvas && canvas->stackOf.count(wid);
        if (!frame) {
            if (stacked) state.tileSizeChecks.insert(wid);
            continue;
        }
        if (host.stackHidden) refreshRequested = true;
        const Size asked = host.native.size;
        // Looked up only where an answer is noted on the window: most windows took their size.
        const bool agreed = sizesAgree(frame->size, asked);
        const std::shared_ptr<ManagedWindow> window =
            canvas && (stacked || !agreed) ? tiledWindowOf(*canvas, wid) : nullptr;

        if (stacked && window && noteHostedCrossAnswer(*window, asked.height, frame->height())) {
            window->sizeAnswer = ManagedWindow::SizeAnswer{asked, frame->size};
            keepTakenSize(host, frame->size);
            model.tileHosts.store(host);
            regrantDesktopCopyAfterReveal(revealPending, host, wid);
            refreshRequested = true;
            continue;
        }

        if (!agreed) {
            logger.log(LogLevel::info, "tileHost: size refused wid=" + std::to_string(wid) + " asked=" +
                                           sizePair(asked) + " got=" + sizePair(frame->size));
            if (window) window->sizeAnswer = ManagedWindow::SizeAnswer{asked, frame->size};
            keepTakenSize(host, frame->size);
            model.tileHosts.store(host);
            const auto display = displayInfoForUUID(context_.displayModel(), host.key.displayUUID);
            // A window taller than asked in a canvas of lanes: its lane may take the height.
            if (canvas && canvas->lanesEnabled && canvas->laneOrder.size() >= 2 && !stacked && display &&
                frame->height() > asked.height + verifySizeTolerance &&
                refitLaneForWindowHeight(wid, *display, frame->height())) {
                regrantDesktopCopyAfterReveal(revealPending, host, wid);
                continue;
            }
            if (display && TilePresentation::sizeRefusalAcceptable(asked, frame->size, display->mainAxis,
                                                                   display->visibleFrame, refusalShortfall)) {
                state.tileSizeAccepted[wid] = asked;
                settled.push_back(wid);
                regrantDesktopCopyAfterReveal(revealPending, host, wid);
                continue;
            }
            state.tileSizeRefused.insert(wid);
            regrantDesktopCopyAfterReveal(revealPending, host, wid);
            refreshRequested = true;
            continue;
        }

        settled.push_back(wid);
        if (revealPending && canvas) {
            const auto tiled = canvas->tiledWindows();
            if (!tiled.empty()) {
                const auto index = std::clamp<std::int64_t>(canvas->focusedIndex, 0,
                                                            static_cast<std::int64_t>(tiled.size()) - 1);
                if (tiled[static_cast<std::size_t>(index)]->windowID == wid) grantFocusedDesktopCopy();
            }
        }
    }

    SkyLight& skyLight = context_.skyLight();
    // The settled hosts mostly share one desktop: its display and current Space are read once.
    struct Desktop {
        SpaceKey key;
        std::optional<DisplayInfo> display;
        std::optional<SpaceId> current;
    };
    std::optional<Desktop> last;
    for (WindowNumber wid : settled) {
        const auto stored = model.tileHosts.find(wid);
        if (stored == model.tileHosts.end()) continue;
        const TileHost* host = &stored->second;
        // A host in view is pinned by nobody: most hosts a size check settles
        // are, and they need no display read.
        if (host->presented.intersects(host->clip)) continue;
        const auto canvas = model.canvases.find(host->key);
        if (canvas == model.canvases.end()) continue;
        if (!last || !(last->key == host->key)) {
            last = Desktop{host->key, displayInfoForUUID(context_.displayModel(), host->key.displayUUID), std::nullopt};
            if (last->display) last->current = skyLight.managedDisplayCurrentSpace(last->display->uuid);
        }
        if (!last->display) continue;
        pinEmptyClipTransform(*host, *canvas->second, *last->display, last->current.value_or(0), !last->current);
    }
    if (refreshRequested) scheduleRefresh(false, false, 0);
}

void WindowManager::regrantDesktopCopyAfterReveal(bool revealPending, const TileHost& host, WindowNumber) {
    if (!revealPending) return;
    const auto canvas = model.canvases.find(host.key);
    if (canvas == model.canvases.end() || !canvas->second->focusedWindow()) return;
    grantFocusedDesktopCopy();
}

bool WindowManager::checkFullWidthReveal(TileHost& host, const std::optional<Rect>& frame) {
    if (!host.fullWidthReveal) return true;
    if (!host.admitted) return false;
    const TileHost::FullWidthReveal reveal = *host.fullWidthReveal;
    const WindowNumber wid = host.windowID;
    const auto display = displayInfoForUUID(context_.displayModel(), host.key.displayUUID);
    if (frame && display) {
        if (const auto bounds = windowServerBounds(wid)) {
            const Axis axis = display->mainAxis;
            const double spare = axis.mainExtent(reveal.target) - axis.mainExtent(*frame);
            const auto near = [](double a, double b) { return std::abs(a - b) <= verifySizeTolerance; };
            const bool landed = spare >= -verifySizeTolerance && spare <= revealSlack &&
                                near(frame->minX(), reveal.target.minX()) &&
                                near(frame->minY(), reveal.target.minY()) && near(bounds->minX(), frame->minX()) &&
                                near(bounds->minY(), frame->minY()) && near(bounds->width(), frame->width()) &&
                                near(bounds->height(), frame->height());
            if (landed) {
                host.fullWidthReveal.reset();
                if (!restoreDisplayClip(host)) return false;
                model.tileHosts.store(host);
                return true;
            }
        }
    }
    if (reveal.deadline > context_.host().processInfo().uptime()) {
        // Still animating: look again shortly, for as long as this very reveal stands.
        std::weak_ptr<WindowManager> weak = weak_from_this();
        const SpaceId space = host.space;
        const double deadline = reveal.deadline;
        context_.host().mainQueue().after(revealRecheckSeconds, [weak, wid, space, deadline] {
            const auto self = weak.lock();
            if (!self) return;
            const auto current = self->model.tileHosts.host(wid);
            if (!current || current->space != space || !current->fullWidthReveal ||
                current->fullWidthReveal->deadline != deadline)
                return;
            self->tileHosting.tileSizeChecks.insert(wid);
            self->verifyTileSize();
        });
        return false;
    }
    host.fullWidthReveal.reset();
    model.tileHosts.store(host);
    backOffUnconfirmedPlacement(wid, "full-width frame did not land");
    return false;
}

}  // namespace kestrune
