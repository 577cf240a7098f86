#include "Kestrune/SpaceCreator/SpaceCreator.hpp"

#include "Kestrune/AXTree/AXTree.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "KestruneRules/Membership/DesktopOwnership.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace kestrune {

namespace {

constexpr const char* coreDockServerPath = "/System/Library/PrivateFrameworks/CoreDockServer.framework/CoreDockServer";
constexpr const char* applicationServicesPath =
    "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices";
constexpr double groupOriginTolerance = 2;

std::string shortUUID(const DisplayInfo& display) { return display.uuid.substr(0, 8); }

bool below27(ProcessContext& context) { return context.host().processInfo().osVersion().major < 27; }

void sendExposeAwake(ProcessContext& context) { context.host().dock().sendNotification(SpaceCreator::exposeAwake, 0); }

bool creatorAvailable(ProcessContext& context) {
    SkyLightFunctionTable& functions = context.skyLight().functions();
    return SpaceCreator::resolveCoreDockSendNotification(context) &&
           functions.has(SkyLightFunction::slsMainConnectionID) &&
           functions.has(SkyLightFunction::slsCopyManagedDisplaySpaces) &&
           context.host().accessibility().isProcessTrusted();
}

std::optional<AXElement> displayGroup(ProcessContext& context, const DisplayInfo& display) {
    const auto root = missionControlDisplayElement(context);
    if (!root) return std::nullopt;
    Accessibility& ax = context.host().accessibility();
    std::vector<AXElement> groups;
    for (const auto& child : AXTree::children(context, *root)) {
        const AXResult id = ax.copyAttribute(child, "AXIdentifier");
        if (id.error == axError::success && id.value && id.value->string() && *id.value->string() == "mc.display")
            groups.push_back(child);
    }
    if (groups.empty()) return std::nullopt;
    if (groups.size() == 1) return groups.front();
    for (const auto& group : groups) {
        const auto frame = AXTree::frame(context, group);
        if (frame && std::fabs(frame->origin.x - display.frameFull.origin.x) <= groupOriginTolerance &&
            std::fabs(frame->origin.y - display.frameFull.origin.y) <= groupOriginTolerance)
            return group;
    }
    return groups.front();
}

std::optional<AXElement> spacesBar(ProcessContext& context, const DisplayInfo& display) {
    const auto group = displayGroup(context, display);
    if (!group) return std::nullopt;
    return AXTree::child(context, *group, "mc.spaces");
}

// The tile at the Space's position, when the tiles match the Spaces one for one.
std::optional<AXElement> tileOf(ProcessContext& context, const DisplayInfo& display, SpaceId space) {
    const auto ids = SpacesService::missionControlSpaceIDs(context, display);
    const auto at = std::find(ids.begin(), ids.end(), space);
    if (at == ids.end()) return std::nullopt;
    const auto tiles = SpaceCreator::desktopTiles(context, display);
    if (!tiles || tiles->size() != ids.size()) return std::nullopt;
    return (*tiles)[static_cast<std::size_t>(at - ids.begin())];
}

// Checks at once, then after each pause, until `probe` finds something or the
// step's limit has passed. The deadline is tested before each check, so a
// check begun just before it still counts. The probe is a std::function, and
// each caller makes the task before awaiting it, so that no coroutine frame
// holds a lambda (gcc warns of a frame member without linkage).
template <class T>
Task<std::optional<T>> pollUntil(ProcessInfo& info, double limit, std::function<std::optional<T>()> probe) {
    const double deadline = info.uptime() + limit;
    while (info.uptime() <= deadline) {
        if (auto found = probe()) co_return found;
        co_await task::pause(SpaceCreator::pollPause);
    }
    co_return std::nullopt;
}

void failWith(ProcessContext& context, const std::string& line) {
    context.logger().log(LogLevel::warn, line);
    SpaceCreator::dismissMissionControlIfShown(context);
}

bool hasRemoveAction(ProcessContext& context, const AXElement& tile) {
    const AXNames names = context.host().accessibility().copyActionNames(tile);
    if (names.error != axError::success || !names.names) return false;
    return std::find(names.names->begin(), names.names->end(), "AXRemoveDesktop") != names.names->end();
}

}  // namespace

