/*
 * Builds a menu from a list of windows, shows it and passes the chosen window's id to the
 * callback. The id travels as the item's tag, and the menu's answer is an index into the items
 * just built.
 */
#include "Kestrune/Shell/AppIconWindowMenu.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {

namespace {

// Only an explicit "mono" turns the icons grey; unset, unreadable or any other value: colour.
bool windowMenuIconsMono(ProcessContext& context) {
    const auto read = ConfigKeyPath::get(context.configStore().config, "app-icons.style");
    if (!read || !read->explicit_) return false;
    const std::string* text = read->value.asString();
    return text && *text == "mono";
}

}  // namespace

// The tag was filled from a window id in popUp, so the cast only restores its type.
void AppIconWindowMenu::choose(std::int64_t tag) const {
    if (select_) select_(static_cast<std::uint32_t>(tag));
}

void AppIconWindowMenu::popUp(ProcessContext& context, const std::vector<AppIconWindow>& windows, Select select,
                              Point location) {
    if (windows.empty()) return;
    const AppIconWindowMenu target(std::move(select));
    const bool mono = windowMenuIconsMono(context);
    MenuDescription menu;
    for (const AppIconWindow& window : windows) {
        MenuItemDescription item;
        item.title = window.title.empty() ? window.appName : window.title;
        item.tag = window.id;
        // A window whose icon cannot be had still gets its item, with the title alone.
        if (auto icon = context.appIconCache().icon(window, mono)) {
            // Changes the logical size of this copy only: the 32-pixel bitmap is shown at 16
            // units, and the cached image keeps its own size.
            icon->size = Size{itemIconSide, itemIconSide};
            item.image = std::move(*icon);
        }
        menu.items.push_back(std::move(item));
    }
    if (const auto chosen = context.host().panels().popUpMenu(menu, location); chosen && *chosen < menu.items.size())
        target.choose(menu.items[*chosen].tag);
}

}  // namespace kestrune
