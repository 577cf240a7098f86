/*
 * Carries out the cue's stage mode, in which showOnStage makes a stage on demand, brings its Space
 * to the wanted level, and then either reveals it or updates the one already showing. makeStage
 * first asks retireSpace to clear any Space left under the same name, then builds the new one out
 * of sight. A stage that fails later goes through retireStage, whose closing record tells a later
 * retireSpace which window it may ignore when it decides whether to destroy the old Space. A
 * failed step in showOnStage sets refused, which stops further attempts.
 */
#include "Kestrune/Overlays/DragDestinationCue.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HostLifecycle/AwaitTileResize.hpp"
#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/SpaceMover/SpaceCarriedPanels.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <vector>

namespace kestrune {

namespace {

// Bundles what the hold functions need from the context. The stack-trace setting is passed as a
// callback, so it is read when asked for rather than when bundled; the callback refers to the
// context, which must outlive the bundle.
SpaceCarriedPanelServices cueCarriedServices(ProcessContext& context) {
    Host& host = context.host();
    ProcessInfo& info = host.processInfo();
    return SpaceCarriedPanelServices{context.spaceMover(), context.skyLight(), host.panels(), host.workspace(), info,
                                     context.logger(), [&context] { return context.stackTraceEnabled(); },
                                     AwaitTileResizeServices{host.graphics(), host.executors(), info, context.logger()}};
}

// Formats a membership for the log: Spaces 4 and 9 give "[4, 9]", and no Spaces give "[]".
std::string membershipList(const std::vector<SpaceId>& spaces) {
    std::string list = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) list += (i ? ", " : "") + std::to_string(spaces[i]);
    return list + "]";
}

}  // namespace

void DragDestinationCue::showOnStage(std::string_view text, SpaceId mover, const Rect& frame, float alpha) {
    if (refused) return;
    SpaceMover& spaces = context_.spaceMover();
    // A negative inset grows the rectangle: with an outset of 4, a destination at (100, 100) of
    // 800 × 600 gives a panel area at (96, 96) of 808 × 608.
    const Rect shown = frame.insetBy(-outset, -outset);
    const std::int32_t wanted = handle ? 0 : 2;
    if (!stage && !makeStage(wanted, shown.size)) {
        refused = true;
        return;
    }
    // A stage kept from an earlier show may have the other kind's level, for example 2 from a bar
    // when a handle now wants 0. The level is read back after setting, and stage->level changes
    // only once the two agree.
    if (stage->level != wanted) {
        const bool set = spaces.setAbsoluteLevel(stage->space, wanted);
        if (!set || spaces.absoluteLevel(stage->space) != std::optional<std::int32_t>(wanted)) {
            warn("drag-cue: Space " + std::to_string(stage->space) + " level refused");
            refused = true;
            return;
        }
        stage->level = wanted;
    }

    // No moverSpace means that nothing has been revealed since the last hide. The stage may have
    // been kept from before, so its window's membership is read again; it must be exactly the
    // stage's own Space, and an extra Space counts as a refusal.
    if (!moverSpace) {
        const auto membership = spaces.bridgedSpacesForWindow(stage->window);
        if (!membership) {
            refused = true;
            warn("drag-cue: membership unreadable wid=" + std::to_string(stage->window));
            return;
        }
        if (*membership == std::vector<SpaceId>{stage->space}) {
            if (reveal(text, mover, frame, alpha)) return;
            // A refused clip or shape is a refusal like any other: the cue
            // stays off the screen rather than being retried on every move.
            warn("drag-cue: Space " + std::to_string(stage->space) + " clip refused");
        } else {
            warn("drag-cue: reveal refused wid=" + std::to_string(stage->window) +
                 " membership=" + membershipList(*membership));
        }
        retireStage(*stage);
        refused = true;
        return;
    }

    const SpaceCarriedPanelServices services = cueCarriedServices(context_);
    // When only the position differs, translating the Space is enough and nothing is redrawn.
    // present stores shownHandle after this method returns, so here it still belongs to the
    // previous request.
    if (shownText && *shownText == text && shownFrame && shownFrame->size == frame.size && alpha == stage->alpha &&
        shownHandle == handle) {
        const double primaryHeight = primaryScreenHeight(context_.host().workspace());
        const Rect at = flipped(context_.host().panels().frame(stage->panel), primaryHeight);
        // The offset is measured from the panel's own frame, not from the last shown position.
        // With the panel at (96, 96) and the new area at (296, 96), the Space is translated by
        // (200, 0).
        spaces.translate(stage->space, shown.minX() - at.minX(), shown.minY() - at.minY());
    } else {
        const Stage current = *stage;
        updateDragCueInHold(services, current, *this, text, shown, frame.size.width, frame.size.height, alpha);
    }
    shownText = std::string(text);
    shownFrame = frame;
}

