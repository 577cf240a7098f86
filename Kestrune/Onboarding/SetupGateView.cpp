/*
 * Builds the gate's whole node tree from the model's current state: card header, form of rows,
 * then footer. It keeps no state between builds, so what a button offers is as old as the last
 * refresh. Button closures hold the model's address or a copy of the quit callback and not the
 * view, so the model must outlive the nodes.
 */
#include "Kestrune/Onboarding/SetupGateView.hpp"

#include "Kestrune/Onboarding/GateRowView.hpp"
#include "Kestrune/Onboarding/OnboardingCard.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

ViewNode SetupGateView::rowNode(const GateRow& row, const ViewEnvironment& environment) const {
    // at() throws for a row without a status; body() passes only rows from visibleRows(), which
    // have one.
    const GateRowStatus& status = model_.statuses().at(row.id);
    // Without a clock the row is built for time 0.
    return GateRowView{row, status, std::nullopt, rowWidth, now_ ? now_() : 0}.node(environment, text_);
}

ViewNode SetupGateView::body(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode root = onboardingCard("gate", title, subtitle, width, palette);

    ViewForm form;
    form.id = "gate.form";
    form.variant = ViewForm::Variant::fullHeight;
    ViewForm::Section required;
    required.id = "gate.required";
    required.header = "Required";
    for (const GateRow& row : model_.visibleRows(true)) required.rows.push_back(rowNode(row, environment));
    form.sections.push_back(std::move(required));
    const std::vector<GateRow> optional = model_.visibleRows(false);
    // The optional section is left out when it has no rows, while the required one is added even
    // if empty.
    if (!optional.empty()) {
        ViewForm::Section section;
        section.id = "gate.optional";
        ViewNode top;
        top.kind = ViewNode::Kind::hstack;
        top.id = "gate.optional.header";
        top.fillsWidth = true;
        ViewNode name = ViewTextStyle::text("gate.optional.title", "Optional", ViewTextStyle::headline);
        name.foreground = palette.text;
        name.padding = EdgeInsets{0, 2, 0, 0};
        name.accessibility.label = "Optional";
        name.accessibility.traits = {AccessibilityTrait::header};
        top.children.push_back(std::move(name));
        // The spacer takes the free width and pushes the button to the far end.
        top.children.push_back(spacerNode());
        // With edge tiling and the menu bar background both done the button is gone, even if
        // previews are still not allowed.
        if (!model_.pendingRecommendedRows().empty()) {
            ViewPushButton apply;
            apply.id = "gate.applyRecommended";
            apply.title = "Apply Recommended";
            apply.width = 0;
            apply.style = ViewPushButton::Style::bordered;
            apply.controlSize = ViewPushButton::ControlSize::small;
            apply.action = [model = &model_](std::int64_t) { model->applyRecommended(); };
            top.children.push_back(apply.node(environment));
        }
        section.customHeader = std::move(top);
        for (const GateRow& row : optional) section.rows.push_back(rowNode(row, environment));
        form.sections.push_back(std::move(section));
    }
    ViewNode body;
    body.kind = ViewNode::Kind::vstack;
    body.id = "gate.body";
    body.alignment = ViewNode::Alignment::topLeading;
    body.fillsWidth = true;
    // Filling the height keeps the footer at the bottom when the rows are few.
    body.fillsHeight = true;
    body.padding = EdgeInsets{0, 8, 0, 8};
    body.children.push_back(form.node(environment));
    root.children.push_back(std::move(body));

    ViewNode footer;
    footer.kind = ViewNode::Kind::hstack;
    footer.id = "gate.footer";
    footer.fillsWidth = true;
    footer.padding = EdgeInsets{4, 28, 24, 28};
    ViewPushButton quit;
    quit.id = "gate.quit";
    quit.title = "Quit Kestrune";
    quit.width = 0;
    quit.style = ViewPushButton::Style::bordered;
    quit.controlSize = ViewPushButton::ControlSize::large;
    // Copied into the closure, so the button does not depend on the view.
    quit.action = [onQuit = onQuit_](std::int64_t) {
        if (onQuit) onQuit();
    };
    footer.children.push_back(quit.node(environment));
    footer.children.push_back(spacerNode());
    ViewPushButton proceed;
    proceed.id = "gate.continue";
    proceed.title = "Continue";
    proceed.width = 0;
    proceed.style = ViewPushButton::Style::borderedProminent;
    proceed.controlSize = ViewPushButton::ControlSize::large;
    proceed.keyEquivalent = ViewPushButton::Key::returnKey;
    // This follows the last refresh; the controller checks the requirements again when the button
    // is pressed.
    proceed.enabled = model_.canContinue();
    // The hint is given only while the button is off, when it explains why.
    proceed.toolTip = model_.canContinue() ? "" : continueToolTip;
    proceed.action = [model = &model_](std::int64_t) {
        if (model->onContinue) model->onContinue();
    };
    footer.children.push_back(proceed.node(environment));
    root.children.push_back(std::move(footer));
    return root;
}

}  // namespace kestrune
