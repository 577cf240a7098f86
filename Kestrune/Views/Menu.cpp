#include "Kestrune/Views/Menu.hpp"

#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <algorithm>

namespace kestrune {

MenuItem::~MenuItem() {
    if (submenu_ && submenu_->parent_ == this) submenu_->parent_ = nullptr;
}

std::shared_ptr<MenuItem> MenuItem::separator() {
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

std::shared_ptr<MenuItem> MenuItem::sectionHeader(std::string title) {
    auto item = std::make_shared<MenuItem>(std::move(title));
    item->sectionHeader_ = true;
    return item;
}

void MenuItem::changed() {
    if (menu_) menu_->changed();
}

void MenuItem::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    changed();
}

void MenuItem::setAction(std::weak_ptr<const void> target, Action action) {
    target_ = std::move(target);
    targeted_ = true;
    action_ = std::move(action);
    changed();
}

void MenuItem::clearAction() {
    if (!action_) return;
    target_.reset();
    targeted_ = false;
    action_ = nullptr;
    changed();
}

bool MenuItem::hasAction() const { return action_ && (!targeted_ || !target_.expired()); }

bool MenuItem::perform() {
    if (!action_) return false;
    // The target is kept alive for the action's run.
    std::shared_ptr<const void> target = target_.lock();
    if (targeted_ && !target) return false;
    const Action action = action_;
    action(*this);
    return true;
}

void MenuItem::setKeyEquivalent(std::string key) {
    if (key == keyEquivalent_) return;
    keyEquivalent_ = std::move(key);
    changed();
}

void MenuItem::setKeyEquivalentModifierMask(std::uint64_t mask) {
    if (mask == modifierMask_) return;
    modifierMask_ = mask;
    changed();
}

void MenuItem::setTag(std::int64_t tag) {
    if (tag == tag_) return;
    tag_ = tag;
    changed();
}

void MenuItem::setRepresentedObject(std::any object) { representedObject_ = std::move(object); }

void MenuItem::setToolTip(std::optional<std::string> toolTip) {
    if (toolTip == toolTip_) return;
    toolTip_ = std::move(toolTip);
    changed();
}

void MenuItem::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    changed();
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

void MenuItem::setState(MenuItemState state) {
    if (state == state_) return;
    state_ = state;
    changed();
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    if (submenu == submenu_) return;
    if (submenu_ && submenu_->parent_ == this) submenu_->parent_ = nullptr;
    submenu_ = std::move(submenu);
    if (submenu_) submenu_->parent_ = this;
    changed();
}

void MenuItem::setAlternate(bool alternate) {
    if (alternate == alternate_) return;
    alternate_ = alternate;
    changed();
}

void MenuItem::setImage(std::shared_ptr<const DrawnImage> image) {
    if (image == image_) return;
    image_ = std::move(image);
    changed();
}

void MenuItem::setView(std::shared_ptr<ViewHost> view, double height) {
    view_ = std::move(view);
    viewHeight_ = height;
    rowSurface_.reset();
    rowPicture_.reset();
    changed();
}

std::optional<Image> MenuItem::rowPicture() {
    if (!view_ || viewHeight_ <= 0) return std::nullopt;
    const Size size{view_->tree().frame.size.width, viewHeight_};
    if (!(size.width > 0)) return std::nullopt;
    // Taken every time, so that the next answers what changed since this draw.
    std::optional<std::vector<Rect>> damage = view_->takeDamage();
    if (!rowSurface_ || rowSurface_->size() != size) {
        rowSurface_ = std::make_unique<ViewSurface>(size, 2);
        damage.reset();
    }
    std::vector<ViewSurface::PixelRect> region;
    if (damage) {
        for (const Rect& rect : *damage)
            if (const auto pixels = rowSurface_->pixelsOf(rect); !pixels.empty()) region.push_back(pixels);
        if (region.empty() && rowPicture_) return rowPicture_;
    }
    if (!damage || region.empty()) region = {ViewSurface::PixelRect{0, 0, rowSurface_->pixelWidth(), rowSurface_->pixelHeight()}};
    rowSurface_->redraw(region, [view = view_.get()](cairo_t* cr) { view->draw(cr); });
    rowPicture_ = rowSurface_->image();
    return rowPicture_;
}

Menu::~Menu() {
    for (const auto& item : items_)
        if (item->menu_ == this) item->menu_ = nullptr;
}

void Menu::changed() {
    ++changes_;
    if (onChange) onChange();
    if (parent_) parent_->changed();
}

void Menu::adopt(MenuItem& item) {
    if (item.menu_ && item.menu_ != this) item.menu_->removeItem(item);
    item.menu_ = this;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) { insertItem(std::move(item), items_.size()); }

void Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index) {
    if (!item) return;
    adopt(*item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), std::move(item));
    changed();
}

void Menu::removeItem(const MenuItem& item) {
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const std::shared_ptr<MenuItem>& kept) { return kept.get() == &item; });
    if (found == items_.end()) return;
    (*found)->menu_ = nullptr;
    items_.erase(found);
    changed();
}

std::optional<std::size_t> Menu::indexOf(const MenuItem& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return i;
    return std::nullopt;
}

bool Menu::contains(const MenuItem& item) const {
    for (const auto& kept : items_) {
        if (kept.get() == &item) return true;
        if (kept->submenu() && kept->submenu()->contains(item)) return true;
    }
    return false;
}

}  // namespace kestrune
