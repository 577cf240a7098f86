#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsOptionTag.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <algorithm>
#include <cmath>

// The Mouse & Trackpad tab. Its controls hand their value to a hook, which
// stores the key and updates the pointer controller; the store's
// notification then rebuilds the tab, which shows or hides the rows that
// depend on those keys. Only the speed slider and drag to reorder write
// themselves. Nothing here calls `onSettingsChanged`.

namespace kestrune {

namespace {

constexpr double mouseSpeedLow = 0.5, mouseSpeedHigh = 5, mouseSpeedStep = 0.1;
constexpr double mouseNavStepFallback = 120;
constexpr ChordScroll::ZoomModifier mouseZoomModifiers[] = {
    ChordScroll::ZoomModifier::shift, ChordScroll::ZoomModifier::control, ChordScroll::ZoomModifier::command};

// "Shift", "Control", "Command".
std::string mouseModifierName(ChordScroll::ZoomModifier modifier) {
    std::string name(rawValue(modifier));
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// "Shift (⇧)".
std::string mouseModifierTitle(ChordScroll::ZoomModifier modifier) {
    return mouseModifierName(modifier) + " (" + ChordScroll::keys(modifier).glyphs() + ")";
}

// A switch whose setter hands the new value on; the shown value is read afresh.
ViewBinding<bool> mouseHooked(std::shared_ptr<ConfigStore> store, std::string key, bool fallback,
                              std::function<void(bool)> hook) {
    return {[store, key, fallback] { return SettingReading::readBool(store->config, key, fallback); },
            [hook = std::move(hook)](bool on) {
                if (hook) hook(on);
            }};
}

}  // namespace

GeneralSettingsView::MousePresence GeneralSettingsView::mousePresence(const KestruneConfig& config,
                                                                      ChordScrollAction action,
                                                                      std::size_t displayCount) {
    const auto explicitly = [&](std::string_view key, bool value) {
        const auto stored = SettingReading::stored(config, key);
        const auto flag = stored ? stored->boolValue() : std::nullopt;
        return flag == value;
    };
    MousePresence presence;
    presence.speed = explicitly("mouse.edge-scroll.enabled", true);
    presence.displays = displayCount >= 2;
    presence.warpOptions = presence.displays && explicitly("mouse.edge-warp.enabled", true);
    presence.gesture = !explicitly("mouse.chord-scroll.enabled", false);
    presence.navigateSensitivity = presence.gesture && action == ChordScrollAction::navigate;
    return presence;
}

double GeneralSettingsView::navStepSlider(double step) {
    const double slider = (240 - step) / 200;
    if (std::isnan(slider)) return 0;
    return std::clamp(slider, 0.0, 1.0);
}

double GeneralSettingsView::navStep(double slider) {
    // On the slider's grid of hundredths, so 0.25 gives 190 exactly.
    return 240 - 2 * std::round(slider * 100);
}

bool GeneralSettingsView::zoomModifierConflicts(ChordModifierBase base, ChordScroll::ZoomModifier modifier) {
    return modifierKeys(base).contains(ChordScroll::keys(modifier));
}

std::string GeneralSettingsView::zoomModifierCaption(ChordModifierBase base, ChordScroll::ZoomModifier current) {
    std::string caption = "Hold " + ChordScroll::zoomModifiers(base, current).glyphs() +
                          " and scroll to zoom, or type a label for Quick Jump.";
    if (zoomModifierConflicts(base, current))
        caption += " Using Shift because " + mouseModifierName(current) + " is already in the gesture keys.";
    return caption;
}

std::vector<ViewNode> GeneralSettingsView::screenEdgesRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.mouse.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    rows.push_back(SettingRows::settingSwitch(
        prefix + "edgeScroll", "Auto-scroll at screen edge",
        "Hold the pointer at the left or right screen edge to scroll the Strip that way.",
        mouseHooked(store, "mouse.edge-scroll.enabled", false, hooks.edgeScrollToggle), helpWidth(), environment));
    if (mousePresence(store->config, settings->chordScrollAction(), 0).speed) {
        ViewSlider slider;
        slider.id = prefix + "edgeScrollSpeed";
        slider.minimum = mouseSpeedLow;
        slider.maximum = mouseSpeedHigh;
        slider.step = mouseSpeedStep;
        slider.accessibilityLabel = "Edge-scroll speed";
        slider.value = {[settings] { return std::clamp(settings->edgeScrollMultiplier(), mouseSpeedLow, mouseSpeedHigh); },
                        [store](double speed) {
                            store->set("mouse.edge-scroll.multiplier", JSONValue(edgeScrollMultiplierWritten(speed)));
                        }};
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.id = prefix + "edgeScrollSpeed.row";
        row.alignment = ViewNode::Alignment::center;
        row.spacing = FineTuningRows::rowSpacing;
        row.fillsWidth = true;
        ViewNode title = ViewTextStyle::text(prefix + "edgeScrollSpeed.title", "Speed", ViewTextStyle::body);
        title.foreground = ViewPalette::of(environment).text;
        row.children.push_back(std::move(title));
        row.children.push_back(slider.node(environment));
        rows.push_back(std::move(row));
    }
    rows.push_back(ViewForm::row(prefix + "followsFocus", "Mouse follows focus", tabLink(Tab::general, environment),
                                 environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::draggingRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::shared_ptr<Settings> settings = settings_;
    rows.push_back(SettingRows::settingSwitch(
        "settings.mouse.dragReorder", "Drag to reorder windows",
        "Dragging a window's title bar past a neighbour swaps their places on the Strip.",
        {[settings] { return settings->dragReorder(); },
         [settings](bool on) {
             // Never set, the switch shows on and nothing is stored until it changes.
             if (on == settings->dragReorder()) return;
             settings->defaults()->setBool("dragReorder", on);
         }},
        helpWidth(), environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::mouseDisplaysRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.mouse.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();
    rows.push_back(SettingRows::settingSwitch(
        prefix + "edgeWarp", "Wrap cursor across displays",
        "Push the pointer past a screen edge to continue on the next display.",
        mouseHooked(store, "mouse.edge-warp.enabled", false, hooks.edgeWarpToggle), width, environment));
    if (!mousePresence(store->config, settings->chordScrollAction(), displayRows().size()).warpOptions) return rows;
    ViewPicker axis;
    axis.id = prefix + "edgeWarpAxis";
    axis.style = ViewPicker::Style::segmented;
    axis.accessibilityLabel = "Wrap direction";
    axis.options = {{settingsOptionTag(Axis::horizontal), "Horizontal"}, {settingsOptionTag(Axis::vertical), "Vertical"}};
    axis.selection = {[settings] { return settingsOptionTag(settings->edgeWarpAxis().value); },
                      [hook = hooks.edgeWarpAxis](std::int64_t tag) {
                          if (tag != settingsOptionTag(Axis::horizontal) && tag != settingsOptionTag(Axis::vertical))
                              return;
                          if (hook) hook(tag == settingsOptionTag(Axis::vertical));
                      }};
    rows.push_back(SettingRows::pickerRow(axis.id, "Wrap direction", axis, "", width, environment));
    rows.push_back(SettingRows::settingSwitch(
        prefix + "edgeWarpCarry", "Carry window on title-bar drag",
        "Dragging a window's title bar across the edge moves it to the next display.",
        mouseHooked(store, "mouse.edge-warp.drag-carries-window", false, hooks.edgeWarpDragCarry), width,
        environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::gesturesRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.mouse.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();
    rows.push_back(SettingRows::settingSwitch(
        prefix + "chordScroll", "Hold the shortcut keys and scroll",
        "Hold your shortcut modifier keys and swipe or scroll to move along the Strip.",
        mouseHooked(store, "mouse.chord-scroll.enabled", true, hooks.chordScrollToggle), width, environment));
    const MousePresence presence = mousePresence(store->config, settings->chordScrollAction(), 0);
    if (!presence.gesture) return rows;

    ViewPicker action;
    action.id = prefix + "chordScrollAction";
    action.style = ViewPicker::Style::segmented;
    action.accessibilityLabel = "Scrolling";
    action.options = {{settingsOptionTag(ChordScrollAction::navigate), "Move between windows"},
                      {settingsOptionTag(ChordScrollAction::pan), "Scroll the Strip"}};
    action.selection = settingsOptionSelection(ViewBinding<ChordScrollAction>{
        [settings] { return settings->chordScrollAction(); },
        [hook = hooks.chordScrollActionSet](ChordScrollAction chosen) {
            if (hook) hook(chosen);
        }});
    rows.push_back(SettingRows::pickerRow(
        action.id, "Scrolling", action,
        "Move between windows steps one window per swipe; Scroll the Strip pans it smoothly.", width, environment));

    if (presence.navigateSensitivity)
        rows.push_back(FineTuningRows::navigateSensitivity(
            prefix + "navigateSensitivity",
            {[store] {
                 return navStepSlider(
                     SettingReading::readNumber(store->config, "mouse.chord-scroll.nav-step", mouseNavStepFallback));
             },
             [hook = hooks.chordScrollNavStepSet](double slider) {
                 if (hook) hook(navStep(slider));
             }},
            width, environment));

    // The overview and Quick Jump modifier: a pull-down of the three, the
    // current one checked even when the base already holds it.
    const ChordModifierBase base = settings->chordScrollBase();
    const ChordScroll::ZoomModifier current = settings->chordScrollZoomModifier();
    const ViewPalette palette = ViewPalette::of(environment);
    const std::string title = "Overview and Quick Jump modifier";
    ViewNode menu;
    menu.kind = ViewNode::Kind::hstack;
    menu.id = prefix + "zoomModifier";
    menu.spacing = 4;
    menu.alignment = ViewNode::Alignment::center;
    menu.accessibility.identifier = menu.id;
    menu.accessibility.role = "AXMenuButton";
    menu.accessibility.label = title;
    menu.accessibility.value = mouseModifierName(current);
    menu.accessibility.childrenKept = false;
    ViewNode shown = ViewTextStyle::text(menu.id + ".title", mouseModifierTitle(current), ViewTextStyle::body);
    shown.foreground = palette.text;
    shown.allowsHitTesting = false;
    menu.children.push_back(std::move(shown));
    ViewNode chevron = ViewTextStyle::text(menu.id + ".chevron", "\xE2\x8C\x84", ViewTextStyle::caption);
    chevron.foreground = palette.secondaryText;
    chevron.allowsHitTesting = false;
    menu.children.push_back(std::move(chevron));
    if (environment.isEnabled)
        menu.popUpMenu = [base, current, hook = hooks.chordScrollZoomModifierSet] {
            ViewMenu items;
            for (const ChordScroll::ZoomModifier modifier : mouseZoomModifiers) {
                ViewMenuItem item;
                item.title = mouseModifierTitle(modifier);
                if (modifier == current) item.symbol = "checkmark";
                item.enabled = !zoomModifierConflicts(base, modifier);
                item.action = [hook, modifier] {
                    if (hook) hook(modifier);
                };
                items.items.push_back(std::move(item));
            }
            return items;
        };
    ViewNode line;
    line.kind = ViewNode::Kind::hstack;
    line.id = prefix + "zoomModifier.row";
    line.alignment = ViewNode::Alignment::center;
    line.fillsWidth = true;
    ViewNode label = ViewTextStyle::text(prefix + "zoomModifier.label", title, ViewTextStyle::body);
    label.foreground = palette.text;
    line.children.push_back(std::move(label));
    line.children.push_back(spacerNode());
    line.children.push_back(std::move(menu));
    ViewNode cell;
    cell.kind = ViewNode::Kind::vstack;
    cell.id = prefix + "zoomModifier.cell";
    cell.alignment = ViewNode::Alignment::topLeading;
    cell.fillsWidth = true;
    cell.spacing = SettingRows::labelSpacing;
    cell.children.push_back(std::move(line));
    cell.children.push_back(caption(prefix + "zoomModifier.caption", zoomModifierCaption(base, current), environment));
    rows.push_back(std::move(cell));
    return rows;
}

}  // namespace kestrune