bool SpaceCreator::resolveCoreDockSendNotification(ProcessContext& context) {
    auto& resolved = context.coreDockSendNotification();
    if (resolved) return *resolved;
    WindowServer& loader = context.host().windowServer();
    constexpr std::string_view symbol = "CoreDockSendNotification";
    const auto dockServer = loader.openLibrary(coreDockServerPath);
    const auto services = loader.openLibrary(applicationServicesPath);
    bool found = loader.lookup(Library::process(), symbol).has_value();
    if (!found && dockServer) found = loader.lookup(*dockServer, symbol).has_value();
    if (!found && services) found = loader.lookup(*services, symbol).has_value();
    if (!found)
        context.logger().log(LogLevel::warn,
                             "SpaceCreator: could not resolve CoreDockSendNotification — desktop creation disabled");
    resolved = found;
    return found;
}

std::optional<AXElement> SpaceCreator::addDesktopButton(ProcessContext& context, const DisplayInfo& display) {
    const auto bar = spacesBar(context, display);
    if (!bar) return std::nullopt;
    return AXTree::child(context, *bar, "mc.spaces.add");
}

std::optional<std::vector<AXElement>> SpaceCreator::desktopTiles(ProcessContext& context, const DisplayInfo& display) {
    const auto bar = spacesBar(context, display);
    if (!bar) return std::nullopt;
    const auto list = AXTree::child(context, *bar, "mc.spaces.list");
    if (!list) return std::nullopt;
    return AXTree::children(context, *list);
}

std::optional<AXElement> SpaceCreator::removableTile(ProcessContext& context, const DisplayInfo& display,
                                                     SpaceId space) {
    return tileOf(context, display, space);
}

void SpaceCreator::dismissMissionControlIfShown(ProcessContext& context) {
    if (MissionControlLabelOverlay::shieldOnScreen(context) == true) sendExposeAwake(context);
}

std::optional<bool> SpaceCreator::isMissionControlShowing(ProcessContext& context) {
    const auto owner = AXTree::missionControlOwner(context);
    if (!owner) return std::nullopt;
    const AXResult read = context.host().accessibility().copyAttribute(context.axClient().appElement(*owner),
                                                                       "AXChildren");
    if (read.error == axError::noValue) return false;
    if (read.error != axError::success || !read.value || !read.value->array()) return std::nullopt;
    const std::string_view marker = below27(context) ? "mc" : "mc.display";
    Accessibility& ax = context.host().accessibility();
    for (const auto& item : *read.value->array()) {
        const AXElement* child = item.element();
        if (!child) return std::nullopt;
        const AXResult id = ax.copyAttribute(*child, "AXIdentifier");
        if (id.error == axError::success && id.value && id.value->string() && *id.value->string() == marker)
            return true;
    }
    return false;
}

