/*
 * Writes strip and route edits to the configuration first and changes live state only after that
 * succeeds. Both operations check for refusals, edit a copy of the config, persist it and schedule
 * the settings change. Promotion then renames the lane to the new id and makes its windows
 * members, while a route change ends in a sort or a second look at waiting windows.
 */
#include "Kestrune/SmartStrips/SmartStripPromotion.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SmartStrips/SmartStripMembership.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>

namespace kestrune {

SmartStripPromotion::Promoted SmartStripPromotion::promoteStrip(WindowNumber window, const std::string& name,
                                                                const std::optional<std::string>& app) {
    if (!manager_.settings().labsSmartStripsEnabled()) return StripEditError::smartStripsOff;
    const std::string stripName(WhiteSpace::trimmed(name));
    if (stripName.empty()) return StripEditError::emptyName;
    const auto located = manager_.locateWindow(window);
    if (!located || !located->canvas) return StripEditError::notInStrip;
    Canvas& canvas = *located->canvas;
    const DisplayInfo& display = located->display;
    if (!manager_.lanesAvailable(display) || !canvas.lanesEnabled || canvas.key.spaceID == 0)
        return StripEditError::stripsUnavailable;
    const auto entry = canvas.laneOf.find(window);
    if (entry == canvas.laneOf.end() ||
        std::find(canvas.laneOrder.begin(), canvas.laneOrder.end(), entry->second) == canvas.laneOrder.end())
        return StripEditError::notInStrip;
    const LaneID old = entry->second;
    // A lane that already is a Smart Strip answers with its own id; the name and the application
    // passed in are not applied.
    if (manager_.smartStripDefinition(old)) return old.raw;

    ProcessContext& context = manager_.context();
    ConfigStore& store = context.configStore();
    const auto& list = store.config.smartStrips;
    // An entry can carry the lane's id and still not count as a definition above. That case is
    // refused below instead of adding a second entry.
    const bool listed = list && std::any_of(list->begin(), list->end(), [&](const SmartStripEntry& each) {
                            return each.id && *each.id == old.raw;
                        });
    // The routes key matters only when an application is given, since the routes are not rewritten
    // otherwise.
    if (listed || (!list && store.isUnknownKey({"smart-strips"})) ||
        (app && store.isUnknownKey({"smart-strip-routes"})))
        return StripEditError::unrecognizedValue;
    const std::string id = SmartStripConfig::newStripID(context.host().processInfo().newUUID());
    if (store.onDiskUnparseable()) return StripEditError::writeFailed;

    // Edited as a copy, so a refused write leaves store.config as it was.
    KestruneConfig edited = store.config;
    SmartStripEntry added;
    added.id = id;
    added.name = stripName;
    if (!edited.smartStrips) edited.smartStrips.emplace();
    edited.smartStrips->push_back(std::move(added));
    if (app) {
        std::vector<SmartStripRouteEntry> routes = edited.smartStripRoutes.value_or(std::vector<SmartStripRouteEntry>{});
        SmartStripConfig::assign(*app, id, routes);
        edited.smartStripRoutes = std::move(routes);
    }
    // The last point of refusal. Past it the lane takes the new id, so the entry has to be on
    // record first.
    if (!store.persist(edited)) return StripEditError::writeFailed;
    store.scheduleSettingsChanged();

    if (manager_.zoom && manager_.zoom->key == canvas.key) manager_.exitZoom("Smart Strip promotion");
    const LaneID lane(id);
    auto& boards = manager_.refreshing.pendingLaneBoards;
    // A waiting board refers to lanes by id and would still name the old one after the rename.
    if (const auto board = boards.find(canvas.key); board != boards.end())
        for (LaneBoardRecord::Lane& record : board->second.lanes)
            if (record.id == old.raw) record.id = id;
    canvas.renameLane(old, lane);
    // The name now lives in the config entry, so a name kept by the canvas under the new id is
    // dropped.
    canvas.laneNames.erase(lane);
    canvas.laneNameSources.erase(lane);
    // Has to follow renameLane, because the members are found by the new lane id.
    for (const auto& [member, memberLane] : canvas.laneOf)
        if (memberLane == lane) manager_.setSmartMembership(member, id);
    manager_.rememberWindowState(canvas);
    manager_.requestMinimapPublish(canvas, display, false, false);
    if (app) manager_.resortForApp(*app, canvas.key);

    context.logger().log(LogLevel::info, "smart-strips: promoted lane '" + old.raw + "' on " +
                                             SmartStripMembership::printed(canvas.key) + " \u2192 " + id + " '" +
                                             stripName + "'");
    return id;
}

std::optional<StripEditError> SmartStripPromotion::assignApp(const std::string& bundleID,
                                                             const std::optional<std::string>& strip,
                                                             const SpaceKey& key) {
    if (!manager_.settings().labsSmartStripsEnabled()) return StripEditError::smartStripsOff;
    if (bundleID.empty()) return StripEditError::notInStrip;
    ConfigStore& store = manager_.context().configStore();
    // Removing a route names no strip, so there is nothing to look up. The labs setting was
    // checked above, hence the fixed true.
    if (strip) {
        const auto strips = SmartStripConfig::strips(store.config, true);
        if (std::none_of(strips.begin(), strips.end(), [&](const auto& each) { return each.id == *strip; }))
            return StripEditError::notInStrip;
    }
    if (store.isUnknownKey({"smart-strip-routes"})) return StripEditError::unrecognizedValue;
    if (store.onDiskUnparseable()) return StripEditError::writeFailed;

    KestruneConfig edited = store.config;
    std::vector<SmartStripRouteEntry> routes = edited.smartStripRoutes.value_or(std::vector<SmartStripRouteEntry>{});
    SmartStripConfig::assign(bundleID, strip, routes);
    // An empty list is stored as no value at all, so removing the last route leaves no empty list
    // in the configuration.
    if (routes.empty())
        edited.smartStripRoutes.reset();
    else
        edited.smartStripRoutes = std::move(routes);
    if (!store.persist(edited)) return StripEditError::writeFailed;
    store.scheduleSettingsChanged();

    // Without a strip there is no lane to sort windows into, so the waiting routes are checked
    // again instead.
    if (strip)
        manager_.resortForApp(bundleID, key);
    else
        manager_.revalidatePendingSmartRoutes();
    return std::nullopt;
}

}  // namespace kestrune
