/*
 * Builds the finish card's node tree afresh from the rows on each call and changes nothing in the
 * view itself. The shared onboarding card supplies the root with its title and subtitle, to which
 * a form with one line per row and then a footer with the "Done" button are added. Pressing the
 * button, by its action or by the space bar while it has the focus, ends in the same onDone
 * callback.
 */
#include "Kestrune/Onboarding/FinishView.hpp"

#include "Kestrune/Onboarding/OnboardingCard.hpp"
#include "Kestrune/Views/ViewForm.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

ViewNode FinishView::body(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode root = onboardingCard("finish", title, subtitle, width, palette);

    ViewForm form;
    form.id = "finish.form";
    form.variant = ViewForm::Variant::fullHeight;
    ViewForm::Section section;
    section.id = "finish.rows";
    for (const FinishRow& row : rows) {
        // The parts take their ids from the row's: lesson "resize" gives "finish.row.resize", with
        // ".symbol", ".title" and ".keys" under it.
        const std::string id = rowID(row.id);
        ViewNode line;
        line.kind = ViewNode::Kind::hstack;
        line.id = id;
        line.spacing = 12;
        line.fillsWidth = true;
        ViewNode mark;
        mark.kind = ViewNode::Kind::symbol;
        mark.id = id + ".symbol";
        mark.symbol = row.symbol;
        mark.symbolSize = ViewTextStyle::size(ViewTextStyle::body);
        mark.foreground = palette.accent;
        mark.fixedWidth = 24;
        mark.accessibility.hidden = true;
        line.children.push_back(std::move(mark));
        ViewNode name = ViewTextStyle::text(id + ".title", row.title, ViewTextStyle::body);
        name.foreground = palette.text;
        line.children.push_back(std::move(name));
        line.children.push_back(spacerNode());
        // The same words are drawn and spoken, so an unbound lesson reads "No shortcut" in both
        // places instead of ending in an empty text.
        const std::string shown = row.keys.empty() ? "No shortcut" : row.keys;
        ViewNode keys = ViewTextStyle::text(id + ".keys", shown, ViewTextStyle::body);
        keys.text->runs.front().monospacedDigits = true;
        keys.foreground = palette.secondaryText;
        line.children.push_back(std::move(keys));
        line.accessibility.identifier = id;
        line.accessibility.label = row.title + ", " + shown;
        // The line's own label already carries the title and the keys, so its parts are not kept
        // as separate elements that would repeat them.
        line.accessibility.childrenKept = false;
        section.rows.push_back(std::move(line));
    }
    form.sections.push_back(std::move(section));
    ViewNode body;
    body.kind = ViewNode::Kind::vstack;
    body.id = "finish.body";
    body.alignment = ViewNode::Alignment::topLeading;
    body.fillsWidth = true;
    body.fillsHeight = true;
    body.padding = EdgeInsets{0, 8, 0, 8};
    body.children.push_back(form.node(environment));
    root.children.push_back(std::move(body));

    ViewNode footer;
    footer.kind = ViewNode::Kind::hstack;
    footer.id = "finish.footer";
    footer.fillsWidth = true;
    footer.padding = EdgeInsets{0, 28, 24, 28};
    footer.children.push_back(spacerNode());
    ViewPushButton done;
    done.id = doneID;
    done.title = "Done";
    done.width = 0;
    done.style = ViewPushButton::Style::borderedProminent;
    done.controlSize = ViewPushButton::ControlSize::large;
    done.keyEquivalent = ViewPushButton::Key::returnKey;
    // The closure takes its own copy of the callback and not the view's address, so the node does
    // not depend on this FinishView staying alive.
    done.action = [onDone = onDone](std::int64_t) {
        if (onDone) onDone();
    };
    ViewNode doneNode = done.node(environment);
    // Focusable so that focus can rest on it; the space bar presses it.
    doneNode.focusable = ViewFocusable{false, {}, [onDone = onDone](const PanelEvent& event) {
                                           // 49 is the space bar's key code on macOS. Other keys
                                           // and key releases return false, which leaves them
                                           // unclaimed here.
                                           if (event.kind != PanelEvent::Kind::keyDown || event.keyCode != 49) return false;
                                           if (onDone) onDone();
                                           return true;
                                       }};
    footer.children.push_back(std::move(doneNode));
    root.children.push_back(std::move(footer));
    return root;
}

}  // namespace kestrune