Task<std::optional<SpaceId>> SpaceCreator::createDesktopInMissionControl(ProcessContext& context,
                                                                         DisplayInfo display) {
    ProcessInfo& info = context.host().processInfo();
    Accessibility& ax = context.host().accessibility();
    if (!creatorAvailable(context)) {
        context.logger().log(LogLevel::warn, "SpaceCreator: unavailable or not Accessibility-trusted");
        co_return std::nullopt;
    }
    const auto before = SpacesService::spaceIDs(context, display);
    sendExposeAwake(context);

    auto findButton = pollUntil<AXElement>(info, 2.0, [&] { return addDesktopButton(context, display); });
    const auto button = co_await std::move(findButton);
    if (!button) {
        failWith(context, "SpaceCreator: mc.spaces.add not found for display " + shortUUID(display));
        co_return std::nullopt;
    }
    if (ax.performAction(*button, "AXPress") != axError::success) {
        failWith(context, "SpaceCreator: AXPress on mc.spaces.add failed");
        co_return std::nullopt;
    }

    auto findNew = pollUntil<SpaceId>(info, 1.5, [&]() -> std::optional<SpaceId> {
        std::vector<SpaceId> fresh;
        for (SpaceId id : SpacesService::spaceIDs(context, display))
            if (std::find(before.begin(), before.end(), id) == before.end()) fresh.push_back(id);
        if (fresh.size() != 1) return std::nullopt;
        return fresh.front();
    });
    const auto made = co_await std::move(findNew);
    if (!made) {
        failWith(context, "SpaceCreator: no new Space appeared (cap reached?)");
        co_return std::nullopt;
    }

    const bool old = below27(context);
    if (old) {
        sendExposeAwake(context);
    } else {
        auto findTile = pollUntil<AXElement>(info, 2.0, [&] { return tileOf(context, display, *made); });
        const auto tile = co_await std::move(findTile);
        if (!tile || ax.performAction(*tile, "AXPress") != axError::success) {
            failWith(context, "SpaceCreator: could not select the new Desktop tile");
            co_return std::nullopt;
        }
    }

    auto confirmArrival = pollUntil<SpaceId>(info, 2.0, [&]() -> std::optional<SpaceId> {
        if (MissionControlLabelOverlay::shieldOnScreen(context) != false) return std::nullopt;
        if (!old && context.skyLight().managedDisplayCurrentSpace(display.uuid) != made) return std::nullopt;
        return made;
    });
    if (const auto arrived = co_await std::move(confirmArrival)) co_return arrived;
    dismissMissionControlIfShown(context);
    context.logger().log(LogLevel::warn,
                         "SpaceCreator: new Desktop arrival and Mission Control dismissal were not confirmed");
    co_return std::nullopt;
}

Task<bool> SpaceCreator::removeDesktopInMissionControl(ProcessContext& context, DisplayInfo display, SpaceId space) {
    ProcessInfo& info = context.host().processInfo();
    if (!creatorAvailable(context)) {
        context.logger().log(LogLevel::warn, "SpaceCreator: remove unavailable or not AX-trusted");
        co_return false;
    }
    const auto desktops = SpacesService::spaceIDs(context, display);
    if (std::find(desktops.begin(), desktops.end(), space) == desktops.end()) co_return false;
    sendExposeAwake(context);

    auto findTile = pollUntil<AXElement>(info, 2.0, [&]() -> std::optional<AXElement> {
        auto found = removableTile(context, display, space);
        if (!found || !hasRemoveAction(context, *found)) return std::nullopt;
        return found;
    });
    const auto tile = co_await std::move(findTile);
    if (!tile) {
        failWith(context, "SpaceCreator: removable tile for space " + std::to_string(space) +
                              " not found for display " + shortUUID(display));
        co_return false;
    }
    if (const AXErr code = context.host().accessibility().performAction(*tile, "AXRemoveDesktop");
        code != axError::success) {
        failWith(context, "SpaceCreator: AXRemoveDesktop failed (" + std::to_string(code) + ")");
        co_return false;
    }

    // Gone everywhere; a display owning it, or ownership unknown, means not yet.
    auto confirmGone = pollUntil<bool>(info, 1.5, [&]() -> std::optional<bool> {
        std::vector<DesktopOwnership::DisplayDesktops> lists;
        for (const auto& each : DisplayInfo::all(context.displayModel()))
            lists.push_back({each.uuid, SpacesService::spaceIDs(context, each)});
        if (DesktopOwnership::resolve(space, lists, std::nullopt) != DesktopOwnership::gone()) return std::nullopt;
        return true;
    });
    const auto gone = co_await std::move(confirmGone);
    dismissMissionControlIfShown(context);
    co_return gone.has_value();
}

}  // namespace kestrune
