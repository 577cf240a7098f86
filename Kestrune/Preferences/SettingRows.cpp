#include "Kestrune/Preferences/SettingRows.hpp"

#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// What the switch itself takes beside its label in a row.
constexpr double switchAllowance = 26 + 16;

}  // namespace

ViewNode SettingRows::help(const std::string& id, const std::string& text, double width,
                           const ViewEnvironment& environment) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = id;
    node.text = ViewText{{TextRun{text, helpSize}}, std::max(40.0, width)};
    node.text->wraps = true;
    node.foreground = ViewPalette::of(environment).secondaryText;
    node.accessibility.label = text;
    return node;
}

ViewNode SettingRows::rowLabel(const std::string& id, const std::string& title, const std::string& detail,
                               double width, const ViewEnvironment& environment) {
    ViewNode label;
    label.kind = ViewNode::Kind::vstack;
    label.id = id + ".label";
    label.alignment = ViewNode::Alignment::topLeading;
    label.spacing = labelSpacing;
    ViewNode heading = ViewTextStyle::text(id + ".title", title, ViewTextStyle::body);
    heading.foreground = ViewPalette::of(environment).text;
    label.children.push_back(std::move(heading));
    if (!detail.empty()) label.children.push_back(help(id + ".help", detail, width, environment));
    return label;
}

ViewNode SettingRows::settingSwitch(const std::string& id, const std::string& title, const std::string& detail,
                                    ViewBinding<bool> isOn, double width, const ViewEnvironment& environment,
                                    bool enabled) {
    ViewToggle toggle;
    toggle.id = id;
    toggle.title = title;
    toggle.isOn = std::move(isOn);
    toggle.enabled = enabled;
    toggle.accessibilityLabel = title;
    toggle.accessibilityHint = detail;
    toggle.customLabel = rowLabel(id, title, detail, width - switchAllowance, environment);
    return toggle.node(environment);
}

ViewNode SettingRows::pickerRow(const std::string& id, const std::string& title, const ViewPicker& picker,
                                const std::string& caption, double width, const ViewEnvironment& environment) {
    ViewNode row;
    row.kind = ViewNode::Kind::vstack;
    row.id = id + ".cell";
    row.alignment = ViewNode::Alignment::topLeading;
    row.fillsWidth = true;
    row.spacing = labelSpacing;
    row.children.push_back(ViewForm::row(id + ".row", title, picker.node(environment), environment));
    if (!caption.empty()) row.children.push_back(help(id + ".caption", caption, width, environment));
    return row;
}

ViewNode SettingRows::scopePickerRow(const std::string& id, const std::string& title, ViewBinding<MinimapScope> scope,
                                     const std::string& detail, double width, const ViewEnvironment& environment) {
    ViewPicker picker;
    picker.id = id + ".picker";
    picker.style = ViewPicker::Style::segmented;
    picker.accessibilityLabel = title;
    picker.options = {{static_cast<std::int64_t>(MinimapScope::perMonitor), "This display"},
                      {static_cast<std::int64_t>(MinimapScope::all), "All displays"}};
    picker.selection = {[scope] { return static_cast<std::int64_t>(scope.value()); },
                        [scope](std::int64_t tag) {
                            if (tag == static_cast<std::int64_t>(MinimapScope::perMonitor) ||
                                tag == static_cast<std::int64_t>(MinimapScope::all))
                                scope.write(static_cast<MinimapScope>(tag));
                        }};
    ViewNode row;
    row.kind = ViewNode::Kind::vstack;
    row.id = id;
    row.alignment = ViewNode::Alignment::topLeading;
    row.fillsWidth = true;
    row.spacing = labelSpacing;
    row.children.push_back(ViewForm::row(id + ".row", title, picker.node(environment), environment));
    row.children.push_back(help(id + ".help", detail, width, environment));
    return row;
}

ViewBinding<bool> SettingRows::forwardingChanges(ViewBinding<bool> value, std::function<void(bool)> action) {
    return {value.get, [value, action = std::move(action)](bool on) {
                const bool before = value.value();
                value.write(on);
                if (on != before && action) action(on);
            }};
}

}  // namespace kestrune