// Sets moverSpace only after the clip and shape were accepted, which is what sends later calls
// down the update path. The desktop bounds are computed afresh, so a display change since the
// stage was made is taken into account. If clearing the clip fails, the shape is not attempted.
bool DragDestinationCue::reveal(std::string_view text, SpaceId mover, const Rect& frame, float alpha) {
    SpaceMover& spaces = context_.spaceMover();
    const SpaceId space = stage->space;
    const Rect bounds = desktopBounds();
    const bool clipped = spaces.withRegistry([&](TileTransforms& registry) {
        return spaces.unpinEmptyClip(space, registry, false) && spaces.setShape(space, bounds);
    });
    if (!clipped) return false;
    const Stage current = *stage;
    revealDragCueInHold(cueCarriedServices(context_), current, *this, text, frame.insetBy(-outset, -outset),
                        frame.size.width, frame.size.height, alpha);
    moverSpace = mover;
    shownText = std::string(text);
    shownFrame = frame;
    return true;
}

std::optional<DragDestinationCue::Stage> DragDestinationCue::makeStage(std::int32_t level, Size size) {
    // The Space is found again by its name, so an old one must be gone before a new one is
    // created. If it has to be kept, no stage is made and the caller marks the cue refused.
    if (!retireSpace()) return std::nullopt;
    SpaceMover& spaces = context_.spaceMover();
    const Rect bounds = desktopBounds();
    const auto space = bounds.isNull() ? std::nullopt : spaces.createTileHostSpace(spaceName(), bounds);
    if (!space) {
        warn("drag-cue: Space create refused");
        return std::nullopt;
    }
    const bool set = spaces.setAbsoluteLevel(*space, level);
    if (!set || spaces.absoluteLevel(*space) != std::optional<std::int32_t>(level)) {
        warn("drag-cue: Space " + std::to_string(*space) + " level refused");
        // No panel exists yet, so the Space can be destroyed at once. Failures further down go
        // through retireStage instead, because by then a window may be on the Space.
        spaces.destroySpace(*space);
        return std::nullopt;
    }

    auto made = std::make_unique<BorderPanel>(context_);
    made->drawOver = [this, id = made->id()](cairo_t* cr) { drawOver(cr, id); };
    made->disableCursorRects();
    made->setLevel(BorderPanel::normalLevel);
    const WindowNumber window = made->windowNumber();
    // The panel has to be ordered in before it is hosted, so it stays fully transparent until its
    // Space is confirmed and hidden. Restoring the alpha earlier could flash an empty ring on the
    // user's current Space.
    made->setAlphaValue(0);
    const double primaryHeight = primaryScreenHeight(context_.host().workspace());
    made->setFrame(flipped(Rect{Point{}, size}, primaryHeight));
    made->orderFrontRegardless();
    const Stage staged{*space, window, made->id(), 1.0f, level};
    // Stored before hosting is tried, so that retireStage can find the panel by its id and close
    // it if hosting fails. The stage member itself is set only on success.
    stagePanel_ = std::move(made);

    bool hosted = spaces.addWindowsToSpace(window, *space);
    if (hosted) {
        const auto membership = spaces.bridgedSpacesForWindow(window);
        hosted = membership && *membership == std::vector<SpaceId>{*space};
    }
    if (hosted) {
        const SpaceId hidden[] = {*space};
        hosted = spaces.hideSpaces(hidden);
    }
    if (!hosted) {
        warn("drag-cue: hosting refused wid=" + std::to_string(window) + " space=" + std::to_string(*space));
        retireStage(staged);
        return std::nullopt;
    }
    stagePanel_->setAlphaValue(1);
    stage = staged;
    context_.logger().log(LogLevel::info, "drag-cue: stage wid=" + std::to_string(window) +
                                              " space=" + std::to_string(*space) + " level=" + std::to_string(level));
    return staged;
}

