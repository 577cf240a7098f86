/*
 * Builds a window-sized node tree from a handful of plain fields: a sidebar beside a form with
 * toggles, pickers, numbers, text fields and buttons. Controls reach the fields through bindings
 * that read the present value and count every write, so a test can compare what was drawn with
 * what was changed. Most disabled rows repeat an enabled control over the same field, under an id
 * of their own. Text, tints and the spinner's time are fixed when the tree is built, so a change
 * to them shows after `body` is called again.
 */
#pragma once

// The control gallery: one grouped form with a section of each control,
// enabled and disabled, a focused text field and a default and a cancel
// button, over a small model whose setters count what reached them. The
// golden picture, the window tests and the controls' benchmark draw it.

#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPicker.hpp"
#include "Kestrune/Views/ViewProgressSpinner.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSidebarList.hpp"
#include "Kestrune/Views/ViewSlider.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewStepper.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "Kestrune/Views/ViewToggle.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::testing {

// The bindings and button actions made by `body` point into this object. It must outlive the node
// tree and must not be moved while the tree is in use; a copy would not receive the writes.
struct ControlGallery {
    static constexpr Size size{520, 760};

    bool wifi = true;
    bool sounds = false;
    std::int64_t mode = 1;
    std::int64_t theme = 2;
    std::int64_t count = 3;
    double level = 0.4;
    std::string name = "Desk";
    bool nameFocused = true;
    std::optional<std::int64_t> pane = 1;
    // Read while the tree is built: it decides whether the Cancel button answers to Escape.
    bool cancelRole = true;
    // The action of the disabled button raises this count as well, so a press that gets through to
    // it shows up here.
    int saves = 0;
    int cancels = 0;
    // Shared by all bindings, the focus and the sidebar selection included. It goes up with each
    // setter call, also when the value stays the same.
    int writes = 0;
    // The slider's editing notices in order, true when an edit begins. A complete drag should be
    // judged by the sequence, not by the last value.
    std::vector<bool> editing;
    /// The spinner's clock.
    double now = 0;

    // The getter reads the field at the time of the call, so a control sees changes made since the
    // tree was built. `field` must be a member of this object or live as long as it does, because
    // both functions keep a reference to it.
    template <class T>
    ViewBinding<T> bind(T& field) {
        return {[&field] { return field; }, [this, &field](T value) {
                    ++writes;
                    field = std::move(value);
                }};
    }

