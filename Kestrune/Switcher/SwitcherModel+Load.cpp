#include "Kestrune/Switcher/SwitcherModel.hpp"

// The two loads of a snapshot: a full one, which also lists the desktops and
// starts the query and the cursor over, and a keeping one that leaves them.
// Neither touches the card selection, the mode, the presentation, the
// camera, the card's size or the drags.

namespace kestrune {

void SwitcherModel::storeTargets(SwitcherSnapshot snapshot) {
    setSnapshot(std::move(snapshot));
    rebuildWindowTargets(false);
}

void SwitcherModel::rebuildWindowTargets(bool laterWins) {
    targets = SwitcherTarget::targets(snapshot_, previewLaneRows);
    byID.clear();
    for (const SwitcherTarget& target : targets) {
        if (laterWins) {
            byID.insert_or_assign(target.window.windowID, target);
        } else {
            byID.emplace(target.window.windowID, target);
        }
    }
}

void SwitcherModel::rebuildDesktopTables() {
    desktopTargets = floatsOnly ? std::vector<SwitcherDesktopTarget>{} : SwitcherDesktopTarget::targets(snapshot_);
    desktopByID.clear();
    for (const SwitcherDesktopTarget& desktop : desktopTargets) desktopByID.emplace(desktop.spaceID, desktop);
}

void SwitcherModel::loadSnapshot(SwitcherSnapshot snapshot) {
    storeTargets(std::move(snapshot));
    rebuildDesktopTables();
    setQuery(std::string());
    selIndex = 0;
    setEditingSpaceID(std::nullopt);
    setNameDraft(std::string());
    setFieldSelected(false);
    searchCursor = std::nullopt;
    setHoveredJumpID(std::nullopt);
    rank(SwitcherSelection::Policy::preferCurrent);
}

void SwitcherModel::reloadTargets(SwitcherSnapshot snapshot) {
    storeTargets(std::move(snapshot));
    rank(SwitcherSelection::Policy::preserveCursor);
}

}  // namespace kestrune