void DragDestinationCue::retireStage(const Stage& retired) {
    stage.reset();
    closing = Closing{retired.window, retired.space};
    const SpaceId hidden[] = {retired.space};
    context_.spaceMover().hideSpaces(hidden);
    // The id is compared so that retiring some other stage does not close the panel held now.
    if (stagePanel_ && stagePanel_->id() == retired.panel) closeStagePanel();
}

void DragDestinationCue::closeStagePanel() {
    stagePanel_->orderOut();
    // The label is detached only if this panel holds it; a label shown in the plain panel stays
    // there.
    if (label.superview == std::optional<PanelId>(stagePanel_->id())) removeLabel();
    // stagePanel_ still owns the panel and lets go of it two steps later, so closing must not
    // release it as well.
    stagePanel_->setReleasedWhenClosed(false);
    stagePanel_->close();
    stagePanel_.reset();
}

bool DragDestinationCue::retireSpace() {
    // A live stage is using the Space, so retireStage has to come first.
    if (stage) return false;
    SpaceMover& spaces = context_.spaceMover();
    if (!spaces.queryGate() || !spaces.hasObjcMsgSend() || !spaces.classNamed(bridgedClass::withName))
        return false;
    const std::string name = spaceName();
    const auto found = spaces.performWithName(bridgedClass::withName, name);
    if (!found) return false;
    // Zero means that no Space has this name, so the closing record has nothing left to wait for.
    if (*found == 0) {
        closing.reset();
        return true;
    }
    const SpaceId space = *found;
    const SpaceId hidden[] = {space};
    spaces.hideSpaces(hidden);
    // Every exit through here leaves the Space hidden and the closing record untouched, so that a
    // later call can try again.
    const auto keep = [&] {
        context_.logger().log(LogLevel::info, "drag-cue: Space " + std::to_string(space) +
                                                  " kept hidden for a later cleanup (closing " +
                                                  (closing ? std::to_string(closing->window) : std::string("none")) +
                                                  ")");
        return false;
    };
    if (closing && closing->space != space) return keep();
    const auto listed = context_.skyLight().windowsOnSpace(space, true);
    if (!listed) return keep();
    Graphics& graphics = context_.host().graphics();
    // Each listed window other than the closing one must be shown to be gone. If 410 is closing
    // and the list is 410 and 522, then 410 is skipped, and the Space is destroyed only if the
    // lookup of 522 succeeds and finds no window.
    for (WindowNumber window : *listed) {
        if (closing && window == closing->window) continue;
        const auto entry = WindowServerWindowQueries::entryFor(
            graphics.windowList(windowListOption::includingWindow, window), window);
        // Unreadable, or the window still exists: someone else lives there.
        if (!entry || entry->has_value()) return keep();
    }
    spaces.destroySpace(space);
    // The name is looked up once more because destroySpace's outcome is not taken on trust; if the
    // Space is still found, closing is kept.
    if (spaces.spaceIDNamed(name)) return false;
    closing.reset();
    return true;
}

}  // namespace kestrune
