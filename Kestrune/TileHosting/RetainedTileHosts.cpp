/*
 * Settles what becomes of hosts kept across a Desktop switch and of hosts whose display or Desktop
 * is gone. restoreRetainedTile() handles one window and either forgets its host, leaves it
 * untouched for a later call, or stores an updated copy. releaseVanishedTileHosts() compares holds
 * and hosts with the connected displays and drops those without a home. Both leave admitted hosts
 * alone while the overview is held, apart from a host marked for native hand-off.
 */
#include "Kestrune/TileHosting/RetainedTileHosts.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <variant>
#include <vector>

namespace kestrune {

namespace {

constexpr std::int32_t retainedUserDesktopType = 0;
constexpr std::int32_t retainedFullScreenType = 4;
constexpr const char* restoreReason = "restoreRetainedTile(_:current:)";

}  // namespace

void RetainedTileHosts::restoreRetainedTile(WindowNumber window, SpaceId current) {
    ProcessContext& context = manager_.context();
    TileHostRegistry& hosts = manager_.model.tileHosts;
    const auto found = hosts.host(window);
    // Tested before the other conditions, so a host in native hand-off is forgotten even while the
    // overview is held or when it was not retained.
    if (found && found->nativeHandoff) {
        manager_.forgetTileHost(window, restoreReason);
        return;
    }
    if (!found || !found->admitted || !found->retainedForSpaceSwitch || manager_.tileHosting.tileOverviewHeld) return;
    // A working copy: changes reach the registry only through the store at the end, so an early
    // return leaves the registered host as it was.
    TileHost host = *found;
    if (!manager_.isHostWindowTiled(host)) return;
    const auto named = axWindowNumber(context.host().accessibility(), host.element);
    // The element must still name this very window, or the reads below would describe a different
    // one.
    if (!named || *named == 0 || *named != window) return;

    const auto spaces = manager_.desktopTransition().observeMembership(window, host.space);
    // Unreadable membership, or a window no longer in its container space, decides nothing and
    // leaves the host retained.
    if (!spaces || std::find(spaces->begin(), spaces->end(), host.space) == spaces->end()) return;
    SkyLight& skyLight = context.skyLight();
    const auto ofType = [&](std::int32_t type, SpaceId except) {
        return std::any_of(spaces->begin(), spaces->end(),
                           [&](SpaceId space) { return space != except && skyLight.rawSpaceType(space) == type; });
    };

    // Gone to native full screen: the container must not show it twice.
    bool fullScreen = ofType(retainedFullScreenType, 0);
    // The Accessibility read is made only when the window's spaces show no full-screen type. A
    // failed read counts as not full screen.
    if (!fullScreen) {
        AXClient::TimeoutBracket bracket(context.host().accessibility(), host.element, fullScreenReadSeconds);
        fullScreen = context.axClient().readBool(host.element, "AXFullScreen") == true;
    }
    if (fullScreen) {
        const std::array<SpaceId, 1> container{host.space};
        context.spaceMover().hideSpaces(container);
        manager_.forgetTileHost(window, restoreReason);
        return;
    }
    // Moved by the user to another Desktop.
    if (ofType(retainedUserDesktopType, host.key.spaceID)) {
        manager_.forgetTileHost(window, restoreReason);
        return;
    }

    // On any other Desktop the host is stored unchanged and stays retained.
    if (current == host.key.spaceID) {
        const auto frame = context.axClient().readFrame(host.element);
        if (!frame) return;
        // Resized meanwhile: the size it once accepted no longer stands.
        if (!(*frame == host.native)) manager_.tileHosting.tileSizeAccepted.erase(window);
        host.native = *frame;
        // A host hidden by its stack stays hidden but still loses its retained mark below.
        if (!host.stackHidden) {
            context.logger().log(LogLevel::info, "tileHost: show retained wid=" + std::to_string(window));
            const std::array<SpaceId, 1> container{host.space};
            // If showing fails, the return skips the store, so the host remains hidden and
            // retained and a later call can try again.
            if (!context.spaceMover().showSpaces(container)) return;
            host.hidden = false;
        }
        host.retainedForSpaceSwitch = false;
    }
    hosts.store(host);
}

void RetainedTileHosts::releaseVanishedTileHosts() {
    ProcessContext& context = manager_.context();
    std::set<std::string> connected;
    for (const auto& display : DisplayInfo::all(context.displayModel())) connected.insert(display.uuid);

    std::vector<std::string> vanished;
    // The names are collected first because the holds are erased through the mutator, not during
    // this walk.
    for (const auto& [display, hold] : manager_.tileSpaceSwitches())
        if (!connected.count(display)) vanished.push_back(display);
    if (!vanished.empty()) {
        manager_.mutateTileSpaceSwitches([&](WindowManager::TileSpaceSwitches& holds) {
            for (const std::string& display : vanished) holds.erase(display);
            return true;
        });
        for (const std::string& display : vanished) manager_.desktopTransition().syntheticSwitches.erase(display);
    }

    // The holds of vanished displays are already gone by now; only the release of hosts waits for
    // the overview.
    TileHostRegistry& hosts = manager_.model.tileHosts;
    // Mission Control holds the hosts until it closes.
    if (hosts.empty() || manager_.tileHosting.tileOverviewHeld) return;
    const auto lists = manager_.windowQueries().displayDesktopLists();
    std::vector<WindowNumber> gone;
    for (const auto& [window, host] : hosts.all()) {
        // A host keeps its place only if its display is connected and its Desktop still resolves
        // as owned in the current lists; other outcomes release it.
        const bool owned =
            connected.count(host.key.displayUUID) &&
            std::holds_alternative<DesktopOwnership::Owned>(
                DesktopOwnership::resolve(host.key.spaceID, lists, std::nullopt).value);
        if (!owned) gone.push_back(window);
    }
    // Runs after the walk, so forgetting a host cannot disturb the iteration over the registry.
    for (WindowNumber window : gone) manager_.forgetTileHost(window, "releaseVanishedTileHosts()");
}

}  // namespace kestrune
