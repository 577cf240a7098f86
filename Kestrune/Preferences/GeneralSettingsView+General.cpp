/*
 * Builds the rows of the General tab as plain view nodes, afresh at each call, and gives each
 * control a binding or action to run later. The section methods return no rows while there is no
 * context, so the ones below them can count on the stores being there. Values travel from the
 * configuration or the view's own fields into a node, and a click travels back through the binding
 * to the store, after which some rows also run the change callback copied when they were built.
 * Work that needs the view itself goes through a weak handle and does nothing once that handle is
 * gone.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/StatusLabel.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsOptionTag.hpp"
#include "Kestrune/Shell/LoginItem.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewStepper.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/LoginItems/LoginItems.hpp"

#include <algorithm>

// The General tab: everyday settings, the menu-bar and app-icon options, and
// the links to the keyboard and permission panes, the required-access status
// and the welcome tour's replay.

namespace kestrune {

namespace {

// The one login item status that counts as registered. Any other value is treated as off, both
// before and after a change.
constexpr std::int64_t generalLoginEnabled = 1;
// Limits for the icon count stepper, used for its end stops and again to clamp the value it reads.
// The label beside it is not held to them.
constexpr std::int64_t appIconsMaxLow = 1, appIconsMaxHigh = 8;

// The text stored under scrolling.centering, so changing a word here changes what is written to
// the configuration. The switch names each mode without a default; the return after it covers a
// number cast to the enum that matches no mode.
const char* centeringText(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "always-center";
        case CenteringMode::fillToEdges: return "fill-to-edges";
        case CenteringMode::edgePacked: return "edge-packed";
    }
    return "always-center";
}

// Explains the chosen mode only, not all three, so the caption has to be built again after the
// choice changes.
const char* centeringDescription(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "The focused window always sits in the middle of the screen.";
        case CenteringMode::fillToEdges:
            return "Centered where there's room; the first and last windows sit flush with the screen edge.";
        case CenteringMode::edgePacked:
            return "Windows stay packed together; the Strip scrolls only enough to show the focused window.";
    }
    return "";
}

// A column of a title's control over its caption, 3 apart.
ViewNode generalColumn(const std::string& id, std::vector<ViewNode> items) {
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = id;
    column.alignment = ViewNode::Alignment::topLeading;
    column.fillsWidth = true;
    column.spacing = SettingRows::labelSpacing;
    column.children = std::move(items);
    return column;
}

// A switch whose title over its caption names it; the caption is not its hint.
ViewNode titledSwitch(const std::string& id, const std::string& title, const std::string& detail,
                      ViewBinding<bool> isOn, double width, const ViewEnvironment& environment) {
    ViewNode node = SettingRows::settingSwitch(id, title, detail, std::move(isOn), width, environment);
    // Done on the finished node, because settingSwitch takes the caption and has no argument for
    // keeping it out of the hint.
    node.accessibility.hint.clear();
    return node;
}

// For switches with no caption, which therefore need no width. It has no enabled argument either:
// a caller that wants the switch greyed passes an environment that is already disabled, as
// appIconOptions does for "Group by app".
ViewNode plainSwitch(const std::string& id, const std::string& title, ViewBinding<bool> isOn,
                     const ViewEnvironment& environment) {
    ViewToggle toggle;
    toggle.id = id;
    toggle.title = title;
    toggle.isOn = std::move(isOn);
    return toggle.node(environment);
}

// Returns the button rather than its node, so the caller still has to call node with its
// environment.
ViewPushButton generalButton(std::string id, std::string title, std::function<void()> action) {
    ViewPushButton button;
    button.id = std::move(id);
    button.title = std::move(title);
    button.style = ViewPushButton::Style::bordered;
    button.width = 0;
    // Adapts an action without arguments to the button's signature, dropping the number it is
    // handed. The test matters because calling an empty std::function throws; with it, a button
    // whose hook was never set simply does nothing.
    button.action = [action = std::move(action)](std::int64_t) {
        if (action) action();
    };
    return button;
}

}  // namespace

ViewNode GeneralSettingsView::caption(const std::string& id, const std::string& text,
                                      const ViewEnvironment& environment) const {
    return SettingRows::help(id, text, helpWidth(), environment);
}

void GeneralSettingsView::selectTab(Tab tab) {
    // The scroll target goes first, so that a target left from an earlier request is no longer set
    // when the tab changes.
    model.setScrollTarget(std::nullopt);
    model.setTab(tab);
}

// A link to the pane that owns a setting, for use in another pane's rows. The id comes from the
// tab's case name and the text from its title, so rewording a title leaves the id alone.
ViewNode GeneralSettingsView::tabLink(Tab tab, const ViewEnvironment& environment) {
    ViewPushButton link;
    link.id = std::string("settings.link.") + PreferencesWindowController::caseName(tab);
    link.title = std::string("In ") + PreferencesWindowController::title(tab) + "\xE2\x80\xA6";
    link.style = ViewPushButton::Style::link;
    link.width = 0;
    link.action = [select = selecting(tab)](std::int64_t) { select(); };
    return link.node(environment);
}

// Makes the tab-changing action shared by the links and buttons. The handle is a shared pointer to
// a pointer to the view, hence the double dereference, and capturing it weakly keeps a stored
// action from prolonging the handle's life. If the lock fails, the click is ignored.
std::function<void()> GeneralSettingsView::selecting(Tab tab) {
    std::weak_ptr<GeneralSettingsView*> weak = self_;
    return [weak, tab] {
        if (const auto self = weak.lock()) (*self)->selectTab(tab);
    };
}

// Runs after the switch's setter has already put the new value in openAtLogin. It asks the system
// for the change, reads the status back and corrects the field if the two differ. For example, on
// is true but the status afterwards is still not 1: registered is false, so openAtLogin goes back
// to false.
void GeneralSettingsView::openAtLoginChanged(bool on) {
    if (!context_) return;
    LoginItems& items = context_->host().loginItems();
    // Nothing to do when the system already agrees. This also skips the state change callback.
    if (on == (items.status() == generalLoginEnabled)) return;
    LoginItem::setEnabled(items, context_->logger(), on);
    // Read again instead of assuming success, since the request may not have taken effect.
    const bool registered = items.status() == generalLoginEnabled;
    // The switch shows what the system really did.
    if (on != registered) openAtLogin = registered;
    // Runs after the field is corrected, and whether or not the system accepted the change, so a
    // listener finds the final value in openAtLogin.
    if (onStateChange) onStateChange();
}

std::vector<ViewNode> GeneralSettingsView::everydaySection(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.general.";
    // The closures below hold the store and settings by shared pointer and the callback by copy,
    // so they need nothing from this call's stack. A callback assigned to onSettingsChanged later
    // reaches only rows built after that.
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = onSettingsChanged;
    const double width = helpWidth();
    // Needed for "Open at Login", whose value is a field of the view and not a configuration key.
    std::weak_ptr<GeneralSettingsView*> weak = self_;

    rows.push_back(titledSwitch(prefix + "openAtLogin", "Open at Login", "Start Kestrune when you log in.",
                                {[weak] {
                                     // Reads as off once the view's handle is gone.
                                     const auto self = weak.lock();
                                     return self && (*self)->openAtLogin;
                                 },
                                 [weak](bool on) {
                                     const auto self = weak.lock();
                                     // A repeated value is dropped here. Otherwise the field is
                                     // set before openAtLoginChanged runs, and that order matters:
                                     // the method may put the field back when the system refuses,
                                     // and assigning afterwards would overwrite that correction
                                     // and show a switch that is on without a login item.
                                     if (!self || (*self)->openAtLogin == on) return;
                                     (*self)->openAtLogin = on;
                                     (*self)->openAtLoginChanged(on);
                                 }},
                                width, environment));

    // Read once for the caption. The picker's getter asks settings again each time, so the caption
    // catches up at the next build.
    const CenteringMode centering = settings->centering();
    ViewPicker picker;
    picker.id = prefix + "centering";
    picker.style = ViewPicker::Style::segmented;
    picker.accessibilityLabel = "Focused window";
    picker.options = {{settingsOptionTag(CenteringMode::alwaysCenter), "Centered"},
                      {settingsOptionTag(CenteringMode::fillToEdges), "Fill to edges"},
                      {settingsOptionTag(CenteringMode::edgePacked), "Packed"}};
    picker.selection = {[settings] { return settingsOptionTag(settings->centering()); },
                        [store, changed](std::int64_t tag) {
                            // Guards the cast below. The check relies on the tags running from 0
                            // up to edgePacked without gaps, so -1 is dropped, and a mode added
                            // after edgePacked would be dropped too until this bound moves.
                            if (tag < 0 || tag > settingsOptionTag(CenteringMode::edgePacked)) return;
                            store->set("scrolling.centering", JSONValue(centeringText(static_cast<CenteringMode>(tag))));
                            // Every choice, the one already set too.
                            if (changed) changed();
                        }};
    // The picker row and its caption are wrapped in one column, so the section receives them as a
    // single cell.
    std::vector<ViewNode> focused;
    focused.push_back(ViewForm::row(prefix + "centering.row", "Focused window", picker.node(environment), environment));
    focused.push_back(caption(prefix + "centering.caption", centeringDescription(centering), environment));
    rows.push_back(generalColumn(prefix + "centering.cell", std::move(focused)));

    // Bound straight to the store with no change callback, unlike "Show Desktops in the menu bar"
    // below.
    rows.push_back(SettingRows::settingSwitch(prefix + "followsFocus", "Mouse follows focus",
                                              "Move the pointer onto a window when the keyboard focuses it.",
                                              SettingBinding::direct(store, "mouse.follows-focus", true), width,
                                              environment));
    // This row and "Show current Desktop name" pass a field of the view along with the key, where
    // the other configuration switches pass the key alone. Field and key belong together and must
    // be changed as a pair.
    rows.push_back(titledSwitch(
        prefix + "pinMinimap", "Pin minimap",
        "Keep the minimap open. Unpinned, it appears as you move and fades after a moment.",
        SettingBinding::mirror(minimapAlwaysShow, store, "minimap.always-show", false, changed), width, environment));
    rows.push_back(SettingRows::settingSwitch(prefix + "showDesktops", "Show Desktops in the menu bar",
                                              "A token for each Desktop next to the Kestrune icon. Click one to go there.",
                                              SettingBinding::direct(store, "menu-bar.show-desktops", true, changed),
                                              width, environment));
    rows.push_back(titledSwitch(
        prefix + "showDesktopName", "Show current Desktop name",
        "If the menu-bar icon is hidden, open Kestrune from Finder or Spotlight to return to Settings.",
        SettingBinding::mirror(menuBarShowsDesktopName, store, "menu-bar.show-desktop-name", true, changed), width,
        environment));
    return rows;
}

// Builds the controls that depend on app icons being on. It copes with a missing context by
// staying enabled and showing 4 as the maximum.
ViewNode GeneralSettingsView::appIconOptions(const ViewEnvironment& environment) {
    const std::string prefix = "settings.general.appIcons.";
    // Greyed only when the key is explicitly false; another kind leaves it enabled.
    bool enabled = true;
    if (context_) {
        // Both tests are needed: a value that was not set explicitly does not grey the group, even
        // if it reads as false. No value or an explicit true leaves it enabled; an explicit false
        // disables it.
        const auto read = ConfigKeyPath::get(context_->configStore().config, "app-icons.enabled");
        enabled = !(read && read->explicit_ && read->value.boolValue() == false);
    }
    // The disabled state is carried by this environment, by the group node and by the enabled flag
    // of the pickers and the stepper. A control added here should be built with inGroup, or it
    // will not take on the greyed look.
    const ViewEnvironment inGroup = environment.disabled(!enabled);

    ViewNode group;
    group.kind = ViewNode::Kind::vstack;
    group.id = prefix + "options";
    group.alignment = ViewNode::Alignment::topLeading;
    group.fillsWidth = true;
    group.spacing = 10;
    group.disabled = !enabled;

    ViewPicker showOn;
    showOn.id = prefix + "showOn";
    showOn.accessibilityLabel = "Show on";
    showOn.enabled = enabled;
    showOn.options = {{settingsOptionTag(AppIconsShowOnToken::current), "Current Desktop"},
                      {settingsOptionTag(AppIconsShowOnToken::all), "All Desktops"},
                      {settingsOptionTag(AppIconsShowOnToken::hover), "On hover"}};
    // The picker works with integer tags, so settingsOptionSelection wraps the typed binding and
    // converts in both directions.
    showOn.selection = settingsOptionSelection(appIconBinding(AppIconProperties::showOn));
    group.children.push_back(ViewForm::row(prefix + "showOn.row", "Show on", showOn.node(inGroup), inGroup));

    // The label shows the stored number as it is; the stepper moves within the range.
    const std::int64_t shownMax =
        context_ ? SettingReading::readInteger(context_->configStore().config, "app-icons.max", 4) : 4;
    const ViewBinding<std::int64_t> max = appIconBinding(AppIconProperties::max);
    ViewStepper stepper;
    stepper.id = prefix + "max";
    stepper.minimum = static_cast<double>(appIconsMaxLow);
    stepper.maximum = static_cast<double>(appIconsMaxHigh);
    stepper.step = 1;
    stepper.enabled = enabled;
    // Fixed text, used for the visible label and for accessibility, so a new number appears only
    // after the next build.
    const std::string maxTitle = "Maximum icons per Desktop: " + std::to_string(shownMax);
    stepper.accessibilityLabel = maxTitle;
    // Clamps on reading and compares with the clamped value before writing. If max gives 12, the
    // stepper stands at 8; being handed 8 writes nothing and leaves the 12 alone, while a step
    // down writes 7. A 0 would likewise stand at 1.
    stepper.value = ViewStepper::integer(
        {[max] { return std::clamp(max.value(), appIconsMaxLow, appIconsMaxHigh); },
         [max](std::int64_t value) {
             if (value == std::clamp(max.value(), appIconsMaxLow, appIconsMaxHigh)) return;
             max.write(value);
         }});
    ViewNode maxRow;
    maxRow.kind = ViewNode::Kind::hstack;
    maxRow.id = prefix + "max.row";
    maxRow.fillsWidth = true;
    maxRow.spacing = 12;
    ViewNode maxLabel = ViewTextStyle::text(prefix + "max.title", maxTitle, ViewTextStyle::body);
    maxLabel.foreground = ViewPalette::of(inGroup).text;
    maxRow.children.push_back(std::move(maxLabel));
    // Takes up the free width between label and stepper, which is why the row fills its width.
    maxRow.children.push_back(spacerNode());
    maxRow.children.push_back(stepper.node(inGroup));
    group.children.push_back(std::move(maxRow));

    group.children.push_back(
        plainSwitch(prefix + "groupByApp", "Group by app", appIconBinding(AppIconProperties::groupByApp), inGroup));

    ViewPicker style;
    style.id = prefix + "style";
    style.accessibilityLabel = "Icon style";
    style.enabled = enabled;
    style.options = {{settingsOptionTag(AppIconsStyleToken::color), "Color"},
                     {settingsOptionTag(AppIconsStyleToken::mono), "Monochrome"}};
    style.selection = settingsOptionSelection(appIconBinding(AppIconProperties::style));
    group.children.push_back(ViewForm::row(prefix + "style.row", "Icon style", style.node(inGroup), inGroup));
    return group;
}

std::vector<ViewNode> GeneralSettingsView::menuBarSection(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.general.";
    // Built with the plain environment, so this switch stays usable while the options below it are
    // greyed.
    rows.push_back(SettingRows::settingSwitch(prefix + "appIcons", "App icons", "Also in the collapsed minimap.",
                                              appIconBinding(AppIconProperties::enabled), helpWidth(), environment));
    rows.push_back(appIconOptions(environment));
    // This switch and the next sit outside the options group and stay enabled when app icons are
    // off.
    rows.push_back(plainSwitch(prefix + "showNumber", "Show Desktop number",
                               appIconBinding(AppIconProperties::showNumber), environment));
    rows.push_back(plainSwitch(prefix + "showCount", "Show window count", appIconBinding(AppIconProperties::showCount),
                               environment));
    return rows;
}

// Shows one of three states, followed in each case by the button that opens the permissions pane.
ViewNode GeneralSettingsView::requiredAccessStatus(const ViewEnvironment& environment) {
    const std::string prefix = "settings.general.requiredAccess.";
    ViewNode stack;
    stack.kind = ViewNode::Kind::hstack;
    stack.id = prefix + "content";
    stack.spacing = 10;
    stack.alignment = ViewNode::Alignment::center;
    // Tests whether an answer exists, not whether it is good. Empty means the check has not
    // reported yet; below, the dereferenced value tells ready (true) from needing attention
    // (false).
    if (!requiredAccessReady) {
        ViewNode checking = ViewTextStyle::text(prefix + "status", "Checking\xE2\x80\xA6", ViewTextStyle::body);
        checking.foreground = ViewPalette::of(environment).secondaryText;
        checking.accessibility.label = "Checking\xE2\x80\xA6";
        stack.children.push_back(std::move(checking));
    } else {
        // Its symbol and text on one line in the status's colour (a wrapping label would need a width).
        const char* text = *requiredAccessReady ? "Ready" : "Needs attention";
        ViewNode status;
        status.kind = ViewNode::Kind::hstack;
        status.id = prefix + "status.row";
        status.spacing = 6;
        status.alignsFirstBaseline = true;
        status.foreground = *requiredAccessReady ? StatusLabel::green : StatusLabel::orange;
        ViewNode mark;
        mark.kind = ViewNode::Kind::symbol;
        mark.id = prefix + "status.symbol";
        mark.symbol = *requiredAccessReady ? "checkmark.circle.fill" : "exclamationmark.triangle.fill";
        mark.symbolSize = ViewTextStyle::size(ViewTextStyle::body);
        status.children.push_back(std::move(mark));
        // Has the same id as the "Checking" text above, so the status is found under one id in all
        // three states.
        ViewNode label = ViewTextStyle::text(prefix + "status", text, ViewTextStyle::body);
        label.accessibility.identifier = label.id;
        label.accessibility.label = text;
        label.accessibility.traits = {AccessibilityTrait::staticText};
        label.accessibility.role = "AXStaticText";
        status.children.push_back(std::move(label));
        stack.children.push_back(std::move(status));
    }
    stack.children.push_back(
        generalButton(prefix + "review", "Review\xE2\x80\xA6", selecting(Tab::permissions)).node(environment));
    return stack;
}

// These rows lead elsewhere and write no setting: two switch tabs and the last runs a hook.
std::vector<ViewNode> GeneralSettingsView::moreSection(const ViewEnvironment& environment) {
    (void)refreshTick;
    const std::string prefix = "settings.general.";
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    rows.push_back(ViewForm::row(
        prefix + "shortcuts", "Shortcuts",
        generalButton(prefix + "openKeyboard", "Open Keyboard\xE2\x80\xA6", selecting(Tab::keyboard)).node(environment),
        environment));
    rows.push_back(
        ViewForm::row(prefix + "requiredAccess", "Required access", requiredAccessStatus(environment), environment));
    // The hook is copied at build time. If it is empty, the button is still shown and a click does
    // nothing.
    rows.push_back(ViewForm::row(prefix + "welcomeTour", "Welcome tour",
                                 generalButton(prefix + "replay", "Replay\xE2\x80\xA6", hooks.replayWelcome)
                                     .node(environment),
                                 environment));
    return rows;
}

}  // namespace kestrune
