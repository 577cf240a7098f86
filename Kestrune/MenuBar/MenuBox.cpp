#include "Kestrune/MenuBar/MenuBox.hpp"

namespace kestrune {

std::shared_ptr<MenuItem> MenuBox::install(Menu& menu) {
    menu.addItem(MenuItem::sectionHeader("Kestrune"));
    limelightItem->setAction(std::weak_ptr<const void>(target_), [this](MenuItem&) {
        if (onLimelight) onLimelight();
    });
    menu.addItem(limelightItem);
    auto trailing = MenuItem::separator();
    menu.addItem(trailing);
    return trailing;
}

void MenuBox::update(const Inputs& inputs) {
    if (inputs_ == inputs) return;
    inputs_ = inputs;
    apply(inputs);
}

void MenuBox::reload(const Inputs& inputs) {
    inputs_ = inputs;
    apply(inputs);
}

void MenuBox::apply(const Inputs& inputs) {
    ++applied_;
    limelightItem->setHidden(inputs.header.collapsesMenu());
}

}  // namespace kestrune
