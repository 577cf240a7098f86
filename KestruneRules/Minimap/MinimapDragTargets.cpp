/*
 * Groups are counted before the dragging display's own is removed, so a lone group is never
 * offered, even when it belongs to another display; input order is kept.
 */
#include "KestruneRules/Minimap/MinimapDragTargets.hpp"

namespace kestrune {

std::vector<MinimapDragTargets::Group> MinimapDragTargets::offeredGroups(std::span<const Group> groups,
                                                                         const std::string& draggingDisplayUUID) {
    std::vector<Group> offered;
    if (groups.size() < 2) return offered;
    for (const Group& group : groups)
        if (group.displayUUID != draggingDisplayUUID && !group.desktops.empty()) offered.push_back(group);
    return offered;
}

}  // namespace kestrune
