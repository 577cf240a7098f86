/*
 * Builds the rows for the minimap, its displays, the switcher and the window previews. Each
 * builder returns nothing without a context and otherwise reads the pane's state once, so
 * enabling, dimming and extra rows settle at that build and change at the next one. Controls hold
 * bindings that capture the shared store or settings, which lets their callbacks run after the
 * builder has returned. Rows that depend on another switch stay in place, disabled and dimmed,
 * while that switch makes them irrelevant.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsOptionTag.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewStepper.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"
#include "Platform/Graphics/Graphics.hpp"

// The Minimap & Switcher tab. The fade, scroll, switcher-on-all-displays
// and preview rows edit the pane's mirrors, whose change writes only a
// value other than the stored one (or, unset, the row's default); the
// portrait rail, scratchpad pill, per-display, search and keycap rows write
// every change. Which rows are enabled or present is decided at each build.

namespace kestrune {

namespace {

// The stepper's range in seconds: from 0.5 to 30 in steps of 0.5 there are 59 steps. The last
// number is the width of the value label, not a time.
constexpr double minimapDelayLow = 0.5, minimapDelayHigh = 30, minimapDelayStep = 0.5, minimapDelayWidth = 52;
constexpr double minimapDimmedOpacity = 0.4;

// A group that, while `off`, is disabled and drawn at 0.4; its rows are built with `inGroup`.
ViewNode minimapGroup(const std::string& id, std::vector<ViewNode> rows, bool off) {
    // Both settings are applied to the group node: disabled stops input and opacity dims the
    // children together. Callers also build the rows with a disabled environment, and the two must
    // come from the same condition or the rows and their group would disagree.
    ViewNode group;
    group.kind = ViewNode::Kind::vstack;
    group.id = id;
    group.alignment = ViewNode::Alignment::topLeading;
    group.fillsWidth = true;
    group.spacing = 10;
    group.disabled = off;
    group.opacity = off ? minimapDimmedOpacity : 1;
    group.children = std::move(rows);
    return group;
}

}  // namespace

// Asks the format for one decimal and appends the unit, so whole and half seconds have the same
// number of decimals.
std::string GeneralSettingsView::fadeDelayText(double seconds, const NumberFormat& format) {
    return format.fixed(seconds, 1) + " s";
}

// One switch for one display, keyed by the display's uuid and not by its number, which can change
// when displays are rearranged. The label with the number is used for the title only.
ViewNode GeneralSettingsView::minimapDisplayToggle(const DisplayRow& row, const ViewEnvironment& environment) {
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = onSettingsChanged;
    ViewToggle toggle;
    toggle.id = "settings.minimap.display." + row.uuid;
    toggle.title = "Show on " + row.label;
    // Without settings the switch reads as off and a click is ignored. The getter asks the
    // settings each time, so no copy of the value is kept in the pane.
    toggle.isOn = {[settings, uuid = row.uuid] { return settings && settings->minimapEnabled(uuid); },
                   [settings, uuid = row.uuid, changed](bool on) {
                       if (!settings) return;
                       // For a uuid of "A" the key is displays.A.minimap-enabled. The value is
                       // stored before the callback runs, so a listener that reads the
                       // configuration finds the new state.
                       settings->config()->set("displays." + uuid + ".minimap-enabled", JSONValue(on));
                       if (changed) changed();
                   }};
    return toggle.node(environment);
}

// Rows come out in display order: the link to the pin setting, the fade group, then the switches
// for scrolling, portrait displays and, when present, the scratchpad pill.
std::vector<ViewNode> GeneralSettingsView::minimapRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.minimap.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();

    // Pinning is set on the General tab, so this row only links there. The choice made there
    // decides whether the fade group below is enabled.
    rows.push_back(ViewForm::row(prefix + "pinMinimap", "Pin minimap", tabLink(Tab::general, environment), environment));

    // The fade settings have no use while the minimap is always shown. They remain visible with
    // their values, so unpinning brings them back as they were.
    const bool pinned = minimapAlwaysShow;
    const ViewEnvironment inFade = environment.disabled(pinned);
    std::vector<ViewNode> fade;
    fade.push_back(SettingRows::settingSwitch(
        prefix + "wakeOnNavigation", "Fade in on navigation",
        "Show the minimap when you move between windows, resize one, or change Desktop.",
        SettingBinding::mirror(minimapWakeOnNavigation, store, "minimap.wake-on-navigation", true), width, inFade));
    fade.push_back(SettingRows::settingSwitch(
        prefix + "wakeOnExternalFocus", "Fade in on focus changes",
        "Show the minimap when another window takes focus, such as with \xE2\x8C\x98Tab or a click.",
        SettingBinding::mirror(minimapWakeOnExternalFocus, store, "minimap.wake-on-external-focus", true), width,
        inFade));

    // The same text serves the visible label and the stepper's accessibility value, so the two
    // cannot differ. It is made from the mirror at build time and follows a click once the rows
    // are rebuilt.
    const std::string shown = fadeDelayText(minimapFadeDelay, numberFormat(1, 1));
    ViewStepper stepper;
    stepper.id = prefix + "fadeDelay.stepper";
    stepper.minimum = minimapDelayLow;
    stepper.maximum = minimapDelayHigh;
    stepper.step = minimapDelayStep;
    stepper.accessibilityLabel = "Auto-hide delay";
    stepper.accessibilityValue = shown;
    // The fallback is 2 seconds, from which one step up gives 2.5 and one step down 1.5. Unlike
    // the two switches above, this binding is also given onSettingsChanged.
    stepper.value = SettingBinding::mirror(minimapFadeDelay, store, "minimap.fade-delay", 2.0, onSettingsChanged);
    ViewNode title = ViewTextStyle::text(prefix + "fadeDelay.title", "Auto-hide delay", ViewTextStyle::body);
    title.foreground = ViewPalette::of(inFade).text;
    ViewNode delayRow;
    delayRow.kind = ViewNode::Kind::hstack;
    delayRow.id = prefix + "fadeDelay.row";
    delayRow.alignment = ViewNode::Alignment::center;
    delayRow.spacing = FineTuningRows::rowSpacing;
    delayRow.fillsWidth = true;
    delayRow.children.push_back(std::move(title));
    // The spacer sits between title and value, which pushes the value and the stepper to the far
    // end of the full-width row.
    delayRow.children.push_back(spacerNode());
    delayRow.children.push_back(FineTuningRows::valueLabel(prefix + "fadeDelay", shown, minimapDelayWidth, inFade));
    delayRow.children.push_back(stepper.node(inFade));
    ViewNode delay;
    delay.kind = ViewNode::Kind::vstack;
    delay.id = prefix + "fadeDelay";
    delay.alignment = ViewNode::Alignment::topLeading;
    delay.fillsWidth = true;
    delay.spacing = SettingRows::labelSpacing;
    delay.children.push_back(std::move(delayRow));
    delay.children.push_back(SettingRows::help(prefix + "fadeDelay.caption",
                                               "How long the minimap stays after you move before it fades.", width,
                                               inFade));
    fade.push_back(std::move(delay));
    // Takes the same flag that built inFade. When pinned is true, the group is disabled and drawn
    // at 0.4; when false, it is enabled at full opacity.
    rows.push_back(minimapGroup(prefix + "fade", std::move(fade), pinned));

    rows.push_back(SettingRows::settingSwitch(
        prefix + "scrollInvert", "Invert scroll direction",
        "Reverse which way scrolling over the minimap moves the Strip.",
        SettingBinding::mirror(minimapScrollInvert, store, "minimap.scroll-invert", false), width, environment));
    // A direct binding has no mirror in the pane, so the store is the only place that holds this
    // value. Unset, it counts as on.
    rows.push_back(SettingRows::settingSwitch(
        prefix + "verticalForPortrait", "Vertical minimap on portrait displays",
        "On a portrait display, show the minimap as a tall rail that matches the Strip.",
        SettingBinding::direct(store, "minimap.vertical-for-portrait", true, onSettingsChanged), width, environment));
    // The row is left out, not dimmed, while the scratchpad is off in the settings. Its binding
    // gets the hook for the scratchpad pill in place of onSettingsChanged.
    if (settings->labsScratchpadEnabled())
        rows.push_back(SettingRows::settingSwitch(
            prefix + "hideScratchpadPill", "Hide scratchpad pill when empty",
            "Hide the S pill when the scratchpad is empty. Shortcuts and the menu still toggle it.",
            SettingBinding::direct(store, "minimap.hide-scratchpad-when-empty", false, hooks.onScratchpadPillChanged),
            width, environment));
    return rows;
}

// One switch per display, in the left-to-right order of displayRows(). A single display gets its
// row too, unlike the Displays section on the Mouse tab.
std::vector<ViewNode> GeneralSettingsView::minimapDisplaysRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    for (const DisplayRow& row : displayRows()) rows.push_back(minimapDisplayToggle(row, environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::switcherRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    // Shared with the minimap and preview rows, so a suffix used in one of these builders must not
    // be reused in another.
    const std::string prefix = "settings.minimap.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();

    ViewPicker search;
    search.id = prefix + "searchMode";
    search.style = ViewPicker::Style::segmented;
    search.accessibilityLabel = "Search";
    search.options = {{settingsOptionTag(SwitcherSearch::Mode::fuzzy), "Fuzzy"},
                      {settingsOptionTag(SwitcherSearch::Mode::exact), "Exact"}};
    // Reads go through the settings, which return a mode, while writes go to the store as text.
    // The helper translates between the picker's integer tags and the enum, so the options must be
    // tagged by the same function.
    search.selection = settingsOptionSelection(ViewBinding<SwitcherSearch::Mode>{
        [settings] { return settings->switcherSearchMode(); },
        [store](SwitcherSearch::Mode mode) {
            // Only exact is tested for; any other mode would be stored as "fuzzy". A mode added to
            // the picker needs its own text here.
            store->set("switcher.search-mode", JSONValue(mode == SwitcherSearch::Mode::exact ? "exact" : "fuzzy"));
        }});
    rows.push_back(SettingRows::pickerRow(search.id, "Search", search,
                                          "Fuzzy finds letters in order anywhere in a name. Exact matches the text as "
                                          "typed.",
                                          width, environment));

    ViewPicker keycaps;
    keycaps.id = prefix + "jumpKeycapStyle";
    keycaps.style = ViewPicker::Style::segmented;
    keycaps.accessibilityLabel = "Jump keycaps";
    keycaps.options = {{settingsOptionTag(SwitcherJumpKeycapStyleToken::neutral), "Neutral"},
                       {settingsOptionTag(SwitcherJumpKeycapStyleToken::accent), "System accent"}};
    keycaps.selection = settingsOptionSelection(ViewBinding<SwitcherJumpKeycapStyleToken>{
        [settings] { return settings->switcherJumpKeycapStyle(); },
        [store](SwitcherJumpKeycapStyleToken style) {
            // Works like the search mode: accent is stored by name, and everything else becomes
            // "neutral".
            store->set("switcher.jump-keycap-style",
                       JSONValue(style == SwitcherJumpKeycapStyleToken::accent ? "accent" : "neutral"));
        }});
    rows.push_back(SettingRows::pickerRow(keycaps.id, "Jump keycaps", keycaps,
                                          "Neutral is a light keycap; System accent tints it with your macOS accent "
                                          "color.",
                                          width, environment));

    rows.push_back(SettingRows::settingSwitch(
        prefix + "onAllDisplays", "Show on all displays",
        "Show the switcher on every display; the one under the cursor takes the keyboard.",
        SettingBinding::mirror(switcherOnAllDisplays, store, "switcher.on-all-displays", false), width, environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::windowPreviewsRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.minimap.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const double width = helpWidth();

    const std::string title = "Show a preview when you hover a window";
    ViewToggle previews;
    previews.id = prefix + "windowPreviews";
    previews.title = title;
    // Previews are off until chosen. The mirror behind this binding also decides, in this same
    // build, whether the permission notice appears and whether the size picker is enabled.
    previews.isOn = SettingBinding::mirror(windowPreviewsEnabled, store, "previews.enabled", false, onSettingsChanged);
    previews.accessibilityLabel = title;
    // What the switch itself takes beside its label.
    ViewNode label = SettingRows::rowLabel(
        previews.id, title,
        "In the minimap and the switcher. Needs Screen Recording; quit and reopen Kestrune after you allow it.",
        width - 42, environment);
    // Asked at each build; the preflight never prompts.
    if (windowPreviewsEnabled && !context_->host().graphics().preflightScreenCaptureAccess())
        label.children.push_back(SettingRows::help(previews.id + ".notice",
                                                   "Screen Recording isn't allowed yet. Review it in Permissions.",
                                                   width - 42, environment));
    // Moved in last, because the notice has to be added to the label before the toggle takes it
    // over. The notice appears only when previews are on and screen capture is not allowed.
    previews.customLabel = std::move(label);
    rows.push_back(previews.node(environment));

    // The opposite of the toggle's mirror, passed both to the picker's environment and to its
    // group. The chosen size stays visible while previews are off.
    const bool sizeOff = !windowPreviewsEnabled;
    const ViewEnvironment inSize = environment.disabled(sizeOff);
    ViewPicker size;
    size.id = prefix + "previewSize";
    size.style = ViewPicker::Style::segmented;
    size.accessibilityLabel = "Preview size";
    size.options = {{settingsOptionTag(WindowPreviewSize::small), "Small"},
                    {settingsOptionTag(WindowPreviewSize::medium), "Medium"},
                    {settingsOptionTag(WindowPreviewSize::large), "Large"},
                    {settingsOptionTag(WindowPreviewSize::xl), "XL"}};
    // Kept as a named binding because both lambdas of the selection below copy it, one to read the
    // size and one to write it. Without a stored size the choice is large.
    const ViewBinding<WindowPreviewSize> chosen =
        SettingBinding::mirror(windowPreviewSize, store, "previews.size", WindowPreviewSize::large, onSettingsChanged);
    size.selection = {[chosen] { return settingsOptionTag(chosen.value()); },
                      [chosen](std::int64_t tag) {
                          // Turns the picker's tag back into a size by comparing it with the tag
                          // of each known size. The tag for medium writes medium, and a tag that
                          // matches none writes nothing, so no invalid enum value is produced.
                          for (const WindowPreviewSize each : allWindowPreviewSizes)
                              if (settingsOptionTag(each) == tag) chosen.write(each);
                      }};
    std::vector<ViewNode> sizeRows;
    sizeRows.push_back(SettingRows::pickerRow(size.id, "Preview size", size, "", width, inSize));
    rows.push_back(minimapGroup(prefix + "previewSize.group", std::move(sizeRows), sizeOff));
    return rows;
}

}  // namespace kestrune
