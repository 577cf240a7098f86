#pragma once

// A menu as data: what a context menu shows and what each item does. The
// view host returns it when the menu opens; the panel shows it and runs the
// chosen item's action.

#include "Platform/Panels/PopUpMenu.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewMenuItem {
    /// `header`: a section's small title; `text`: a plain line. Neither is chosen.
    enum class Role { normal, destructive, divider, header, text };
    Role role = Role::normal;
    std::string title;
    /// The symbol shown before the title.
    std::string symbol;
    std::function<void()> action;
    /// A submenu's items; a item with them has no action of its own.
    std::vector<ViewMenuItem> submenu = {};
    bool enabled = true;
    /// A toggle's check mark; none: not a toggle.
    std::optional<bool> checked = std::nullopt;
    /// A picture before the title (an application's icon), at the size it is shown.
    std::optional<Image> image = std::nullopt;

    static ViewMenuItem divider() { return {Role::divider, {}, {}, {}}; }
    static ViewMenuItem header(std::string title) { return {Role::header, std::move(title), {}, {}}; }
    static ViewMenuItem text(std::string title) { return {Role::text, std::move(title), {}, {}}; }
    /// Whether choosing it can run anything.
    bool choosable() const { return enabled && (role == Role::normal || role == Role::destructive); }
};

struct ViewMenu {
    std::vector<ViewMenuItem> items;

    /// The titles in order, "-" for a divider; a submenu's items follow
    /// their item as "Title/Sub".
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        listTitles(items, "", out);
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
            if (!item.choosable()) return false;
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
            if (!found || !found->choosable()) return false;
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
    static void listTitles(const std::vector<ViewMenuItem>& level, const std::string& prefix,
                           std::vector<std::string>& out) {
        for (const auto& item : level) {
            out.push_back(prefix + (item.role == ViewMenuItem::Role::divider ? "-" : item.title));
            if (!item.submenu.empty()) listTitles(item.submenu, prefix + item.title + "/", out);
        }
    }
    static std::vector<MenuItemDescription> describe(const std::vector<ViewMenuItem>& level) {
        std::vector<MenuItemDescription> out;
        for (std::size_t i = 0; i < level.size(); ++i) {
            MenuItemDescription entry;
            entry.separator = level[i].role == ViewMenuItem::Role::divider;
            entry.sectionHeader = level[i].role == ViewMenuItem::Role::header;
            entry.title = level[i].title;
            entry.symbol = level[i].symbol;
            entry.image = level[i].image;
            entry.tag = static_cast<std::int64_t>(i);
            // A plain line of text is shown greyed, as the platform shows an item without an action.
            entry.enabled = level[i].enabled && level[i].role != ViewMenuItem::Role::text;
            if (level[i].checked) entry.state = *level[i].checked ? MenuItemState::on : MenuItemState::off;
            entry.submenu = describe(level[i].submenu);
            out.push_back(std::move(entry));
        }
        return out;
    }
};

}  // namespace kestrune