    // Each call makes a new tree and leaves the model unchanged; only later events alter the
    // fields.
    ViewNode body(const ViewEnvironment& environment) {
        // The same environment with controls disabled. Passing it to both the control and its row
        // keeps the row's label in step with the control.
        const ViewEnvironment off = environment.disabled();
        ViewForm form;
        form.id = "gallery";
        form.variant = ViewForm::Variant::fullHeight;

        ViewForm::Section toggles{"gallery.toggles", "Toggles", std::nullopt, {}};
        toggles.rows.push_back(ViewToggle{"gallery.wifi", ViewToggle::Style::switchToggle, "Wi-Fi", "Join known networks",
                                          bind(wifi)}.node(environment));
        toggles.rows.push_back(ViewToggle{"gallery.sounds", ViewToggle::Style::checkbox, "Play sounds", "", bind(sounds)}
                                   .node(environment));
        // Bound to the same field as the first switch, so the two show one value; if this one
        // accepted a click, `writes` would go up and the first would change too.
        toggles.rows.push_back(ViewToggle{"gallery.wifiOff", ViewToggle::Style::switchToggle, "Wi-Fi (disabled)", "",
                                          bind(wifi)}.node(off));
        form.sections.push_back(std::move(toggles));

        ViewForm::Section pickers{"gallery.pickers", "Pickers", std::nullopt, {}};
        const std::vector<ViewPicker::Option> modes{{0, "Cycle"}, {1, "Flow"}, {2, "Off"}};
        pickers.rows.push_back(ViewForm::row(
            "gallery.modeRow", "Mode", ViewPicker{"gallery.mode", ViewPicker::Style::segmented, modes, bind(mode)}.node(environment),
            environment));
        const std::vector<ViewPicker::Option> themes{{1, "Light"}, {2, "Dark"}, {3, "Automatic"}};
        pickers.rows.push_back(ViewForm::row(
            "gallery.themeRow", "Theme",
            ViewPicker{"gallery.theme", ViewPicker::Style::popUp, themes, bind(theme), true, "Theme", 120}.node(environment),
            environment));
        pickers.rows.push_back(ViewForm::row(
            "gallery.themeOffRow", "Theme (disabled)",
            ViewPicker{"gallery.themeOff", ViewPicker::Style::popUp, themes, bind(theme), true, "Theme", 120}.node(off), off));
        form.sections.push_back(std::move(pickers));

        ViewForm::Section numbers{"gallery.numbers", "Numbers", std::nullopt, {}};
        // Makes the row for both the enabled and the disabled stepper. It captures by reference,
        // which is fine because it is used up before `body` returns.
        const auto counter = [&](const std::string& id, const ViewEnvironment& in) {
            ViewStepper stepper{id, ViewStepper::integer(bind(count)), 1, 5, 1, true, "Count"};
            ViewNode stepperRow;
            stepperRow.kind = ViewNode::Kind::hstack;
            stepperRow.spacing = 6;
            // The number is turned into text here, so it stays at the old value after a step until
            // the tree is built again. The suffix keeps the label's id apart from the stepper's.
            ViewLabel countText{id + "Text", std::to_string(count), 13, FontWeight::regular, LabelColour::primary, 20};
            // The label's `node` takes no environment and cannot tell that it is disabled, so the
            // dimmed colour is picked here.
            countText.tint = in.isEnabled ? ViewPalette::of(in).text : ViewPalette::of(in).tertiaryText;
            stepperRow.children.push_back(countText.node());
            stepperRow.children.push_back(stepper.node(in));
            return stepperRow;
        };
        numbers.rows.push_back(ViewForm::row("gallery.countRow", "Count", counter("gallery.count", environment), environment));
        numbers.rows.push_back(ViewForm::row("gallery.countOffRow", "Count (disabled)", counter("gallery.countOff", off), off));
        ViewSlider slider{"gallery.level", bind(level), 0, 1, 0.1};
        slider.onEditingChanged = [this](bool began) { editing.push_back(began); };
        numbers.rows.push_back(ViewForm::row("gallery.levelRow", "Level", slider.node(environment), environment));
        // Copied after the callback is set, so the disabled slider reports to the same `editing`
        // list and an edit that it wrongly began would be noticed. It needs its own id to be told
        // apart from the original.
        ViewSlider offSlider = slider;
        offSlider.id = "gallery.levelOff";
        numbers.rows.push_back(ViewForm::row("gallery.levelOffRow", "Level (disabled)", offSlider.node(off), off));
        form.sections.push_back(std::move(numbers));

        // The title is empty because this section brings its own header node, a bold label with a
        // symbol.
        ViewForm::Section texts{"gallery.texts", "", std::nullopt, {}};
        ViewLabel heading{"gallery.textsHeader", "Text", 13, FontWeight::bold};
        heading.symbol = "pencil";
        heading.width = 200;
        heading.tint = ViewPalette::of(environment).text;
        texts.customHeader = heading.node();
        ViewTextField field;
        field.id = "gallery.name";
        field.placeholder = "Name";
        field.width = 180;
        field.binding = bind(name);
        // Focus is a binding like any other, so moving the focus into or out of the field also
        // raises `writes`.
        field.focus = bind(nameFocused);
        texts.rows.push_back(ViewForm::row("gallery.nameRow", "Name", field.node(environment), environment));
        ViewTextField offField = field;
        offField.id = "gallery.nameOff";
        // The copy would otherwise share `nameFocused`, which starts as true, and two fields would
        // claim the focus at once.
        offField.focus.reset();
        texts.rows.push_back(ViewForm::row("gallery.nameOffRow", "Name (disabled)", offField.node(off), off));
        ViewLabel warning{"gallery.warning", "Unsaved changes", 12};
        warning.symbol = "exclamationmark.triangle.fill";
        warning.tint = ViewColor{1, 0.62, 0.22, 1};
        warning.width = 220;
        ViewNode status;
        status.kind = ViewNode::Kind::hstack;
        status.spacing = 8;
        status.children.push_back(warning.node());
        // The time is handed over as a plain value, so the spinner's picture depends on `now` and
        // not on a running clock: the same value draws the same picture.
        status.children.push_back(ViewProgressSpinner{"gallery.spinner", 14, now}.node(environment));
        texts.rows.push_back(std::move(status));
        form.sections.push_back(std::move(texts));

        ViewForm::Section buttons{"gallery.buttons", "Buttons", std::nullopt, {}};
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.id = "gallery.buttonRow";
        row.fillsWidth = true;
        row.spacing = 8;
        ViewPushButton link{"gallery.help", "Help"};
        link.style = ViewPushButton::Style::link;
        link.width = 0;
        row.children.push_back(link.node(environment));
        ViewPushButton disabled{"gallery.disabled", "Disabled"};
        disabled.style = ViewPushButton::Style::bordered;
        // Disabled by its own flag while the environment stays enabled, the other way a control
        // can be switched off besides the `off` environment.
        disabled.enabled = false;
        disabled.action = [this](std::int64_t) { ++saves; };
        row.children.push_back(disabled.node(environment));
        // Takes up the free width and so pushes Cancel and Save to the far end. It has room to do
        // so because the row fills the width.
        row.children.push_back(spacerNode());
        ViewPushButton cancel{"gallery.cancel", "Cancel"};
        cancel.style = ViewPushButton::Style::bordered;
        cancel.keyEquivalent = cancelRole ? ViewPushButton::Key::escape : ViewPushButton::Key::none;
        cancel.action = [this](std::int64_t) { ++cancels; };
        row.children.push_back(cancel.node(environment));
        ViewPushButton save{"gallery.save", "Save"};
        save.style = ViewPushButton::Style::borderedProminent;
        save.symbol = "checkmark";
        // Return triggers Save, which makes it the default button; Escape is left to Cancel.
        save.keyEquivalent = ViewPushButton::Key::returnKey;
        save.action = [this](std::int64_t) { ++saves; };
        row.children.push_back(save.node(environment));
        buttons.rows.push_back(std::move(row));
        form.sections.push_back(std::move(buttons));

        ViewNode window;
        window.kind = ViewNode::Kind::hstack;
        window.id = "gallery.window";
        // Fixed on both axes, so the gallery is drawn at 520 × 760 whatever space it is offered.
        window.fixedWidth = size.width;
        window.fixedHeight = size.height;
        window.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewPalette::of(environment).window, std::nullopt, 0, {}});
        // `pane` starts at 1, the value of the General entry, so that entry is selected at first.
        // The second group has no title, which shows a group without a heading.
        ViewSidebarList sidebar{"gallery.sidebar", {{"General", {{1, "General", "command"}, {2, "Keyboard", "option"}}},
                                                    {"", {{3, "About", "sparkles"}}}},
                                bind(pane), 130};
        window.children.push_back(sidebar.node(environment));
        ViewNode formColumn = form.node(environment);
        // Beside the sidebar the form must not claim the whole width, so it takes a share of the
        // row instead.
        formColumn.fillsWidth = false;
        formColumn.sharesRowSpace = true;
        window.children.push_back(std::move(formColumn));
        return window;
    }
};

}  // namespace kestrune::testing
