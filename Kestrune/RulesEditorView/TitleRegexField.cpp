/*
 * Builds the pattern field and its mark from one read of the rule, and answers whether a pattern
 * compiles. The mark's symbol, colour, help and accessibility label all follow that one answer.
 * Typing goes through the field's binding, which reads the rule again and writes it back without
 * consulting the mark.
 */
#include "Kestrune/RulesEditorView/TitleRegexField.hpp"

#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewOptionalBinding.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Patterns typed in one session are few; a list that grows past this starts over.
constexpr std::size_t patternValidityLimit = 512;

}  // namespace

// Absent and empty text returns before the lookup, so it is neither kept nor counted in
// `compiles_`. Other text is compiled once, and an invalid answer is remembered just like a valid
// one.
bool PatternValidity::isValid(const std::optional<std::string>& pattern) {
    if (!pattern || pattern->empty()) return true;
    if (const auto found = known_.find(*pattern); found != known_.end()) return found->second;
    // Dropping the whole map loses only remembered answers: a pattern asked for again is compiled
    // again with the same result.
    if (known_.size() >= patternValidityLimit) known_.clear();
    ++compiles_;
    const bool valid = RuleResolver::isValidRegex(*pattern);
    known_.emplace(*pattern, valid);
    return valid;
}

ViewNode TitleRegexField::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const AppRule current = rule.value();
    const bool valid = validity ? validity->isValid(current.titleRegex)
                                : !current.titleRegex || current.titleRegex->empty() ||
                                      RuleResolver::isValidRegex(*current.titleRegex);

    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = spacing;

    ViewTextField field;
    field.id = fieldID();
    field.placeholder = placeholder;
    field.accessibilityLabel = "Title pattern";
    // The mark's frame (markSize + 4) and the gap are taken off first: a width of 160 leaves 160 -
    // 13 - 4 - 4 = 139. Below 61 the floor of 40 holds and the row grows wider than `width`.
    field.width = std::max(40.0, width - markSize - 4 - spacing);
    field.enabled = environment.isEnabled;
    // Both closures hold a copy of the rule binding rather than `this`, so they still work once
    // this short-lived struct is gone. The write edits the rule as it stands at the keystroke, not
    // `current`, which may be out of date by then.
    field.binding = ViewBinding<std::string>{
        [rule = rule] { return ViewOptional::shownText(rule.value().titleRegex); },
        [rule = rule](std::string text) { rule.write(RuleEdit::titleRegex(rule.value(), std::move(text))); }};
    row.children.push_back(field.node(environment));

    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = markID();
    mark.symbol = valid ? "checkmark.circle" : "exclamationmark.triangle.fill";
    mark.symbolSize = markSize;
    mark.symbolWeight = FontWeight::regular;
    mark.fixedWidth = markSize + 4;
    mark.foreground = valid ? palette.secondaryText : ViewLabel::colourOf(LabelColour::red);
    mark.helpText = valid ? validHelp : invalidHelp;
    mark.accessibility.identifier = mark.id;
    mark.accessibility.role = "AXImage";
    mark.accessibility.label = mark.helpText;
    row.children.push_back(std::move(mark));
    return row;
}

}  // namespace kestrune
