/*
 * Builds the rows of exact setting values and holds the conversions that decide what is shown and
 * what gets written. fineTuningRows reads from the shared settings object, the config store or the
 * pane's mirror, and gives its controls closures that write back later through the store, a setter
 * or a hook. Edge-scroll numbers pass through the two "Written" functions before they are stored.
 * The glide picker works on a snapshot from glideSelection, whose item positions serve as tags.
 * Without a context there is nothing to read or write, so no rows are made.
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
#include "KestruneControl/Config/NavigationGlideSpeed.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The Advanced tab's "Fine tuning": the exact values behind the gestures,
// the minimap's scopes, window previews and glides that the simpler tabs
// show coarsely. Every row reads its setting afresh at each build; none
// tells `onSettingsChanged`.

namespace kestrune {

namespace {

// The band is held to 4 through 200 when written, and the same limits go to its control. The
// multiplier has no upper limit.
constexpr double fineMultiplierFallback = 1.5, fineBandFallback = 30, fineBandLow = 4, fineBandHigh = 200;
constexpr double fineWarpDelayFallback = 0.35;
constexpr double fineHoverDelayFallback = 0.5, fineHoverDelayMaximum = 2, fineHoverDelayStep = 0.1;
// A stored glide duration is shown within 0.05 to 0.6 seconds; 0.22 stands in when none is stored.
constexpr double fineGlideFallback = 0.22, fineGlideLow = 0.05, fineGlideHigh = 0.6;
// The "Gesture keys" item that follows the shortcut style.
constexpr std::int64_t fineFollowTag = -1;

// "%.2f" or "%.1f" around a text, as the platform's string format writes them.
std::string fineFormatted(const char* format, double value) {
    // The format must take exactly one double. snprintf cuts the text at 63 characters and still
    // ends it with a null, so a huge value can't overrun the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A picker over its help: 3 apart, leading.
ViewNode fineCell(const std::string& id, ViewNode row, const std::string& help, double width,
                  const ViewEnvironment& environment) {
    // The cell and the help text take ids built from the caller's, ending in ".cell" and ".help",
    // so the row passed in needs an id that differs from both.
    ViewNode cell;
    cell.kind = ViewNode::Kind::vstack;
    cell.id = id + ".cell";
    cell.alignment = ViewNode::Alignment::topLeading;
    cell.fillsWidth = true;
    cell.spacing = SettingRows::labelSpacing;
    cell.children.push_back(std::move(row));
    cell.children.push_back(SettingRows::help(id + ".help", help, width, environment));
    return cell;
}

}  // namespace

// The item with no base comes first and stands for following the style; the others keep the order
// of allChordModifierBases.
std::vector<GeneralSettingsView::GestureKeysItem> GeneralSettingsView::gestureKeysItems() {
    std::vector<GestureKeysItem> items{{"Follow shortcut style", std::nullopt}};
    for (const ChordModifierBase base : allChordModifierBases)
        items.push_back({std::string(label(base)) + " (" + glyphs(base) + ")", base});
    return items;
}

// Works out the picker's items and selection from a stored duration. With nothing stored it uses
// 0.22; a stored 0.9 or infinity becomes 0.6. A duration that no preset matches gets an extra item
// at the end: if 0.333 is unmatched, it is listed as "Custom (0.33 s)" while the item keeps 0.333.
GeneralSettingsView::GlideSelection GeneralSettingsView::glideSelection(std::optional<double> stored) {
    // Not a number is no duration at all.
    double seconds = stored && !std::isnan(*stored) ? *stored : fineGlideFallback;
    if (seconds <= fineGlideLow) seconds = fineGlideLow;
    else if (seconds > fineGlideHigh) seconds = fineGlideHigh;
    GlideSelection selection;
    for (const NavigationGlideSpeed::Preset& preset : NavigationGlideSpeed::presets)
        selection.items.push_back({std::string(preset.name), preset.seconds});
    // A match selects the preset's own seconds, not the stored number. The custom branch puts one
    // double in both the item and the selection. The picker's exact comparisons rely on the
    // selection being equal to an item's value.
    if (const auto preset = NavigationGlideSpeed::preset(seconds)) {
        selection.selected = preset->seconds;
    } else {
        selection.items.push_back({fineFormatted("Custom (%.2f s)", seconds), seconds});
        selection.selected = seconds;
    }
    return selection;
}

// Turns an entry into what is stored: NaN and infinity become 1.5, -2 becomes 0 and 3.75 stays as
// it is. Zero is a permitted value.
double GeneralSettingsView::edgeScrollMultiplierWritten(double value) {
    if (!std::isfinite(value)) return fineMultiplierFallback;
    return value <= 0 ? 0 : value;
}

// A band of 2 is stored as 4 and one of 500 as 200. The finite check comes first because a clamp
// alone would turn infinity into 200 instead of 30 and would not replace NaN.
double GeneralSettingsView::edgeScrollBandWritten(double value) {
    if (!std::isfinite(value)) return fineBandFallback;
    return std::clamp(value, fineBandLow, fineBandHigh);
}

std::vector<ViewNode> GeneralSettingsView::fineTuningRows(const ViewEnvironment& environment) {
    (void)refreshTick;
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const std::string prefix = "settings.advanced.";
    // The closures below take these shared pointers by value, which keeps both objects alive for
    // as long as a control holds its binding.
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    const std::shared_ptr<Settings> settings = settings_;
    const double width = helpWidth();
    const ViewPalette palette = ViewPalette::of(environment);

    const std::string multiplierID = prefix + "edgeScrollMultiplier";
    rows.push_back(FineTuningRows::speedMultiplier(
        multiplierID,
        {[settings] { return settings->edgeScrollMultiplier(); },
         [store](double value) { store->set("mouse.edge-scroll.multiplier", JSONValue(edgeScrollMultiplierWritten(value))); }},
        &model, numberField(multiplierID + ".field"), numberFormat(0, 2), width, environment));

    rows.push_back(FineTuningRows::triggerBand(
        prefix + "edgeScrollBand",
        {[settings] { return settings->edgeScrollBand(); },
         [store](double value) { store->set("mouse.edge-scroll.band", JSONValue(edgeScrollBandWritten(value))); }},
        fineBandLow, fineBandHigh, numberFormat(0, 0), width, environment));

    // Shown as stored, unclamped; the hook clamps what it writes.
    rows.push_back(FineTuningRows::warpDelay(
        prefix + "warpDelay",
        {[settings] {
             // value_or covers only an unset key, so a stored NaN needs its own check to fall back
             // to 0.35 as well.
             const double seconds = settings->explicitNumber("mouse.edge-warp.delay").value_or(fineWarpDelayFallback);
             return std::isnan(seconds) ? fineWarpDelayFallback : seconds;
         },
         [hook = hooks.edgeWarpDelay](double seconds) {
             // The hook was copied when the row was built; if there was none, a change is dropped.
             if (hook) hook(seconds);
         }},
        numberFormat(2, 2), width, environment));

    ViewPicker keys;
    keys.id = prefix + "gestureKeys";
    keys.style = ViewPicker::Style::popUp;
    keys.accessibilityLabel = "Gesture keys";
    // Options carry integer tags, with -1 for the item without a base. settingsOptionTag must not
    // give a base that same tag, or two options couldn't be told apart.
    for (const GestureKeysItem& item : gestureKeysItems())
        keys.options.push_back({item.base ? settingsOptionTag(*item.base) : fineFollowTag, item.title});
    const auto tagOf = [](std::optional<ChordModifierBase> base) {
        return base ? settingsOptionTag(*base) : fineFollowTag;
    };
    keys.selection = {[settings, tagOf] { return tagOf(settings->chordScrollBaseOverride()); },
                      [settings, tagOf, hook = hooks.chordScrollBaseSet](std::int64_t tag) {
                          // The tag is turned back into a base by searching the list the options
                          // came from. A base left empty means either the follow item or a tag
                          // that nothing matched.
                          std::optional<ChordModifierBase> base;
                          for (const ChordModifierBase candidate : allChordModifierBases)
                              if (settingsOptionTag(candidate) == tag) base = candidate;
                          // Only -1 may go on with an empty base. Another unmatched tag is dropped
                          // here, as the hook would otherwise receive the same empty value as for
                          // following the style.
                          if (!base && tag != fineFollowTag) return;
                          // Compares with the override at the moment of choice, not at build time,
                          // so choosing the current item again doesn't call the hook.
                          if (tag == tagOf(settings->chordScrollBaseOverride())) return;
                          if (hook) hook(base);
                      }};
    rows.push_back(SettingRows::pickerRow(
        keys.id, "Gesture keys", keys,
        "Which modifier keys the hold-and-scroll gesture uses. Following your shortcut style is the default.", width,
        environment));

    rows.push_back(SettingRows::scopePickerRow(
        prefix + "minimizeScope", "Minimize affects",
        {[settings] { return settings->minimapMinimizeScope(); },
         [settings](MinimapScope scope) { settings->setMinimapMinimizeScope(scope); }},
        "Whether the minimap's collapse button collapses its own display or every minimap.", width, environment));
    rows.push_back(SettingRows::scopePickerRow(
        prefix + "enableScope", "Toggle Minimap affects",
        {[settings] { return settings->minimapEnableScope(); },
         [settings](MinimapScope scope) { settings->setMinimapEnableScope(scope); }},
        "Whether the Toggle Minimap shortcut turns the focused display's minimap on or off, or every display's.",
        width, environment));

    // The hover delay edits the pane's mirror; its write-back stores only a
    // value other than the stored one (unset: 0.5).
    const std::string hoverID = prefix + "previewHoverDelay";
    ViewStepper hover;
    hover.id = hoverID + ".stepper";
    hover.minimum = 0;
    hover.maximum = fineHoverDelayMaximum;
    hover.step = fineHoverDelayStep;
    hover.accessibilityLabel = "Preview hover delay";
    hover.value = SettingBinding::mirror(windowPreviewHoverDelay, store, "previews.hover-delay", fineHoverDelayFallback);
    // Formatted from the mirror that the stepper edits, with one decimal to suit its 0.1 step: 0.5
    // gives "0.5 s". The visible value and the accessibility value share this text, so they can't
    // differ.
    const std::string hoverText = fineFormatted("%.1f s", windowPreviewHoverDelay);
    hover.accessibilityValue = hoverText;
    ViewNode hoverRow;
    hoverRow.kind = ViewNode::Kind::hstack;
    hoverRow.id = hoverID;
    hoverRow.alignment = ViewNode::Alignment::center;
    hoverRow.spacing = 8;
    hoverRow.fillsWidth = true;
    ViewNode hoverTitle = ViewTextStyle::text(hoverID + ".title", "Preview hover delay", ViewTextStyle::body);
    hoverTitle.foreground = palette.text;
    hoverRow.children.push_back(std::move(hoverTitle));
    hoverRow.children.push_back(spacerNode());
    ViewNode hoverValue;
    hoverValue.kind = ViewNode::Kind::text;
    hoverValue.id = hoverID + ".value";
    TextRun hoverRun{hoverText, ViewTextStyle::size(ViewTextStyle::body)};
    // Digits of equal width keep the label from shifting as the value steps.
    hoverRun.monospacedDigits = true;
    hoverValue.text = ViewText{{std::move(hoverRun)}, std::nullopt};
    hoverValue.foreground = palette.secondaryText;
    hoverRow.children.push_back(std::move(hoverValue));
    hoverRow.children.push_back(hover.node(environment));
    rows.push_back(std::move(hoverRow));

    // The glide speed: the presets and, for another stored value, its own
    // item; choosing the item selected writes nothing.
    const GlideSelection glide = glideSelection(settings->explicitNumber("scrolling.navigation-animation-seconds"));
    const bool glides = settings->navigationGlides();
    ViewPicker speed;
    speed.id = prefix + "glideSpeed";
    speed.style = ViewPicker::Style::segmented;
    speed.accessibilityLabel = "Glide speed";
    speed.enabled = glides;
    std::int64_t selectedTag = 0;
    for (std::size_t i = 0; i < glide.items.size(); ++i) {
        speed.options.push_back({static_cast<std::int64_t>(i), glide.items[i].title});
        if (glide.items[i].seconds == glide.selected) selectedTag = static_cast<std::int64_t>(i);
    }
    // The getter returns the tag fixed at build time, so a newly written speed shows as selected
    // after the next build.
    speed.selection = {[selectedTag] { return selectedTag; },
                       [store, glide](std::int64_t tag) {
                           if (tag < 0 || static_cast<std::size_t>(tag) >= glide.items.size()) return;
                           const double seconds = glide.items[static_cast<std::size_t>(tag)].seconds;
                           // Keeps an out-of-range stored value from being replaced by its
                           // displayed one: a stored 0.9, shown as 0.6, stays 0.9 when its item is
                           // chosen again.
                           if (seconds == glide.selected) return;
                           store->set("scrolling.navigation-animation-seconds", JSONValue(seconds));
                       }};
    ViewNode speedNode = speed.node(environment);
    // The whole row is dimmed below, not the picker twice.
    if (!glides) speedNode.opacity = 1;
    ViewNode glideCell = fineCell(speed.id, ViewForm::row(speed.id + ".row", "Glide speed", std::move(speedNode), environment),
                                  "Used when moving between windows is set to Glide on the Layout page.", width,
                                  environment);
    // The cell holds the title, picker and help text, so they dim together when navigation doesn't
    // glide.
    if (!glides) {
        glideCell.opacity = palette.disabledOpacity;
        glideCell.disabled = true;
    }
    rows.push_back(std::move(glideCell));
    return rows;
}

}  // namespace kestrune
