#include "Kestrune/WindowSending/BridgedMover.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Kestrune/WindowSending/MinimizedLanding.hpp"
#include "Kestrune/WindowSending/SendFollow.hpp"
#include "Kestrune/WindowSending/SendLock.hpp"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

namespace {

// Built in one allocation, with no length counting: every send logs it.
std::string sentLine(std::string_view label, bool follow, WindowNumber id, std::string_view title, SpaceId space,
                     bool issued) {
    using namespace std::string_view_literals;
    char digits[2][24];
    const auto widEnd = std::to_chars(std::begin(digits[0]), std::end(digits[0]), id).ptr;
    const auto spaceEnd = std::to_chars(std::begin(digits[1]), std::end(digits[1]), space).ptr;
    std::string line;
    line.reserve(80 + label.size() + title.size());
    line.append("send "sv).append(label).append(" (bridged) follow="sv).append(follow ? "true"sv : "false"sv);
    line.append(" wid="sv).append(digits[0], widEnd).append(" '"sv).append(title);
    line.append("' \u2192 space "sv).append(digits[1], spaceEnd).append(" issued="sv);
    line.append(issued ? "true"sv : "false"sv);
    return line;
}

}  // namespace

bool BridgedMover::send(ManagedWindow& window, const DisplayInfo& source, bool follow, SpaceId space,
                        const DisplayInfo& target, const std::string& label) {
    ProcessContext& context = manager_.context();
    const WindowNumber id = window.windowID;
    SendLock::begin(manager_);

    std::optional<RetainedMinimizedLanding> landing;
    if (const auto arrival = manager_.model.moveArrivals.find(id);
        window.minimized && arrival != manager_.model.moveArrivals.end()) {
        // The record itself lands, so the landing holds the canvas's own reference.
        const auto located = manager_.locateWindow(id);
        if (located && located->window.get() == &window)
            landing = RetainedMinimizedLanding{located->window, window.element, window.pid, id,
                                               SpaceKey{target.uuid, space}, arrival->second.at,
                                               manager_.model.minimizedLandingGeneration};
    }

    const bool issued = context.spaceMover().moveWindowToSpace(static_cast<std::int32_t>(id), space);
    if (issued) manager_.noteRecoveryMove(id, space);
    context.logger().log(LogLevel::info, sentLine(label, follow, id, window.lastKnownTitle, space, issued));
    if (!issued) {
        manager_.floats.floatHostSentAway.erase(id);
        manager_.model.moveArrivals.erase(id);
    }
    const double now = context.host().processInfo().uptime();
    if (follow) {
        window.echoSuppressUntil = now + followEcho;
        SendFollow::start(manager_, SendFollow::Trip{window.element, window.app, id, window.pid, source, target,
                                                     space, issued},
                          nextStep);
        return issued;
    }
    if (issued && landing) MinimizedLanding::start(manager_, *landing, minimizedLandingChecks, nextStep);
    window.echoSuppressUntil = now + stayEcho;
    SendLock::endLater(manager_, nextStep, false);
    return issued;
}

}  // namespace kestrune
