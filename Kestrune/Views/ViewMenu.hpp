#pragma once

// A menu as data: what a context menu shows and what each item does. The
// view host returns it when the menu opens; the panel shows it and runs the
// chosen item's action.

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
};

}  // namespace kestrune
