#pragma once

// Retained, mutable menus (NSMenu and NSMenuItem) for menus the program
// keeps and changes while they are open: the status menu first. Items and
// menus are shared objects; a change to an item, to a menu's list or to a
// submenu is counted on the menu that holds it and on every menu above it,
// and told to the menu's `onChange` (what shows an open menu re-sends it).
// An item's action holds its target weakly: once the target is gone,
// choosing the item does nothing. Menus do not enable items by themselves
// (`autoenablesItems` false): an item is enabled unless it is told not to
// be. Main thread.

#include "Kestrune/Views/DrawnImage.hpp"
#include "Platform/Panels/PopUpMenu.hpp"
#include "Platform/Workspace/Image.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Menu;
class ViewHost;
class ViewSurface;

/// NSMenuDelegate: told as its menu opens and after it closes.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void menuWillOpen(Menu&) {}
    virtual void menuDidClose(Menu&) {}
};

class MenuItem {
public:
    /// Run with the item chosen, as the sender.
    using Action = std::function<void(MenuItem& sender)>;

    explicit MenuItem(std::string title = {}, std::string keyEquivalent = {})
        : title_(std::move(title)), keyEquivalent_(std::move(keyEquivalent)) {}
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    static std::shared_ptr<MenuItem> make(std::string title, std::string keyEquivalent = {}) {
        return std::make_shared<MenuItem>(std::move(title), std::move(keyEquivalent));
    }
    /// NSMenuItem.separator().
    static std::shared_ptr<MenuItem> separator();
    /// NSMenuItem.sectionHeader(title:).
    static std::shared_ptr<MenuItem> sectionHeader(std::string title);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    /// The action with its target (held weakly; once it is gone the item
    /// has no action), or none.
    void setAction(std::weak_ptr<const void> target, Action action);
    void clearAction();
    /// An action is set and its target is still there.
    bool hasAction() const;
    /// Runs the action as the item is chosen; false when it has none.
    bool perform();
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key);
    std::uint64_t keyEquivalentModifierMask() const { return modifierMask_; }
    void setKeyEquivalentModifierMask(std::uint64_t mask);
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag);
    /// NSMenuItem.representedObject.
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object);
    const std::optional<std::string>& toolTip() const { return toolTip_; }
    void setToolTip(std::optional<std::string> toolTip);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    MenuItemState state() const { return state_; }
    void setState(MenuItemState state);
    const std::shared_ptr<Menu>& submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    bool isSeparator() const { return separator_; }
    bool isSectionHeader() const { return sectionHeader_; }
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool alternate);
    const std::shared_ptr<const DrawnImage>& image() const { return image_; }
    void setImage(std::shared_ptr<const DrawnImage> image);
    /// NSMenuItem.view: a row the program draws, `height` points tall; its
    /// presses go to the host and the menu stays open.
    const std::shared_ptr<ViewHost>& view() const { return view_; }
    double viewHeight() const { return viewHeight_; }
    void setView(std::shared_ptr<ViewHost> view, double height);
    /// The hosted row's picture at 2 pixels a point, as a whole draw makes
    /// it: only where the view draws otherwise than at the last call is
    /// drawn again (all of it the first time and at a new size). None
    /// without a row. The row's only damage reader.
    std::optional<Image> rowPicture();
    /// The menu holding it; nullptr while in none.
    Menu* menu() const { return menu_; }
    /// Tells its menu it changed (a hosted row that draws anew).
    void changed();

private:
    friend class Menu;
    std::string title_;
    std::weak_ptr<const void> target_;
    bool targeted_ = false;
    Action action_;
    std::string keyEquivalent_;
    std::uint64_t modifierMask_ = MenuItemDescription::commandModifier;
    std::int64_t tag_ = 0;
    std::any representedObject_;
    std::optional<std::string> toolTip_;
    bool hidden_ = false;
    bool enabled_ = true;
    MenuItemState state_ = MenuItemState::off;
    std::shared_ptr<Menu> submenu_;
    bool separator_ = false;
    bool sectionHeader_ = false;
    bool alternate_ = false;
    std::shared_ptr<const DrawnImage> image_;
    std::shared_ptr<ViewHost> view_;
    double viewHeight_ = 0;
    /// The row as last drawn, and its picture then.
    std::unique_ptr<ViewSurface> rowSurface_;
    std::optional<Image> rowPicture_;
    Menu* menu_ = nullptr;
};

class Menu {
public:
    explicit Menu(std::string title = {}) : title_(std::move(title)) {}
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& title() const { return title_; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    /// Adds at the end; an item in another menu leaves it first.
    void addItem(std::shared_ptr<MenuItem> item);
    /// At `index` (clamped to the end).
    void insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
    void removeItem(const MenuItem& item);
    /// The item's place; none when it is not here.
    std::optional<std::size_t> indexOf(const MenuItem& item) const;
    /// Whether the item is here or in a submenu of one that is.
    bool contains(const MenuItem& item) const;

    /// NSMenu.autoenablesItems; always false here: items are as they are set.
    bool autoenablesItems = false;
    std::weak_ptr<MenuDelegate> delegate;
    /// Changes to the menu, its items and submenus, counted.
    std::uint64_t changes() const { return changes_; }
    /// Told of each change (the presenter of an open menu).
    std::function<void()> onChange;

private:
    friend class MenuItem;
    void changed();
    void adopt(MenuItem& item);

    std::string title_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::uint64_t changes_ = 0;
    /// The item whose submenu this is; nullptr for a top menu.
    MenuItem* parent_ = nullptr;
};

}  // namespace kestrune
