#include "Kestrune/Minimap/DesktopItemMenu.hpp"

namespace kestrune {

ViewMenu DesktopItemMenu::build(const MinimapDesktop& desktop, MinimapModel& model) {
    using Item = ViewMenuItem;
    ViewMenu menu;
    const std::int64_t index = desktop.index;
    const SpaceId space = desktop.spaceID;
    MinimapModel* m = &model;
    if (!desktop.isCurrent) {
        menu.items.push_back({Item::Role::normal, "Switch to Desktop " + std::to_string(desktop.number),
                              "arrow.right.circle", [m, index] {
                                  if (m->onSelectDesktop) m->onSelectDesktop(index);
                              }});
        menu.items.push_back(Item::divider());
    }
    menu.items.push_back({Item::Role::normal, "Rename Desktop…", "pencil", [m, space, current = desktop.customName] {
                              if (!m->askDesktopName) return;
                              const auto name = m->askDesktopName(space, current);
                              if (name && m->onRenameDesktop) m->onRenameDesktop(space, *name);
                          }});
    menu.items.push_back({Item::Role::normal, "Suggest Name", "wand.and.stars", [m, space] {
                              if (m->onSuggestName) m->onSuggestName(space);
                          }});
    if (desktop.customName)
        menu.items.push_back({Item::Role::normal, "Clear Custom Name", "eraser", [m, space] {
                                  if (m->onClearDesktopName) m->onClearDesktopName(space);
                              }});
    if (desktop.closableWindowCount >= 1) {
        const auto count = desktop.closableWindowCount;
        menu.items.push_back(Item::divider());
        menu.items.push_back({Item::Role::normal,
                              "Close All " + std::to_string(count) + " Window" + (count == 1 ? "" : "s"),
                              "rectangle.stack.badge.minus", [m, space] {
                                  if (m->onCloseAllWindows) m->onCloseAllWindows(space);
                              }});
    }
    if (model.state().desktops.size() >= 2)
        menu.items.push_back({Item::Role::destructive, "Remove Desktop", "trash", [m, space] {
                                  if (m->onRemoveDesktop) m->onRemoveDesktop(space);
                              }});
    return menu;
}

}  // namespace kestrune
