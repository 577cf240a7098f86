/*
 * Builds the context menu of one desktop, describes its rename dialog and reads that dialog's
 * answer. Which items appear is settled while the menu is built, from the desktop and the model's
 * state, whereas an item's callback is looked up when it is chosen. In a rename answer, none means
 * cancelled and an empty string means a blank field.
 */
#include "Kestrune/Minimap/DesktopItemMenu.hpp"

#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"

namespace kestrune {

ViewMenu DesktopItemMenu::build(const MinimapDesktop& desktop, MinimapModel& model) {
    using Item = ViewMenuItem;
    ViewMenu menu;
    const std::int64_t index = desktop.index;
    const SpaceId space = desktop.spaceID;
    // The items keep this bare pointer, so the model must outlive the menu; the desktop is only
    // copied from and may go.
    MinimapModel* m = &model;
    if (!desktop.isCurrent) {
        menu.items.push_back({Item::Role::normal, "Switch to Desktop " + std::to_string(desktop.number),
                              "arrow.right.circle", [m, index] {
                                  if (m->onSelectDesktop) m->onSelectDesktop(index);
                              }});
        menu.items.push_back(Item::divider());
    }
    menu.items.push_back({Item::Role::normal, "Rename…", "pencil", [m, space, current = desktop.customName] {
                              if (!m->askDesktopName) return;
                              const auto name = m->askDesktopName(space, current);
                              // An empty name still counts as an answer and is passed on; only
                              // none stops here.
                              if (name && m->onRenameDesktop) m->onRenameDesktop(space, *name);
                          }});
    menu.items.push_back({Item::Role::normal, "Suggest Name", "wand.and.stars", [m, space] {
                              if (m->onSuggestName) m->onSuggestName(space);
                          }});
    // A name of white space alone is no custom name.
    if (desktop.customName && DesktopLabel::normalized(*desktop.customName))
        menu.items.push_back({Item::Role::normal, "Clear Custom Name", "eraser", [m, space] {
                                  if (m->onClearDesktopName) m->onClearDesktopName(space);
                              }});
    // The last desktop cannot be removed. The divider needs at least one item after it, so one
    // desktop with no closable windows ends the menu at the naming items.
    const bool removable = model.state().desktops.size() >= 2;
    if (desktop.closableWindowCount >= 1 || removable) menu.items.push_back(Item::divider());
    if (desktop.closableWindowCount >= 1) {
        const auto count = desktop.closableWindowCount;
        menu.items.push_back({Item::Role::normal,
                              "Close All " + std::to_string(count) + " Window" + (count == 1 ? "" : "s"),
                              "rectangle.stack.badge.minus", [m, space] {
                                  if (m->onCloseAllWindows) m->onCloseAllWindows(space);
                              }});
    }
    if (removable)
        menu.items.push_back({Item::Role::destructive, "Remove Desktop", "trash", [m, space] {
                                  if (m->onRemoveDesktop) m->onRemoveDesktop(space);
                              }});
    return menu;
}

AlertDescription DesktopItemMenu::renameAlert(std::int64_t number, const std::optional<std::string>& customName) {
    AlertDescription alert;
    alert.message = "Rename Desktop " + std::to_string(number);
    alert.informativeText = "Leave blank to clear the custom name.";
    alert.buttons = {"Rename", "Cancel"};
    AlertTextField field;
    // A custom name of spaces alone normalizes to none, so the field starts empty and desktop 3
    // shows "Desktop 3" as placeholder.
    field.text = customName ? DesktopLabel::normalized(*customName).value_or("") : "";
    field.placeholder = "Desktop " + std::to_string(number);
    alert.textField = std::move(field);
    return alert;
}

std::optional<std::string> DesktopItemMenu::renameAnswer(const AlertAnswer& answer) {
    // Text typed before cancelling is dropped.
    if (answer.response != alertFirstButtonReturn) return std::nullopt;
    return answer.text.value_or("");
}

}  // namespace kestrune
