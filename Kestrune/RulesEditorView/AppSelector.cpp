/*
 * Lays out the pull-down and the text field side by side and sends both kinds of input back
 * through the row's binding as RuleEdit copies. The closures made in node() hold their own copies
 * of the binding and of the shared list pointer, so they do not depend on the selector, which can
 * be a local of the caller.
 */
#include "Kestrune/RulesEditorView/AppSelector.hpp"

#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/Views/ViewOptionalBinding.hpp"
#include "Kestrune/Views/ViewPullDownMenu.hpp"
#include "Kestrune/Views/ViewTextField.hpp"

#include <algorithm>

namespace kestrune {

void AppSelector::choose(const ViewBinding<AppRule>& rule, const AppChoice& choice) {
    // The second write reads the rule again, so it builds on the first; editing one copy taken
    // before both would put the old identifier back.
    rule.write(RuleEdit::bundleID(rule.value(), choice.id));
    rule.write(RuleEdit::displayName(rule.value(), choice.name));
}

void AppSelector::type(const ViewBinding<AppRule>& rule, std::string text) {
    rule.write(RuleEdit::bundleID(rule.value(), std::move(text)));
    rule.write(RuleEdit::displayName(rule.value(), std::nullopt));
}

ViewNode AppSelector::node(const ViewEnvironment& environment) const {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = spacing;

    ViewPullDownMenu menu;
    menu.id = menuID();
    menu.symbol = "arrowtriangle.down.circle";
    menu.toolTip = menuHelp;
    menu.items = [rule = rule, apps = runningApps] {
        std::vector<ViewMenuItem> items;
        if (!apps) return items;
        for (const AppChoice& choice : *apps) {
            ViewMenuItem item;
            item.title = choice.name;
            item.image = choice.icon;
            item.action = [rule, choice] { choose(rule, choice); };
            items.push_back(std::move(item));
        }
        return items;
    };
    ViewNode button = menu.node(environment);
    const double buttonWidth = button.fixedWidth.value_or(0);
    row.children.push_back(std::move(button));

    ViewTextField field;
    field.id = fieldID();
    field.placeholder = placeholder;
    field.accessibilityLabel = "Bundle identifier";
    // The field takes what the button and the gap leave, but at least 40: a width of 160 with a
    // button of 20 gives 160 - 20 - 6 = 134.
    field.width = std::max(40.0, width - buttonWidth - spacing);
    field.enabled = environment.isEnabled;
    field.binding = ViewBinding<std::string>{[rule = rule] { return ViewOptional::shownText(rule.value().bundleID); },
                                             [rule = rule](std::string text) { type(rule, std::move(text)); }};
    row.children.push_back(field.node(environment));
    return row;
}

}  // namespace kestrune
