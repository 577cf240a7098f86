#pragma once

// A menu as data: what a context menu shows and what each item does. The
// view host returns it when the menu opens; the panel shows it and runs the
// chosen item's action.

#include "Platform/Panels/PopUpMenu.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewMenuItem {
    enum class Role { normal, destructive, divider };
    Role role = Role::normal;
    std::string title;
    /// The symbol shown before the title.
    std::string symbol;
    std::function<void()> action;
    /// A submenu's items; a item with them has no action of its own.
    std::vector<ViewMenuItem> submenu = {};
    bool enabled = true;

    static ViewMenuItem divider() { return {Role::divider, {}, {}, {}}; }
};

struct ViewMenu {
    std::vector<ViewMenuItem> items;

    /// The titles in order, "-" for a divider.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.role == ViewMenuItem::Role::divider ? "-" : item.title);
        return out;
    }
    /// Runs the action of the first item titled `title`; false when there is none.
    bool choose(const std::string& title) const {
        for (const auto& item : items)
            if (item.role != ViewMenuItem::Role::divider && item.title == title) {
                if (item.action) item.action();
                return true;
            }
        return false;
    }
    /// The menu as the platform shows it: each item's place its tag, submenus too.
    MenuDescription description() const {
        MenuDescription out;
        out.items = describe(items);
        return out;
    }
    /// Runs the action of the item the platform's pop-up chose, a place per
    /// level; false for a path that names no item, a divider, a disabled
    /// item or a submenu.
    bool runChoice(const std::vector<std::size_t>& path) const {
        const std::vector<ViewMenuItem>* level = &items;
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            if (path[depth] >= level->size()) return false;
            const ViewMenuItem& item = (*level)[path[depth]];
            if (item.role == ViewMenuItem::Role::divider || !item.enabled) return false;
            if (depth + 1 == path.size()) {
                if (!item.submenu.empty()) return false;
                if (item.action) item.action();
                return true;
            }
            level = &item.submenu;
        }
        return false;
    }
    /// Runs the item at a path of titles, one per level (submenus first);
    /// false when a title names no item, a divider, a disabled item or a
    /// submenu at the path's end.
    bool choosePath(const std::vector<std::string>& path) const {
        const std::vector<ViewMenuItem>* level = &items;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const ViewMenuItem* found = nullptr;
            for (const auto& item : *level)
                if (item.role != ViewMenuItem::Role::divider && item.title == path[i]) {
                    found = &item;
                    break;
                }
            if (!found || !found->enabled) return false;
            if (i + 1 == path.size()) {
                if (!found->submenu.empty()) return false;
                if (found->action) found->action();
                return true;
            }
            level = &found->submenu;
        }
        return false;
    }

private:
    static std::vector<MenuItemDescription> describe(const std::vector<ViewMenuItem>& level) {
        std::vector<MenuItemDescription> out;
        for (std::size_t i = 0; i < level.size(); ++i) {
            MenuItemDescription entry;
            entry.separator = level[i].role == ViewMenuItem::Role::divider;
            entry.title = level[i].title;
            entry.tag = static_cast<std::int64_t>(i);
            entry.enabled = level[i].enabled;
            entry.submenu = describe(level[i].submenu);
            out.push_back(std::move(entry));
        }
        return out;
    }
};

}  // namespace kestrune
