/*
 * Builds the rows of the Layout tab, one method per section, each returning no rows while there is
 * no context. Choices are typed enums in the settings but integer tags in the pickers, so most
 * pickers wrap a typed binding in settingsOptionSelection. Getters read through the settings
 * object, while setters either write text to the configuration store or call a setter on the
 * settings. The gap rows differ in editing fields of the view and comparing them with the stored
 * number. Closures take their own copies of keys, ids and callbacks, since they run after the
 * building method has returned.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Preferences/SettingsOptionTag.hpp"
#include "Kestrune/Views/ViewPicker.hpp"

// The Layout tab: gaps, how focus moves, the lone window, where new and
// moved windows join the Strip, and each display's orientation. Every row
// but the gaps reads its setting afresh at each build.

namespace kestrune {

namespace {

// Stands for a display with no stored axis. It must stay different from the tags of both axes,
// because the display picker's setter tells the three apart by value alone.
constexpr std::int64_t layoutAutoTag = -1;

// The text stored for both placement keys. Any mode other than end is written as "after-focused",
// so a third mode would need its own branch here.
const char* placementText(StripPlacement::PlacementMode mode) {
    return mode == StripPlacement::PlacementMode::end ? "end" : "after-focused";
}

// The title serves only as the accessibility label here. The visible title is given again to the
// row that holds the picker, so the two must be kept the same.
ViewPicker layoutPicker(const std::string& id, const std::string& title, std::vector<ViewPicker::Option> options,
                        ViewBinding<std::int64_t> selection) {
    ViewPicker picker;
    picker.id = id;
    picker.style = ViewPicker::Style::segmented;
    picker.accessibilityLabel = title;
    picker.options = std::move(options);
    picker.selection = std::move(selection);
    return picker;
}

// Shared by the rows for new and for moved windows, so both offer the same choices in the same
// order.
std::vector<ViewPicker::Option> placementOptions() {
    return {{settingsOptionTag(StripPlacement::PlacementMode::afterFocused), "After focused window"},
            {settingsOptionTag(StripPlacement::PlacementMode::end), "At end of Strip"}};
}

}  // namespace

// Runs one loop over a table instead of repeating the row three times. Another gap needs a field
// in the view and one more entry in the table.
std::vector<ViewNode> GeneralSettingsView::gapsRows(const ViewEnvironment& environment) {
    struct Gap {
        const char* id;
        const char* title;
        // Names the view's field that holds the value being edited, as a pointer to member, so the
        // table can be constant and belong to no particular view.
        double GeneralSettingsView::* mirror;
        const char* help;
        const char* key;
        double fallback;
    };
    // The last number is used when the key cannot be read: 8 for the inner gap, 0 for both outer
    // ones.
    static constexpr Gap gaps[] = {
        {"inner", "Inner gap", &GeneralSettingsView::innerGap, "Space between neighbouring windows on the Strip.",
         "layout.inner-gap", 8},
        {"outerHorizontal", "Outer gap \xE2\x80\x94 horizontal", &GeneralSettingsView::outerGapH,
         "Margin from the left and right screen edges, shown on the focused window.", "layout.outer-gap-horizontal", 0},
        {"outerVertical", "Outer gap \xE2\x80\x94 vertical", &GeneralSettingsView::outerGapV,
         "Margin from the top and bottom screen edges, on every window.", "layout.outer-gap-vertical", 0},
    };
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const NumberFormat format = numberFormat(0, 0);
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    for (const Gap& gap : gaps) {
        const std::string id = std::string("settings.layout.gap.") + gap.id;
        // Resolves the table's member pointer against this view. For "inner" it is the address of
        // innerGap.
        double* field = &(this->*gap.mirror);
        // The stored value as the configuration holds it now: a click to it writes nothing.
        const double stored = SettingReading::readNumber(store->config, gap.key, gap.fallback);
        ViewNode row;
        row.kind = ViewNode::Kind::vstack;
        row.id = id + ".cell";
        row.alignment = ViewNode::Alignment::topLeading;
        row.fillsWidth = true;
        row.spacing = SettingRows::labelSpacing;
        // The stepper gets the value twice: the view's field, which it edits, and the stored
        // number, which it compares against. They can differ, so neither can stand in for the
        // other. The write closure owns a copy of the key and a share of the store.
        row.children.push_back(FineTuningRows::gapStepper(
            id, gap.title, ViewBinding<double>::of(*field),
            [store, key = std::string(gap.key)](double points) { store->set(key, JSONValue(points)); }, stored,
            onSettingsChanged, format, environment));
        row.children.push_back(SettingRows::help(id + ".help", gap.help, helpWidth(), environment));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::movementRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.layout.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    // Reading and writing take different paths: the getter turns the yes or no of navigationGlides
    // into a token, and the setter writes the token's text to the store. The text must therefore
    // be a word the settings object recognises.
    const ViewPicker animation = layoutPicker(
        prefix + "navigationAnimation", "Moving between windows",
        {{settingsOptionTag(NavigationAnimationToken::instant), "Instant"},
         {settingsOptionTag(NavigationAnimationToken::glide), "Glide"}},
        settingsOptionSelection(ViewBinding<NavigationAnimationToken>{
            [settings] {
                return settings->navigationGlides() ? NavigationAnimationToken::glide : NavigationAnimationToken::instant;
            },
            [store](NavigationAnimationToken token) {
                store->set("scrolling.navigation-animation",
                           JSONValue(token == NavigationAnimationToken::glide ? "glide" : "instant"));
            }}));
    rows.push_back(SettingRows::pickerRow(
        animation.id, "Moving between windows", animation,
        "Instant shows the next window at once. Glide eases the Strip there; its speed is in Advanced.", helpWidth(),
        environment));
    // Only a link, because the control for this setting is in the General tab. A second picker
    // here would be another place to keep in step.
    rows.push_back(ViewForm::row(prefix + "focusedWindowPosition", "Focused window position",
                                 tabLink(Tab::general, environment), environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::movingRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.layout.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();
    // With a single display there is nothing to scroll across to, so the row is left out. The
    // displays are counted at build time, so plugging one in shows the row at the next build.
    if (displayRows().size() >= 2) {
        const ViewPicker mode = layoutPicker(
            prefix + "scrollMode", "Scroll moves focus",
            {{settingsOptionTag(ScrollMode::cycleWithinMonitor), "Within display"},
             {settingsOptionTag(ScrollMode::flowAcrossMonitors), "Across displays"}},
            settingsOptionSelection(ViewBinding<ScrollMode>{[settings] { return settings->scrollMode(); },
                                                            [settings](ScrollMode chosen) {
                                                                // Goes through the settings object and not the
                                                                // configuration store, and runs no change callback
                                                                // from here.
                                                                settings->setScrollMode(chosen);
                                                            }}));
        rows.push_back(SettingRows::pickerRow(
            mode.id, "Scroll moves focus", mode,
            "Move among the cursor's display only, or treat every display's Strip as one sequence from left to right.",
            width, environment));
    }
    // Shown with any number of displays, as wrapping also applies to a single Strip.
    rows.push_back(SettingRows::settingSwitch(prefix + "wrapAtEnds", "Wrap at ends",
                                              "Moving past the first or last window continues from the other end.",
                                              SettingBinding::direct(store, "scrolling.wrap-at-ends", true), width,
                                              environment));
    // Enabled whatever the scroll mode.
    rows.push_back(SettingRows::settingSwitch(prefix + "flowIncludesFloats", "Include floating windows",
                                              "Moving between windows also stops at floating windows.",
                                              SettingBinding::direct(store, "scrolling.flow-includes-floats", false),
                                              width, environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::stripRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.layout.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const double width = helpWidth();
    // The one row in this section that passes the change callback on to its binding.
    rows.push_back(SettingRows::settingSwitch(
        prefix + "maximizeSolo", "Maximize solo window", "When a Desktop holds one window, it fills the screen.",
        SettingBinding::direct(store, "layout.maximize-solo-window", false, onSettingsChanged), width, environment));
    // Needs two displays, like the scroll mode row. Leaving the row out writes nothing, so a
    // stored choice stays as it is while only one display is connected.
    if (displayRows().size() >= 2)
        rows.push_back(SettingRows::settingSwitch(
            prefix + "syncedStrips", "Synced Strips",
            "Choosing a Strip also selects the Strip in the same position on your other displays. Keyboard focus "
            "stays where you are.",
            SettingBinding::direct(store, "layout.sync-strips-across-displays", false), width, environment));
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::newWindowsRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.layout.";
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = onSettingsChanged;
    // Describes the two placement rows, which differ only in their texts, key and getter. The
    // getter is a pointer to a member of Settings, called on the shared settings object.
    const struct {
        const char* id;
        const char* title;
        const char* key;
        StripPlacement::PlacementMode (Settings::*get)() const;
        const char* caption;
    } placements[] = {
        {"newWindowPlacement", "New windows open", "layout.new-window-placement", &Settings::newWindowPlacement,
         "Where a newly opened window joins the Strip."},
        {"movedWindowPlacement", "Moved windows arrive", "layout.moved-window-placement",
         &Settings::movedWindowPlacement,
         "Where a window sent to another Desktop or dragged to another display joins that Strip. Dropping it on a "
         "chosen spot always wins."},
    };
    // The table is local and gone when this method returns, while the closures live on in the
    // picker. They must copy the getter and key out of the entry, as they do, and not capture
    // placement by reference.
    for (const auto& placement : placements) {
        const ViewPicker picker = layoutPicker(
            prefix + placement.id, placement.title, placementOptions(),
            settingsOptionSelection(ViewBinding<StripPlacement::PlacementMode>{
                [settings, get = placement.get] { return ((*settings).*get)(); },
                [store, changed, key = std::string(placement.key)](StripPlacement::PlacementMode mode) {
                    store->set(key, JSONValue(placementText(mode)));
                    // Comes after the write, so a listener that reads the store finds the new
                    // placement.
                    if (changed) changed();
                }}));
        rows.push_back(
            SettingRows::pickerRow(picker.id, placement.title, picker, placement.caption, helpWidth(), environment));
    }
    return rows;
}

std::vector<ViewNode> GeneralSettingsView::layoutDisplaysRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.layout.";
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = onSettingsChanged;
    // One row for each display. Ids and settings go by uuid, since two displays may carry the same
    // label.
    for (const DisplayRow& display : displayRows()) {
        ViewPicker picker = layoutPicker(
            prefix + "display." + display.uuid, display.label,
            {{layoutAutoTag, "Auto"},
             {settingsOptionTag(Axis::horizontal), "Horizontal"},
             {settingsOptionTag(Axis::vertical), "Vertical"}},
            {[settings, uuid = display.uuid] {
                 // No stored axis selects "Auto". That differs from a stored axis that happens to
                 // match what the display would get by itself.
                 const std::optional<Axis> axis = settings->displayAxis(uuid);
                 return axis ? settingsOptionTag(axis->value) : layoutAutoTag;
             },
             [settings, changed, uuid = display.uuid](std::int64_t tag) {
                 // Starts empty, which is what "Auto" passes on to setDisplayAxis. An axis tag
                 // fills it, and an unknown tag returns before anything is written or announced.
                 std::optional<Axis> axis;
                 if (tag == settingsOptionTag(Axis::horizontal)) axis = Axis::horizontal;
                 else if (tag == settingsOptionTag(Axis::vertical)) axis = Axis::vertical;
                 else if (tag != layoutAutoTag) return;
                 // Auto on an unset key writes nothing; the application still re-lays out.
                 settings->setDisplayAxis(axis, uuid);
                 if (changed) changed();
             }});
        rows.push_back(ViewForm::row(picker.id + ".row", display.label, picker.node(environment), environment));
    }
    // Added after the loop, so it is there even when no display is listed.
    rows.push_back(caption(prefix + "displays.caption",
                           "Which way each display's Strip runs. Auto follows the display: portrait runs vertically.",
                           environment));
    return rows;
}

}  // namespace kestrune
