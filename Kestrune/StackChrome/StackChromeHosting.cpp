/*
 * Gives a chrome panel a container Space of its own and takes it away again. hostChrome places the
 * panel at a home frame, creates the container, moves the window in, checks the outcome, and lets
 * the container's transform carry the panel to where it should show. The Hosted record it returns
 * is what destroyChromeHost later needs to undo the hosting. A refused step is rolled back and
 * answered with none, so the caller can place the panel another way.
 */
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>

// Hosting one chrome panel alone in a container Space of its own, verified
// by the container's level and the window's membership, and destroying that
// host again.

namespace kestrune {

std::optional<StackBackdropController::Hosted> StackBackdropController::hostChrome(StackChromePanel& panel,
                                                                                   StackChromeKind kind,
                                                                                   const Rect& frame,
                                                                                   const Rect& display) {
    SpaceMover& mover = context_.spaceMover();
    Logger& logger = context_.logger();
    const std::string name(label(kind));
    const WindowNumber window = panel.windowNumber();
    const std::string head = "stacks: chrome " + name + " wid=" + std::to_string(window);

    const Rect home = StackLayout::nativeFrame(frame, display);
    // Invisible while it changes frame and Space, so the intermediate places are not seen; each
    // way out below restores the resting alpha.
    panel.setAlpha(0);
    panel.setFrame(home, false);
    if (!panel.isVisible()) panel.orderFrontRegardless();
    std::optional<SpaceId> former;
    // Read before the window joins the container, as the rollback needs to know where it came
    // from.
    if (auto spaces = mover.bridgedSpacesForWindow(window); spaces && !spaces->empty()) former = spaces->front();

    // The card may show anywhere on the display, while the scrollbar's container is cut to a clip
    // derived from its own frame.
    const Rect containerFrame = kind == StackChromeKind::backdrop ? display : StackLayout::displayClip(frame, display);
    const std::string containerName = newContainerName();
    const std::optional<SpaceId> container = mover.createTileHostSpace(containerName, containerFrame);
    if (!container) {
        panel.setAlpha(restingAlpha(kind));
        logger.log(LogLevel::warn, head + " container create refused");
        return std::nullopt;
    }

    const std::optional<std::int32_t> level = mover.absoluteLevel(*container);
    std::optional<std::vector<SpaceId>> membership;
    // A wrong level skips the add, so the refusal line then carries no membership.
    bool hosted = level && *level == SpaceMover::tileHostLevel && mover.addWindowsToSpace(window, *container);
    if (hosted) {
        membership = mover.bridgedSpacesForWindow(window);
        // The container must be the window's only Space: one that is also still on its former
        // Desktop counts as refused.
        hosted = membership && *membership == std::vector<SpaceId>{*container};
    }

    if (!hosted) {
        // The window goes back to its former Space before it leaves the container, so that it is
        // not left without any. The move is skipped when it is still there, and made when
        // membership cannot be read.
        if (former) {
            const auto present = mover.bridgedSpacesForWindow(window);
            if (!present || std::find(present->begin(), present->end(), *former) == present->end())
                mover.moveWindowsToSpace(window, *former);
        }
        mover.removeWindowsFromSpaces(window, *container);
        mover.destroySpace(*container);
        panel.setAlpha(restingAlpha(kind));
        logger.log(LogLevel::warn, head + " hosting refused (level " + (level ? std::to_string(*level) : "nil") +
                                       ", membership " + formatSpaceList(membership) + ")");
        return std::nullopt;
    }

    // Home plus translation is the wanted origin, and the transform takes the negation: frame x
    // 1500 with home x 1000 gives translation 500 and tx -500. observeEntry relies on this sign.
    const Point translation{frame.minX() - home.minX(), frame.minY() - home.minY()};
    // Set before the alpha returns, so the panel first appears in its place.
    mover.setTransform(*container, AffineTransform::translation(-translation.x, -translation.y));
    panel.setAlpha(restingAlpha(kind));
    logger.log(LogLevel::info, "stacks: chrome host " + name + " wid=" + std::to_string(window) +
                                   " space=" + std::to_string(*container) + " level=0 home=" + formatRect(home));
    return Hosted{*container, display, home, translation, true};
}

std::string StackBackdropController::containerPrefix() {
    // Appended, not added: GCC 12 at -O2 reads the inlined "+" as out of bounds.
    std::string prefix(UserDefaultsSuites::standardDomain);
    prefix.append(".stack-chrome.");
    return prefix;
}

// The new UUID keeps names apart while the shared prefix marks the container as chrome.
std::string StackBackdropController::newContainerName() {
    return containerPrefix() + context_.host().processInfo().newUUID().uuidString();
}

// The record is not changed here, so the caller must drop it afterwards: its Space id no longer
// names a usable host. A failed destroy is only logged.
void StackBackdropController::destroyChromeHost(const Hosted& hosted, StackChromePanel& panel,
                                                std::string_view label) {
    SpaceMover& mover = context_.spaceMover();
    const WindowNumber window = panel.windowNumber();
    // Ordered out first, so the panel is not seen at its untransformed home once it leaves the
    // container.
    panel.orderOut();
    mover.removeWindowsFromSpaces(window, hosted.space);
    const SpaceId hidden[] = {hosted.space};
    mover.hideSpaces(hidden);
    const bool destroyed = mover.destroySpace(hosted.space);
    context_.logger().log(LogLevel::info, "stacks: chrome destroy " + std::string(label) + " wid=" +
                                              std::to_string(window) + " space=" + std::to_string(hosted.space) +
                                              " destroyed=" + (destroyed ? "true" : "false"));
}

}  // namespace kestrune
